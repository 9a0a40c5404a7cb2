#pragma once
// The application object of the window. A failure that escapes any event
// handler, slot or timer (a file too large for memory, a list index gone
// stale) ends only that handler, never the program: a repeating tick
// swallows it (the next tick tries again), anything else is told.

#include <QApplication>
#include <functional>
#include <string>

class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv);

  // Tells the user of a failure; a message box unless set otherwise.
  std::function<void(const std::string&)> report;

  bool notify(QObject* receiver, QEvent* event) override;
};
