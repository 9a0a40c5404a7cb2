#pragma once
// One window per program folder. The first window start from a folder holds
// a lock and listens on a local socket, both named by InstanceKey in the
// user's own runtime folder; a later start finds the lock held, asks the
// running one through the socket to come to the front, and ends. A lock left
// by a killed process is taken over.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class Claim {
    First,       // this start shows the window
    Running,     // another start has the window and was asked to bring it forward
    Unanswered,  // another start holds the lock but takes no request
  };

  // `folder` holds the lock and the socket, `key` names them.
  SingleInstance(const QString& folder, const QString& key, QObject* parent = nullptr);

  // When the lock cannot be made at all (an unwritable folder), the start
  // goes on as the first: one window too many beats none.
  Claim claim(int answerWaitMs = 3000);

 Q_SIGNALS:
  // A later start asked for the window.
  void activationRequested();

 private:
  void listen();
  void takeRequest();

  QString socketPath_;
  QLockFile lock_;
  QLocalServer server_;
};

// The user's private runtime folder.
QString InstanceFolder();
