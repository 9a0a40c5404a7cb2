/*
 * Runs the backup functions on real files in temporary folders, with the time handed in instead of
 * read from the clock, and checks the results, the bytes and often the complete folder listing.
 * init() sets the time zone before each test, since both LocalTime and the dates in backup names
 * depend on it. The tests go from the naming rules, through choosing what to remove, to copying,
 * failures, the hook in the save and the removal of left-over temporary files.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <cstring>

#include "store/LineList.h"
#include "store/LinksSave.h"
#include "transfer/Backups.h"

namespace {
// Writes into the existing file, which keeps its inode; a second name linked to it would show the
// new bytes too. A failed check leaves only this helper, while the calling test runs on, marked as
// failed.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Hidden entries are listed too, so a temporary file with a leading dot that was left behind shows
// up in the comparison.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}

// tm counts years from 1900 and months from 0, so March 2024 is 124 and 2. With tm_isdst at -1,
// mktime works out itself whether summer time applies.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

std::vector<std::string> Names(const QStringList& names) {
  std::vector<std::string> out;
  for (const QString& name : names) out.push_back(name.toStdString());
  return out;
}

QStringList Names(const std::vector<std::string>& names) {
  QStringList out;
  for (const std::string& name : names) out.append(QString::fromStdString(name));
  return out;
}

// Two names with the same inode on one file system are one file. 0 stands for a file that cannot
// be examined.
ino_t InodeOf(const QString& path) {
  struct stat status {};
  return ::stat(path.toLocal8Bit().constData(), &status) == 0 ? status.st_ino : 0;
}

// A process id that no process has: a child's, once it has ended.
pid_t DeadProcess() {
  // The child leaves through _exit, so it runs none of the exit handlers it inherited from the
  // test program. Waiting for it matters: until then the ended child still holds its id and would
  // look alive.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// As a sticky shared folder answers a rename over another user's file.
class RenameRefused : public FileCalls {
 public:
  // Only the rename is replaced, the other calls stay those of the base class. It fails as the
  // system call does, with -1 and the reason in errno.
  int rename(const std::string&, const std::string&) override {
    errno = EPERM;
    return -1;
  }
};
}  // namespace

class TestBackups : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // One hour ahead of UTC, two in summer, which begins on the last Sunday of March: the 31st in
  // 2024. The expected names thus do not hang on the machine's own zone, and tzset makes the
  // change take effect.
  void init() {
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
  }
  void names_data();
  void names();
  void backupsToRemove();
  void rotationOverDays();
  void copyIsByteExact();
  void neverOverwrites();
  void nothingToBackUp();
  void failures();
  void replacedFileKeepsItsOwnBytes_data();
  void replacedFileKeepsItsOwnBytes();
  void deadTemporaryFilesGo();
};

void TestBackups::names_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("ours");
  QTest::newRow("daily") << QStringLiteral("links-2024-03-31.txt") << true;
  QTest::newRow("import") << QStringLiteral("links-2024-03-31-235959.txt") << true;
  QTest::newRow("second import of that second") << QStringLiteral("links-2024-03-31-235959-2.txt") << true;
  QTest::newRow("twelfth") << QStringLiteral("links-2024-03-31-235959-12.txt") << true;
  // The first import of a second has no number and the next one gets 2, so 1 is never given out.
  QTest::newRow("numbered first") << QStringLiteral("links-2024-03-31-235959-1.txt") << false;
  // Numbers are written without leading zeros, so one backup cannot have two spellings.
  QTest::newRow("number with a zero") << QStringLiteral("links-2024-03-31-235959-02.txt") << false;
  QTest::newRow("letter for a number") << QStringLiteral("links-2024-03-31-235959-b.txt") << false;
  QTest::newRow("dash, no number") << QStringLiteral("links-2024-03-31-235959-.txt") << false;
  // A number belongs only behind a time of day; there is one daily backup for a date.
  QTest::newRow("numbered day") << QStringLiteral("links-2024-03-31-2.txt") << false;
  QTest::newRow("short month") << QStringLiteral("links-2024-3-31.txt") << false;
  QTest::newRow("short time") << QStringLiteral("links-2024-03-31-2359.txt") << false;
  QTest::newRow("other suffix") << QStringLiteral("links-2024-03-31.txt.bak") << false;
  QTest::newRow("capital") << QStringLiteral("Links-2024-03-31.txt") << false;
  QTest::newRow("words") << QStringLiteral("links-notes.txt") << false;
  QTest::newRow("letters for digits") << QStringLiteral("links-2024-O3-31.txt") << false;
  // The leading dot and the ending mark a backup still being written, which must not count as a
  // finished one.
  QTest::newRow("temporary file") << QStringLiteral(".links-2024-03-31.txt.123.0") << false;
  QTest::newRow("links.txt") << QStringLiteral("links.txt") << false;
}

void TestBackups::names() {
  QFETCH(QString, name);
  QFETCH(bool, ours);
  QCOMPARE(IsBackupName(name.toStdString()), ours);
}

void TestBackups::backupsToRemove() {
  // Six of these eight names are backups. notes.txt and the one ending in .bak must be neither
  // counted among those kept nor offered for removal.
  const QStringList names{
      QStringLiteral("links-2024-01-02.txt"),     QStringLiteral("notes.txt"),
      QStringLiteral("links-2023-12-31.txt"),     QStringLiteral("links-2024-01-02-080000.txt"),
      QStringLiteral("links-2024-01-01.txt"),     QStringLiteral("links-2024-01-02-070000.txt"),
      QStringLiteral("links-2022-06-01.txt.bak"), QStringLiteral("links-2024-01-03.txt")};
  // Newest first: 01-03, 01-02 08:00, 01-02 07:00, 01-02 (daily), 01-01, 2023-12-31.
  QCOMPARE(Names(BackupsToRemove(Names(names), 3)),
           (QStringList{QStringLiteral("links-2024-01-02.txt"), QStringLiteral("links-2024-01-01.txt"),
                        QStringLiteral("links-2023-12-31.txt")}));
  // Exactly as many backups as may stay: nothing goes.
  QCOMPARE(Names(BackupsToRemove(Names(names), 6)), QStringList{});
  // Without a number the limit is higher than six; rotationOverDays ends with 15 kept.
  QCOMPARE(Names(BackupsToRemove(Names(names))), QStringList{});
  // Keeping none lists the six backups, still without the two foreign names.
  QCOMPARE(BackupsToRemove(Names(names), 0).size(), size_t(6));
  // Within one second, by number: the tenth after the second.
  const QStringList sameSecond{
      QStringLiteral("links-2024-01-02-080000-10.txt"), QStringLiteral("links-2024-01-02-080000.txt"),
      QStringLiteral("links-2024-01-02-080000-2.txt"), QStringLiteral("links-2024-01-02-080001.txt")};
  // The one kept is from the later second, 08:00:01. Of the rest, 10 is newer than 2 although it
  // sorts before it as text, and the name without a number is the oldest.
  QCOMPARE(Names(BackupsToRemove(Names(sameSecond), 1)),
           (QStringList{QStringLiteral("links-2024-01-02-080000-10.txt"),
                        QStringLiteral("links-2024-01-02-080000-2.txt"),
                        QStringLiteral("links-2024-01-02-080000.txt")}));

  // Midnight here is 23:00 of the 30th in UTC, so a name made from UTC would carry the wrong day.
  QCOMPARE(DailyBackupName(LocalTime(2024, 3, 31, 0, 0, 0)), std::string("links-2024-03-31.txt"));
  // Four minutes after the clocks went from 2:00 to 3:00: the name has the summer time.
  QCOMPARE(ImportBackupName(LocalTime(2024, 3, 31, 3, 4, 5)), std::string("links-2024-03-31-030405.txt"));
  // No backup in the list is from 31 March, while 2 January has its daily one, which holds until
  // the last second of that day.
  QVERIFY(NeedsDailyBackup(LocalTime(2024, 3, 31, 12, 0, 0), Names(names)));
  QVERIFY(!NeedsDailyBackup(LocalTime(2024, 1, 2, 23, 59, 59), Names(names)));
}

void TestBackups::rotationOverDays() {
  QTemporaryDir dir;
  // Handed over with its slash: file names are joined straight onto it, as the expected messages
  // in failures() show.
  const std::string programDir = dir.path().toStdString() + "/";
  const QString links = dir.path() + QStringLiteral("/links.txt");
  const QString folder = dir.path() + QStringLiteral("/backups");
  QVERIFY(QDir().mkdir(folder));
  // Names close to the pattern but outside it. They must outlast the rotation with their bytes
  // unchanged.
  const QStringList foreign{QStringLiteral("Links-2020-01-01.txt"),
                            QStringLiteral("links-2024-03-01.txt.bak"), QStringLiteral("links-2024-3-1.txt"),
                            QStringLiteral("links-notes.txt"), QStringLiteral("notes.txt")};
  for (const QString& name : foreign) WriteAll(folder + QLatin1Char('/') + name, "keep me");
  // Ours by its name and older than all the others, so it must be the first to go.
  WriteAll(folder + QStringLiteral("/links-2019-01-01.txt"), "an old backup of ours");
  WriteAll(links, "initial\n");

  // Twenty days from 20 March 2024, through the change to summer time on
  // the 31st; a save just after midnight and one just before the next.
  QStringList removed;
  for (int d = 0; d < 20; ++d) {
    // Runs from 20 to 39; what is above 31 falls in April, so d = 12 gives 32, which is 1 April.
    const int day = 20 + d;
    const int month = day > 31 ? 4 : 3;
    const int dayOfMonth = day > 31 ? day - 31 : day;
    const std::string expected = DailyBackupName(LocalTime(2024, month, dayOfMonth, 12, 0, 0));

    // The first save of the day makes the backup, before the new text is written, so it holds the
    // evening text of the day before.
    BackupResult result = MakeDailyBackup(programDir, LocalTime(2024, month, dayOfMonth, 0, 0, 30));
    QVERIFY2(result.ok, result.error.c_str());
    QCOMPARE(result.made, expected);
    removed += Names(result.removed);
    WriteAll(links, "day " + QByteArray::number(d) + " morning\n");

    // This is 30 March. The import's backup is made besides the daily one and takes up a place of
    // its own in the rotation.
    if (d == 10) {
      result = MakeImportBackup(programDir, LocalTime(2024, month, dayOfMonth, 12, 34, 56));
      QVERIFY2(result.ok, result.error.c_str());
      QCOMPARE(result.made, std::string("links-2024-03-30-123456.txt"));
      removed += Names(result.removed);
      WriteAll(links, "day 10 imported\n");
    }

    // The day has its backup, so the second save neither makes nor removes one. Without this the
    // morning text would replace the evening text of the day before.
    result = MakeDailyBackup(programDir, LocalTime(2024, month, dayOfMonth, 23, 59, 30));
    QVERIFY2(result.ok, result.error.c_str());
    QVERIFY(result.made.empty());
    QVERIFY(result.removed.empty());
    WriteAll(links, "day " + QByteArray::number(d) + " evening\n");
  }

  // 22 backups existed in all: the old one, 20 daily ones and one import. 15 stay, so seven go,
  // oldest first. The limit is first passed on 2 April, when the sixteenth is made and the one
  // from 2019 goes; each later day removes one more.
  QCOMPARE(removed,
           (QStringList{QStringLiteral("links-2019-01-01.txt"), QStringLiteral("links-2024-03-20.txt"),
                        QStringLiteral("links-2024-03-21.txt"), QStringLiteral("links-2024-03-22.txt"),
                        QStringLiteral("links-2024-03-23.txt"), QStringLiteral("links-2024-03-24.txt"),
                        QStringLiteral("links-2024-03-25.txt")}));
  QStringList expected = foreign;
  // d = 6 is 26 March, the oldest day left.
  for (int d = 6; d < 20; ++d) {
    const int day = 20 + d;
    const QString name = day > 31
                             ? QStringLiteral("links-2024-04-%1.txt").arg(day - 31, 2, 10, QLatin1Char('0'))
                             : QStringLiteral("links-2024-03-%1.txt").arg(day);
    expected.append(name);
    // Each day's backup holds the file as the day before left it.
    QCOMPARE(ReadAll(folder + QLatin1Char('/') + name), "day " + QByteArray::number(d - 1) + " evening\n");
  }
  expected.append(QStringLiteral("links-2024-03-30-123456.txt"));
  QCOMPARE(ReadAll(folder + QStringLiteral("/links-2024-03-30-123456.txt")), QByteArray("day 10 morning\n"));
  // Gathered by kind above, so it needs sorting by name to match the listing.
  expected.sort();
  QCOMPARE(Entries(folder), expected);
  for (const QString& name : foreign)
    QCOMPARE(ReadAll(folder + QLatin1Char('/') + name), QByteArray("keep me"));
}

void TestBackups::copyIsByteExact() {
  QTemporaryDir dir;
  const QString links = dir.path() + QStringLiteral("/links.txt");
  // Several copy chunks, a byte-order mark, every line end, bytes that are
  // not UTF-8 and no final line end.
  QByteArray bytes = "\xEF\xBB\xBF";
  // Passes 3 MiB, and every third line ends in CR LF, so a copy that went through text mode or
  // decoding would differ.
  for (int i = 0; bytes.size() < (3 << 20); ++i)
    bytes +=
        "https://example.org/" + QByteArray::number(i) + "^t\xff\xfe^0^a^b" + (i % 3 == 0 ? "\r\n" : "\n");
  bytes += "\rlast";
  WriteAll(links, bytes);
  // The bookmarks are readable by their owner only, and the backup must not open them to others.
  QVERIFY(::chmod(links.toLocal8Bit().constData(), 0600) == 0);

  const std::string backup = dir.path().toStdString() + "/copy.txt";
  const BackupResult result = CopyBackup(links.toStdString(), backup);
  QVERIFY2(result.ok, result.error.c_str());
  // The result carries the bare name, not the path.
  QCOMPARE(result.made, std::string("copy.txt"));
  QVERIFY(ReadAll(QString::fromStdString(backup)) == bytes);
  struct stat status {};
  QVERIFY(::stat(backup.c_str(), &status) == 0);
  // The mask leaves the permission bits and drops the file type that st_mode also holds.
  QCOMPARE(int(status.st_mode & 07777), 0600);
  // The full listing shows that no temporary file stayed behind.
  QCOMPARE(Entries(dir.path()), (QStringList{QStringLiteral("copy.txt"), QStringLiteral("links.txt")}));
}

void TestBackups::neverOverwrites() {
  QTemporaryDir dir;
  const std::string programDir = dir.path().toStdString() + "/";
  const QString folder = dir.path() + QStringLiteral("/backups");
  WriteAll(dir.path() + QStringLiteral("/links.txt"), "now\n");
  QVERIFY(QDir().mkdir(folder));
  const std::time_t now = LocalTime(2024, 5, 6, 7, 8, 9);
  WriteAll(folder + QStringLiteral("/links-2024-05-06.txt"), "this morning\n");

  BackupResult result = MakeDailyBackup(programDir, now);
  // Success with an empty name means that there was nothing to do.
  QVERIFY(result.ok && result.made.empty());
  // The copy itself must leave an existing target alone too, not only the daily check in front of
  // it.
  result = CopyBackup(programDir + "links.txt", folder.toStdString() + "/links-2024-05-06.txt");
  QVERIFY(result.ok && result.made.empty());
  QCOMPARE(ReadAll(folder + QStringLiteral("/links-2024-05-06.txt")), QByteArray("this morning\n"));

  // Three imports within one second: each file they replaced keeps its
  // own backup, by copy or by link.
  result = MakeImportBackup(programDir, now);
  QCOMPARE(result.made, std::string("links-2024-05-06-070809.txt"));
  // Each step changes the file first, so the three backups can be told apart by their bytes.
  WriteAll(dir.path() + QStringLiteral("/links.txt"), "after the first import\n");
  result = MakeImportBackup(programDir, now);
  QVERIFY(result.ok);
  QCOMPARE(result.made, std::string("links-2024-05-06-070809-2.txt"));
  WriteAll(dir.path() + QStringLiteral("/links.txt"), "after the second import\n");
  // The link comes last: afterwards links.txt and this backup are one file, and another WriteAll
  // to links.txt would change both.
  result = MakeImportBackupOf(programDir + "links.txt", now, BackupBy::Link);
  QCOMPARE(result.made, std::string("links-2024-05-06-070809-3.txt"));
  QCOMPARE(ReadAll(folder + QStringLiteral("/links-2024-05-06-070809.txt")), QByteArray("now\n"));
  QCOMPARE(ReadAll(folder + QStringLiteral("/links-2024-05-06-070809-2.txt")),
           QByteArray("after the first import\n"));
  QCOMPARE(ReadAll(folder + QStringLiteral("/links-2024-05-06-070809-3.txt")),
           QByteArray("after the second import\n"));
  // In this order a dash comes before a dot, so the numbered names stand before the one without a
  // number.
  QCOMPARE(Entries(folder), (QStringList{QStringLiteral("links-2024-05-06-070809-2.txt"),
                                         QStringLiteral("links-2024-05-06-070809-3.txt"),
                                         QStringLiteral("links-2024-05-06-070809.txt"),
                                         QStringLiteral("links-2024-05-06.txt")}));
}

void TestBackups::nothingToBackUp() {
  QTemporaryDir dir;
  const std::string programDir = dir.path().toStdString() + "/";
  // There is no links.txt yet, as on a first start. Both calls have run before the loop checks the
  // first result.
  for (const BackupResult& result : {MakeDailyBackup(programDir, LocalTime(2024, 5, 6, 7, 8, 9)),
                                     MakeImportBackup(programDir, LocalTime(2024, 5, 6, 7, 8, 9))}) {
    QVERIFY(result.ok);
    QVERIFY(result.made.empty());
  }
  // Not even an empty backups folder may appear.
  QCOMPARE(Entries(dir.path()), QStringList{});
}

void TestBackups::failures() {
  QTemporaryDir dir;
  const std::string programDir = dir.path().toStdString() + "/";
  const std::time_t now = LocalTime(2024, 5, 6, 7, 8, 9);
  WriteAll(dir.path() + QStringLiteral("/links.txt"), "bookmarks\n");
  // A plain file stands where the folder should be, so each path through it fails with ENOTDIR.
  WriteAll(dir.path() + QStringLiteral("/backups"), "a file in the way");

  BackupResult result = MakeDailyBackup(programDir, now);
  QVERIFY(!result.ok);
  // The daily backup has to look at the existing names first, so it already fails at the listing.
  QCOMPARE(result.error, "Could not list " + programDir + "backups: " + std::strerror(ENOTDIR));
  result = MakeImportBackup(programDir, now);
  QVERIFY(!result.ok);
  // The import does not stop at a listing; its message names the source and the target that could
  // not be made.
  QCOMPARE(result.error, "Could not back up " + programDir + "links.txt to " + programDir +
                             "backups/links-2024-05-06-070809.txt: " + std::strerror(ENOTDIR));
  QCOMPARE(ReadAll(dir.path() + QStringLiteral("/links.txt")), QByteArray("bookmarks\n"));

  QVERIFY(QFile::remove(dir.path() + QStringLiteral("/backups")));
  QVERIFY(QFile::remove(dir.path() + QStringLiteral("/links.txt")));
  // Now the source is the obstacle: a folder can be opened for reading, but reading its bytes
  // gives EISDIR.
  QVERIFY(QDir().mkdir(dir.path() + QStringLiteral("/links.txt")));
  result = MakeDailyBackup(programDir, now);
  QVERIFY(!result.ok);
  QCOMPARE(result.error, "Could not back up " + programDir + "links.txt: " + std::strerror(EISDIR));
  // The failed copy leaves no half-written backup and no temporary file.
  QCOMPARE(Entries(dir.path() + QStringLiteral("/backups")), QStringList{});
}

void TestBackups::replacedFileKeepsItsOwnBytes_data() {
  QTest::addColumn<bool>("renameRefused");
  QTest::newRow("replaced by a rename: the old file under a second name") << false;
  QTest::newRow("rename refused, written over in place: a copy") << true;
}

// The backup an import keeps holds the replaced text whichever way the new
// one takes its place; only where a rename puts a new file in place is it
// the old file itself.
void TestBackups::replacedFileKeepsItsOwnBytes() {
  QFETCH(bool, renameRefused);
  QTemporaryDir dir;
  const QString links = dir.path() + QStringLiteral("/links.txt");
  const QString backup = dir.path() + QStringLiteral("/backups/links-2024-05-06-070809.txt");
  WriteAll(links, "old^text\n");
  // Taken before the save, since links.txt may be a different file afterwards.
  const ino_t oldInode = InodeOf(links);
  LineList lines;
  lines.append("new^text");
  ReplacedFileBackup keep(links.toStdString(), LocalTime(2024, 5, 6, 7, 8, 9));
  RenameRefused refusing;
  SaveOptions options;
  // Only the pointer is stored, so the object has to live until the save is over. Otherwise the
  // real calls are used.
  if (renameRefused) options.calls = &refusing;
  // The save calls this while the old text is still in place and says how it will replace it. keep
  // is held by reference, so its error can be read afterwards.
  options.beforeReplace = [&keep](SaveReplaces how) { keep(how); };
  const SaveResult saved = WriteLinksFile(links.toStdString(), lines, false, options);
  QVERIFY2(saved.ok(), saved.error.c_str());
  // A refused rename does not fail the save; it writes into the existing file instead and reports
  // that.
  QCOMPARE(saved.inPlace, renameRefused);
  QVERIFY2(keep.error().empty(), keep.error().c_str());
  QCOMPARE(ReadAll(links), QByteArray("new^text\n"));
  QCOMPARE(ReadAll(backup), QByteArray("old^text\n"));
  // After a rename the old inode lives on under the backup's name. When the file is written over
  // in place, a link would take on the new text, so the backup must be a file of its own.
  QCOMPARE(InodeOf(backup) == oldInode, !renameRefused);
}

// What backups killed while they were written left is removed at the next
// backup: only our own names, only of processes that are gone.
void TestBackups::deadTemporaryFilesGo() {
  QTemporaryDir dir;
  const QString folder = dir.path() + QStringLiteral("/backups");
  QVERIFY(QDir().mkdir(folder));
  WriteAll(dir.path() + QStringLiteral("/links.txt"), "bookmarks\n");
  // The two ids are the only difference between a left-over file and one that may still be in use;
  // this test's own process is surely alive.
  const QString dead = QString::number(DeadProcess());
  const QString alive = QString::number(::getpid());
  // Each name misses one condition: the process is alive, the middle is no backup name, the
  // leading dot is missing, the ending is no number.
  const QStringList kept{QStringLiteral(".links-2024-05-05.txt.") + alive + QStringLiteral(".0"),
                         QStringLiteral(".notes.txt.") + dead + QStringLiteral(".0"),
                         QStringLiteral("links-2024-05-05.txt.") + dead + QStringLiteral(".0"),
                         QStringLiteral(".links-2024-05-05.txt.") + dead + QStringLiteral(".x")};
  for (const QString& name : kept) WriteAll(folder + QLatin1Char('/') + name, "not ours to remove");
  // This one and the next meet them all: a dot, a backup name, the id of a dead process and a
  // number. The second shows that numbered import names count as well.
  WriteAll(folder + QStringLiteral("/.links-2024-05-05.txt.") + dead + QStringLiteral(".0"),
           "left by a kill");
  WriteAll(folder + QStringLiteral("/.links-2024-05-05-101010-2.txt.") + dead + QStringLiteral(".3"), "left");

  // One ordinary daily backup does the clearing; no separate call is needed.
  const BackupResult result = MakeDailyBackup(dir.path().toStdString() + "/", LocalTime(2024, 5, 6, 7, 8, 9));
  QVERIFY2(result.ok, result.error.c_str());
  QStringList expected = kept;
  // Besides the names kept, only the new backup may be there, so its own temporary file must be
  // gone as well.
  expected.append(QStringLiteral("links-2024-05-06.txt"));
  expected.sort();
  QCOMPARE(Entries(folder), expected);
}

// Runs without an application object: the tests call plain functions and need no event loop.
QTEST_APPLESS_MAIN(TestBackups)
#include "tst_backups.moc"
