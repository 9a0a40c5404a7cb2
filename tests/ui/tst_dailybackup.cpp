// Daily backups from the window: before the first save of each day, links.txt
// as it was goes to backups/, on a clock the test sets.

#include <QDir>
#include <QFile>
#include <QtTest>
#include <ctime>

#include "store/ui/LinksOps.h"
#include "support/TestWindow.h"

namespace {

std::time_t LocalTime(int day, int hour) {
  std::tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 2;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

std::string Line(int i) {
  return "https://site" + std::to_string(i) + ".example/^news^0^24.03.01 10:00:00^24.03.01 10:00:00";
}

}  // namespace

class TestDailyBackup : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup() { window_.reset(); }

  void firstSaveOfEachDay();
  void keepsTheFifteenNewest();
  void failureToldOnceAndSaveGoesOn();

 private:
  // Appends a line and saves it at `now`; the save must succeed.
  void saveAt(std::time_t now);
  QString backups() const { return window_->dir.filePath(QStringLiteral("backups")); }
  QStringList backupNames() const {
    return QDir(backups()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  }

  std::unique_ptr<TestWindow> window_;
  std::time_t now_ = 0;
  int added_ = 0;
};

void TestDailyBackup::init() {
  added_ = 0;
  window_ = std::make_unique<TestWindow>();
  window_->start(QByteArray::fromStdString(Line(0) + "\n"));
  window_->form->state.Links.clock = [this] { return now_; };
}

void TestDailyBackup::saveAt(std::time_t now) {
  now_ = now;
  window_->form->state.FavList.append(Line(++added_));
  QVERIFY(SaveLinks(*window_->form));
}

void TestDailyBackup::firstSaveOfEachDay() {
  const QByteArray before = window_->links();
  saveAt(LocalTime(10, 9));
  QCOMPARE(backupNames(), QStringList{QStringLiteral("links-2024-03-10.txt")});
  QCOMPARE(ReadAll(backups() + QStringLiteral("/links-2024-03-10.txt")), before);

  // The day's backup is remembered: later saves that day touch no file,
  // not even to look whether it is still there.
  QVERIFY(QDir(backups()).removeRecursively());
  saveAt(LocalTime(10, 23));
  QVERIFY(!QFileInfo::exists(backups()));

  const QByteArray dayEnd = window_->links();
  saveAt(LocalTime(11, 0));
  QCOMPARE(backupNames(), QStringList{QStringLiteral("links-2024-03-11.txt")});
  QCOMPARE(ReadAll(backups() + QStringLiteral("/links-2024-03-11.txt")), dayEnd);
  QVERIFY(window_->fake.prompts.messages.empty());
}

void TestDailyBackup::keepsTheFifteenNewest() {
  QVERIFY(QDir(window_->dir.path()).mkdir(QStringLiteral("backups")));
  QStringList older;
  for (int day = 1; day <= 15; ++day)
    older << QStringLiteral("links-2024-02-%1.txt").arg(day, 2, 10, QLatin1Char('0'));
  for (const QString& name : older + QStringList{QStringLiteral("notes.txt")}) {
    QFile file(backups() + QLatin1Char('/') + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  saveAt(LocalTime(10, 9));
  QStringList expected = older.mid(1);
  expected << QStringLiteral("links-2024-03-10.txt") << QStringLiteral("notes.txt");
  QCOMPARE(backupNames(), expected);
}

void TestDailyBackup::failureToldOnceAndSaveGoesOn() {
  // A file where the backups folder should be.
  QFile blocker(backups());
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  auto& messages = window_->fake.prompts.messages;

  saveAt(LocalTime(10, 9));
  QCOMPARE(messages.size(), size_t(1));
  QVERIFY2(
      QString::fromStdString(messages[0]).startsWith(QStringLiteral("No backup of links.txt was made today")),
      messages[0].c_str());
  QVERIFY(window_->links().contains(QByteArray::fromStdString(Line(1))));

  // The same failure the next day is not told again; the saves go on.
  saveAt(LocalTime(11, 9));
  saveAt(LocalTime(12, 9));
  QCOMPARE(messages.size(), size_t(1));
  QVERIFY(window_->links().contains(QByteArray::fromStdString(Line(3))));
}

QTEST_MAIN(TestDailyBackup)
#include "tst_dailybackup.moc"
