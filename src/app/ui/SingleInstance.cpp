#include "app/ui/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <chrono>
#include <thread>

namespace {

// What a later start sends; anything else on the socket is ignored.
constexpr char kRequest[] = "show\n";

}  // namespace

SingleInstance::SingleInstance(const QString& folder, const QString& key, QObject* parent)
    : QObject(parent),
      socketPath_(QDir(folder).filePath(key)),
      lock_(QDir(folder).filePath(key + QStringLiteral(".lock"))) {
  // Stale only when its process is gone, however old it is.
  lock_.setStaleLockTime(0);
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::takeRequest);
}

SingleInstance::Claim SingleInstance::claim(int answerWaitMs) {
  if (lock_.tryLock(0)) {
    listen();
    return Claim::First;
  }
  if (lock_.error() != QLockFile::LockFailedError) return Claim::First;

  // The holder takes its lock before it listens: give it a moment. Should
  // it end meanwhile, its lock is free for this start.
  const QDeadlineTimer deadline(answerWaitMs);
  do {
    if (lock_.tryLock(0)) {
      listen();
      return Claim::First;
    }
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (socket.waitForConnected(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)))) {
      socket.write(kRequest);
      // Once sent, the request waits for the holder even if it is busy.
      if (socket.waitForBytesWritten(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1))))
        return Claim::Running;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (!deadline.hasExpired());
  return Claim::Unanswered;
}

void SingleInstance::listen() {
  // A socket file left by a killed holder would refuse the name.
  QLocalServer::removeServer(socketPath_);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  server_.listen(socketPath_);
}

void SingleInstance::takeRequest() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    const auto read = [this, socket] {
      while (socket->canReadLine())
        if (socket->readLine(64) == kRequest) Q_EMIT activationRequested();
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    read();
  }
}

QString InstanceFolder() {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return runtime.isEmpty() ? QDir::tempPath() : runtime;
}
