/*
 * Passes each event on to Qt inside a try block, turns whatever exception escapes into a text and
 * hands that to `report`, unless the event was a repeating timer's tick.
 */
#include "app/ui/GuardedApplication.h"

#include <QMessageBox>
#include <QTimer>
#include <exception>

#include "platform/qt/QtText.h"

namespace {

// A repeating timer's tick: TimerClip, TimerResize.
bool IsTick(const QObject* receiver, const QEvent* event) {
  if (event->type() != QEvent::Timer) return false;
  const auto* timer = qobject_cast<const QTimer*>(receiver);
  return timer && !timer->isSingleShot();
}

}  // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
  report = [](const std::string& text) { QMessageBox::critical(nullptr, QString(), toQString(text)); };
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  std::string failure;
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::bad_alloc&) {
    failure = "Not enough memory for that.";
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "An unknown error occurred.";
  }
  // Runs after the catch blocks, outside the try: an exception thrown by `report` itself is not
  // caught here. An empty `report` drops the failure.
  if (!IsTick(receiver, event) && report) report(failure);
  return false;
}
