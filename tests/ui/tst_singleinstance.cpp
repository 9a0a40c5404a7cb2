// One window per program folder: the lock, the request to come forward, and
// a lock left by a killed process. Other processes are this test program
// started again in a helper mode.

#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

#include "app/ui/SingleInstance.h"

namespace {

const QString kKey = QStringLiteral("tagvane-0123456789abcdef0123456789abcdef");

// A second process's part, set by TAGVANE_TEST_HOLD=<mode>:<folder>: holds the key in
// <folder> until killed. "window" answers requests like a running window and
// prints "asked" for each; "hung" holds the lock but never listens.
int Hold(int argc, char* argv[], const QString& holding) {
  QCoreApplication app(argc, argv);
  const QString mode = holding.section(QLatin1Char(':'), 0, 0);
  const QString folder = holding.section(QLatin1Char(':'), 1);
  QLockFile lock(QDir(folder).filePath(kKey + QStringLiteral(".lock")));
  SingleInstance instance(folder, kKey);
  if (mode == QLatin1String("hung")) {
    if (!lock.tryLock(0)) return 2;
  } else if (instance.claim() != SingleInstance::Claim::First) {
    return 2;
  }
  QObject::connect(&instance, &SingleInstance::activationRequested, [] {
    std::puts("asked");
    std::fflush(stdout);
  });
  std::puts("held");
  std::fflush(stdout);
  return QCoreApplication::exec();
}

}  // namespace

class TestSingleInstance : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void secondClaimAsksTheFirst();
  void anotherProcessIsAskedThenItsLockTakenOver();
  void holderThatNeverListensIsUnanswered();
  void otherKeysAndUnusableFolders();

 private:
  // Starts a helper holding the key in `folder`; waits until it does.
  std::unique_ptr<QProcess> startHolder(const QString& mode, const QString& folder);
};

std::unique_ptr<QProcess> TestSingleInstance::startHolder(const QString& mode, const QString& folder) {
  auto process = std::make_unique<QProcess>();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TAGVANE_TEST_HOLD"), mode + QLatin1Char(':') + folder);
  process->setProcessEnvironment(env);
  process->start(QCoreApplication::applicationFilePath(), {});
  if (!process->waitForReadyRead(10000) || process->readLine().trimmed() != "held") return nullptr;
  return process;
}

void TestSingleInstance::secondClaimAsksTheFirst() {
  QTemporaryDir dir;
  SingleInstance first(dir.path(), kKey);
  QSignalSpy asked(&first, &SingleInstance::activationRequested);
  QCOMPARE(first.claim(), SingleInstance::Claim::First);

  SingleInstance second(dir.path(), kKey);
  QCOMPARE(second.claim(), SingleInstance::Claim::Running);
  QVERIFY(asked.wait(5000));
  QCOMPARE(asked.count(), 1);
}

void TestSingleInstance::anotherProcessIsAskedThenItsLockTakenOver() {
  QTemporaryDir dir;
  std::unique_ptr<QProcess> holder = startHolder(QStringLiteral("window"), dir.path());
  QVERIFY(holder);
  {
    SingleInstance later(dir.path(), kKey);
    QCOMPARE(later.claim(), SingleInstance::Claim::Running);
    QVERIFY(holder->waitForReadyRead(5000));
    QCOMPARE(holder->readLine().trimmed(), QByteArray("asked"));
  }
  // Killed outright, it leaves its lock and socket files behind.
  holder->kill();
  QVERIFY(holder->waitForFinished(5000));
  QVERIFY(QFile::exists(dir.filePath(kKey + QStringLiteral(".lock"))));

  SingleInstance next(dir.path(), kKey);
  QSignalSpy asked(&next, &SingleInstance::activationRequested);
  QCOMPARE(next.claim(500), SingleInstance::Claim::First);
  // And it listens in turn.
  SingleInstance afterNext(dir.path(), kKey);
  QCOMPARE(afterNext.claim(), SingleInstance::Claim::Running);
  QVERIFY(asked.wait(5000));
}

void TestSingleInstance::holderThatNeverListensIsUnanswered() {
  QTemporaryDir dir;
  std::unique_ptr<QProcess> holder = startHolder(QStringLiteral("hung"), dir.path());
  QVERIFY(holder);
  SingleInstance later(dir.path(), kKey);
  QCOMPARE(later.claim(300), SingleInstance::Claim::Unanswered);
  holder->kill();
  holder->waitForFinished(5000);
}

void TestSingleInstance::otherKeysAndUnusableFolders() {
  QTemporaryDir dir;
  SingleInstance first(dir.path(), kKey);
  QCOMPARE(first.claim(), SingleInstance::Claim::First);
  SingleInstance otherFolder(dir.path(), QStringLiteral("tagvane-ffffffffffffffffffffffffffffffff"));
  QCOMPARE(otherFolder.claim(), SingleInstance::Claim::First);
  // Without a folder for the lock the window still starts.
  SingleInstance nowhere(dir.filePath(QStringLiteral("missing/folder")), kKey);
  QCOMPARE(nowhere.claim(300), SingleInstance::Claim::First);
}

int main(int argc, char* argv[]) {
  const QString hold = qEnvironmentVariable("TAGVANE_TEST_HOLD");
  if (!hold.isEmpty()) return Hold(argc, argv, hold);
  QApplication app(argc, argv);
  TestSingleInstance test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
