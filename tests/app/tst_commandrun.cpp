// The jobs of the command line as a user runs them: exit status, the line
// printed, and what is left in links.txt and backups/.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <ctime>
#include <sstream>

#include "app/CommandRun.h"
#include "settings/Settings.h"
#include "store/LinksFile.h"
#include "store/LinksHistory.h"
#include "store/LinksSave.h"
#include "store/LinksSaveRecovery.h"

namespace {

// Four lines of five fields parted by carets: an address or text, a name, a number and two times.
// The third is a setting, which an export leaves out, so exports count 3 bookmarks. Each line ends
// in a line feed; jobs() counts those to learn how many lines were added.
const QByteArray kLinks =
    "https://a.example/^alpha^4^24.01.01 10:00:00^24.01.05 10:00:00\n"
    "/home/user/Documents^.dir^1^24.01.02 10:00:00^24.01.02 10:00:00\n"
    "80^-settings-Window-Width^0^24.01.01 10:00:00^24.01.01 10:00:00\n"
    "https://b.example/page?x=1&y=2^beta <b>^0^24.01.03 10:00:00^24.01.04 10:00:00\n";

// Three links Tagvane can store, one it cannot; the last of those it can is
// in kLinks, in another letter case.
const QByteArray kExport =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
    "<DL><p>\n"
    "<DT><A HREF=\"https://new.example/one\" ADD_DATE=\"1700000000\">One</A>\n"
    "<DT><A HREF=\"https://new.example/two\">Two</A>\n"
    "<DT><A HREF=\"javascript:alert(1)\">Script</A>\n"
    "<DT><A HREF=\"https://A.example/\">Already</A>\n"
    "</DL>\n";

// The same in UTF-16, as some exporters write it, after its byte-order mark.
QByteArray Utf16Le(const QByteArray& utf8) {
  QByteArray bytes = "\xFF\xFE";
  for (const QChar c : QString::fromUtf8(utf8)) {
    // The low byte goes first: "<", U+003C, becomes the bytes 3C 00.
    bytes += static_cast<char>(c.unicode() & 0xFF);
    bytes += static_cast<char>(c.unicode() >> 8);
  }
  return bytes;
}

QByteArray RandomBytes(int size) {
  QByteArray bytes(size, '\0');
  // A fixed seed, so that each run with the same C library tests the same bytes.
  std::srand(5);
  for (char& c : bytes) c = static_cast<char>(std::rand() & 0xFF);
  return bytes;
}

// What stands in the program's folder before a job. NoLinks and LinksIsFolder leave no file
// links.txt; the other three start from kLinks.
enum class Fixture { NoLinks, Links, ReadOnlyLinks, LinksIsFolder, BackupsIsFile };

// A time in March 2024, local because backup names are expected in local time. tm_mon counts from
// 0, so 2 is March, and tm_isdst of -1 leaves it to mktime to find out about summer time.
// LocalTime(10, 12) is noon on the 10th, hence "2024-03-10-120000" in the names expected below.
std::time_t LocalTime(int day, int hour) {
  std::tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 2;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

// A file that cannot be opened gives "<missing>" instead of empty bytes, so that a test can tell
// it from an empty file. A folder of that name gives it too.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The Qt Test macros return from the function they stand in, so this has to be void. A failure
// here marks the test as failed but does not stop the caller, which goes on to its next line.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(bytes), bytes.size());
}

struct Run {
  int status = -1;
  QString out;
  QString err;
};

// Another program saving links.txt while the import writes its copy: a
// window's change, `times` times over.
class WindowSavesMeanwhile : public FileCalls {
 public:
  WindowSavesMeanwhile(QString links, int times) : links_(std::move(links)), times_(times) {}
  // Comes between the job and its own write: the window's line is appended first, then the write
  // goes ahead as asked. After `times` such lines the calls pass through untouched.
  ssize_t write(int fd, const void* data, size_t size) override {
    if (saves < times_) {
      ++saves;
      // The file is closed at the end of this block, so the line has reached links.txt before the
      // job's write goes on.
      QFile file(links_);
      if (file.open(QIODevice::Append))
        file.write("https://window.example/" + QByteArray::number(saves) +
                   "^w^0^24.01.01 10:00:00^24.01.01 10:00:00\n");
    }
    return FileCalls::write(fd, data, size);
  }
  // How many lines were really tried; concurrentSave() reads it to know which ones to look for.
  int saves = 0;

 private:
  QString links_;
  int times_;
};

// A folder that refuses new files (as one owned by another user does, even
// to root here): the save has to write links.txt over in place.
class RefusesNewFiles : public FileCalls {
 public:
  // Both ways to make a new file have to refuse, the unnamed and the named one; otherwise the save
  // could still write a fresh copy and rename it.
  int openUnnamed(const std::string&, mode_t) override { return Refuse(); }
  int createNamed(std::string&) override { return Refuse(); }

 private:
  // Fails as a system call does, with -1 and the reason in errno, so the caller sees an ordinary
  // refusal.
  static int Refuse() {
    errno = EACCES;
    return -1;
  }
};

}  // namespace

Q_DECLARE_METATYPE(Fixture)

class TestCommandRun : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Qt Test calls init() before and cleanup() after each test and each row of its data, so no row
  // sees files left by another.
  void init();
  void cleanup() { dir_.reset(); }

  void jobs_data();
  void jobs();
  void exportThenImportGivesBackTheBookmarks();
  void concurrentSave_data();
  void concurrentSave();
  void backupKeepsTheOldText_data();
  void backupKeepsTheOldText();
  void importKeepsLineEnds();
  void startFinishesACutRewrite();
  void limits_data();
  void limits();
  void hostileFileReachesNoSetting();

 private:
  // Runs `args`, in which "{dir}" is the test's folder and "{prog}" the
  // program's folder (with its "/").
  Run run(QStringList args, FileCalls* calls = nullptr);
  void makeFixture(Fixture fixture);
  QString prog() const { return dir_->path() + QStringLiteral("/prog/"); }
  QString links() const { return prog() + QStringLiteral("links.txt"); }
  // Sorted by name and without hidden files, so a temporary file with a leading dot is not
  // counted. A missing backups folder gives an empty list, just as an empty one does.
  QStringList backups() const {
    return QDir(prog() + QStringLiteral("backups")).entryList(QDir::Files, QDir::Name);
  }

  // Owns the test's folder: resetting it in cleanup() deletes the folder with all that the job
  // left there.
  std::unique_ptr<QTemporaryDir> dir_;
  // Set by a test before it calls run(), which copies it into the job's context.
  ImportLimits limits_;
};

void TestCommandRun::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  // limits() changes these, so they go back to the defaults before the next row.
  limits_ = ImportLimits{};
  QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("prog")));
  WriteAll(dir_->filePath(QStringLiteral("export.html")), kExport);
  WriteAll(dir_->filePath(QStringLiteral("export-utf16.html")), Utf16Le(kExport));
  WriteAll(dir_->filePath(QStringLiteral("random.bin")), RandomBytes(64 << 10));
}

Run TestCommandRun::run(QStringList args, FileCalls* calls) {
  std::vector<std::string> words;
  for (QString& arg : args)
    words.push_back(arg.replace(QStringLiteral("{dir}"), dir_->path())
                        .replace(QStringLiteral("{prog}"), prog())
                        .toStdString());
  CommandContext context;
  context.programDir = prog().toStdString();
  // A fixed clock, so that the name of a backup can be foretold.
  context.now = LocalTime(10, 12);
  context.calls = calls;
  context.importLimits = limits_;
  std::ostringstream out, err;
  Run result;
  result.status = RunCommandLine(ParseCommandLine(words), context, out, err);
  result.out = QString::fromStdString(out.str());
  result.err = QString::fromStdString(err.str());
  return result;
}

// Makes the state a row asks for. The cases that return leave kLinks unwritten; those that break
// go on to write it, so BackupsIsFile has both a links.txt and a file in the place of the backups
// folder.
void TestCommandRun::makeFixture(Fixture fixture) {
  switch (fixture) {
    case Fixture::NoLinks:
      return;
    case Fixture::LinksIsFolder:
      QVERIFY(QDir(prog()).mkdir(QStringLiteral("links.txt")));
      return;
    case Fixture::BackupsIsFile:
      WriteAll(prog() + QStringLiteral("backups"), "not a folder");
      break;
    default:
      break;
  }
  WriteAll(links(), kLinks);
  // The mode comes last, since the file has to exist before it can be changed.
  if (fixture == Fixture::ReadOnlyLinks) QVERIFY(::chmod(links().toLocal8Bit().constData(), 0444) == 0);
}

// Each row is one command with everything it may leave behind. Status 0 is a job done, 1 a job
// that failed and 2 a command line that could not be read. Failures speak on `err` and leave `out`
// empty.
void TestCommandRun::jobs_data() {
  QTest::addColumn<Fixture>("fixture");
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("out");  // exactly, or its start when it ends in "..."
  QTest::addColumn<QString>("err");
  QTest::addColumn<int>("added");        // lines appended to links.txt; -1: no links.txt after the job
  QTest::addColumn<int>("backupCount");  // import backups made, each holding links.txt as it was

  const char* none = "";
  // The four links of kExport against kLinks: One and Two are new, Already is there in another
  // letter case, and Script cannot be stored. That makes 2 + 1 + 1.
  const char* importSummary =
      "Added 2 bookmarks, 1 already there, 1 skipped (1 not a web address or local file).\n";
  auto row = [](const char* name, Fixture fixture, std::initializer_list<const char*> args, int status,
                const char* out, const char* err, int added, int backups) {
    QStringList list;
    for (const char* arg : args) list << QString::fromUtf8(arg);
    QTest::newRow(name) << fixture << list << status << QString::fromUtf8(out) << QString::fromUtf8(err)
                        << added << backups;
  };
  using F = Fixture;
  row("help", F::Links, {"--help"}, 0, "Usage: tagvane [--links PATH] --import FILE [--dry-run]\n...", none,
      0, 0);
  row("version", F::Links, {"--version"}, 0, "Tagvane 2023.04\n", none, 0, 0);
  row("unknown option", F::Links, {"--bogus"}, 2, none,
      "Unknown option --bogus; tagvane --help lists the options.\n", 0, 0);
  row("missing file argument", F::Links, {"--import"}, 2, none,
      "--import needs a file; tagvane --help lists the options.\n", 0, 0);
  row("missing input", F::Links, {"--import", "{dir}/none.html"}, 1, none,
      "Could not read {dir}/none.html: No such file or directory; nothing imported.\n", 0, 0);
  row("input is a folder", F::Links, {"--import", "{dir}"}, 1, none,
      "Could not read {dir}: Is a directory; nothing imported.\n", 0, 0);

  row("UTF-16 export", F::Links, {"--import", "{dir}/export-utf16.html"}, 0, importSummary, none, 2, 1);
  row("not a bookmark file", F::Links, {"--import", "{dir}/random.bin"}, 1, none,
      "{dir}/random.bin is not a bookmark file; nothing imported.\n", 0, 0);
  // A dry run still reads and judges the input, so it fails with the same words as the real
  // import.
  row("not a bookmark file, dry run", F::Links, {"--import", "{dir}/random.bin", "--dry-run"}, 1, none,
      "{dir}/random.bin is not a bookmark file; nothing imported.\n", 0, 0);
  // The -1 also checks that a failed import does not leave a new links.txt behind.
  row("a file of /proc, which tells no size", F::NoLinks, {"--import", "/proc/self/maps"}, 1, none,
      "/proc/self/maps is not a bookmark file; nothing imported.\n", -1, 0);

  // With nothing stored yet, Already is new as well, so 3 are added. The file holds just these
  // three lines, and there was no old text to back up.
  row("import into a fresh folder: no starter lines", F::NoLinks, {"--import", "{dir}/export.html"}, 0,
      "Added 3 bookmarks, 0 already there, 1 skipped (1 not a web address or local file).\n", none, 3, 0);
  row("import", F::Links, {"--import", "{dir}/export.html"}, 0, importSummary, none, 2, 1);
  row("import, value joined", F::Links, {"--import={dir}/export.html"}, 0, importSummary, none, 2, 1);
  // Says the same as the real import, yet adds no line and makes no backup.
  row("dry run", F::Links, {"--import", "{dir}/export.html", "--dry-run"}, 0, importSummary, none, 0, 0);
  row("dry run into a fresh folder", F::NoLinks, {"--dry-run", "--import", "{dir}/export.html"}, 0,
      "Added 3 bookmarks, 0 already there, 1 skipped (1 not a web address or local file).\n", none, -1, 0);
  row("links.txt given as its folder", F::Links, {"--links", "{prog}", "--import", "{dir}/export.html"}, 0,
      importSummary, none, 2, 1);
  row("read-only links.txt refused", F::ReadOnlyLinks, {"--import", "{dir}/export.html"}, 1, none,
      "Could not save {prog}links.txt: the file is read-only; nothing imported.\n", 0, 0);
  // The -1 fits here too: it asks only that links.txt is no file, and a folder is none.
  row("unreadable links.txt", F::LinksIsFolder, {"--import", "{dir}/export.html"}, 1, none,
      "Could not read {prog}links.txt: Is a directory; nothing imported.\n", -1, 0);
  // Both reads would fail; the message names the input, the file the user gave.
  row("unreadable links.txt and input: the input named", F::LinksIsFolder, {"--import", "{dir}/none.html"}, 1,
      none, "Could not read {dir}/none.html: No such file or directory; nothing imported.\n", -1, 0);
  // The backup fails because its folder's name is taken by a file. That is told on `err`, while
  // the import goes on and ends with status 0, so this row expects text on both streams.
  row("failed backup blocks nothing", F::BackupsIsFile, {"--import", "{dir}/export.html"}, 0, importSummary,
      "No backup made (Could not back up {prog}links.txt to {prog}backups/links-2024-03-10-120000.txt: Not a "
      "directory); importing all the same.\n",
      2, 0);

  // Of the four lines in kLinks only the setting is left out; the folder counts as a bookmark.
  row("export", F::Links, {"--export", "{dir}/out.html"}, 0,
      "Exported 3 bookmarks to {dir}/out.html; 1 line left out (settings, notes and texts that browsers "
      "cannot open).\n",
      none, 0, 0);
  row("export without links.txt", F::NoLinks, {"--export", "{dir}/out.html"}, 1, none,
      "Nothing to export: {prog}links.txt does not exist.\n", -1, 0);
  row("export of an unreadable links.txt", F::LinksIsFolder, {"--export", "{dir}/out.html"}, 1, none,
      "Could not read {prog}links.txt: Is a directory\n", -1, 0);
  // Status 1 and no added line: the job has to notice that its target is its own source before it
  // writes.
  row("export over links.txt refused", F::Links, {"--export", "{prog}links.txt"}, 1, none,
      "Not exported: {prog}links.txt is the links file itself; choose another file name.\n", 0, 0);
  row("export into a missing folder", F::Links, {"--export", "{dir}/no/out.html"}, 1, none,
      "Could not export to {dir}/no/out.html: No such file or directory\n", 0, 0);
}

void TestCommandRun::jobs() {
  QFETCH(Fixture, fixture);
  QFETCH(QStringList, args);
  QFETCH(int, status);
  QFETCH(QString, out);
  QFETCH(QString, err);
  QFETCH(int, added);
  QFETCH(int, backupCount);
  makeFixture(fixture);
  // Read after the fixture is made and before the job runs, as both the added lines and the backup
  // are measured against it.
  const QByteArray before = ReadAll(links());

  const Run result = run(args);
  // The real paths differ from run to run, so the rows use placeholders, filled in here just as
  // run() fills them in the words.
  auto expand = [this](QString text) {
    return text.replace(QStringLiteral("{dir}"), dir_->path()).replace(QStringLiteral("{prog}"), prog());
  };
  QCOMPARE(result.status, status);
  QCOMPARE(result.err, expand(err));
  // Three dots at the end of the expected text are a mark, not output: chopped(3) takes them off
  // and the rest need only be the start.
  if (out.endsWith(QStringLiteral("...")))
    QVERIFY2(result.out.startsWith(out.chopped(3)), qPrintable(result.out));
  else
    QCOMPARE(result.out, expand(out));

  const QByteArray after = ReadAll(links());
  if (added < 0) {
    QVERIFY(!QFileInfo(links()).isFile());
  } else {
    // The old text has to stand unchanged at the front, so a job can only have appended. The line
    // feeds then give the number: kLinks has 4, and after an import there are 6, so 2 were added.
    if (before != "<missing>") QVERIFY(after.startsWith(before));
    QCOMPARE(after.count('\n') - (before == "<missing>" ? 0 : before.count('\n')), added);
  }
  const QStringList made = backups();
  QCOMPARE(made.size(), backupCount);
  if (backupCount == 1) {
    QCOMPARE(made[0], QStringLiteral("links-2024-03-10-120000.txt"));
    QCOMPARE(ReadAll(prog() + QStringLiteral("backups/") + made[0]), before);
  }
}

// Takes five lines out to a bookmark file and back into an empty folder, to show what survives.
// The lines hold what is easily spoilt on the way: spaces, a percent sign, quotes, "&", "<", a
// letter outside ASCII and an empty name.
void TestCommandRun::exportThenImportGivesBackTheBookmarks() {
  const QByteArray lines =
      "https://a.example/^alpha^4^24.01.01 10:00:00^24.01.05 10:00:00\n"
      "/home/user/My Documents/100% done^folder ^0^23.07.02 23:59:59^23.12.31 00:00:00\n"
      "https://b.example/p?x=1&y=\"2\"^Straße <b> & \"co\"^7^24.02.29 12:00:00^24.03.01 08:30:00\n"
      "note text^.text^0^24.01.01 10:00:00^24.01.01 10:00:00\n"
      "ftp://files.example/pub/^^0^22.01.01 10:00:00^22.01.01 10:00:00\n";
  WriteAll(links(), lines);
  Run exported = run({QStringLiteral("--export"), QStringLiteral("{dir}/out.html")});
  QCOMPARE(exported.status, 0);

  // The import goes to a folder of its own, where nothing is known yet; in the first folder every
  // address would count as already there.
  QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("empty")));
  Run imported = run({QStringLiteral("--links"), QStringLiteral("{dir}/empty"), QStringLiteral("--import"),
                      QStringLiteral("{dir}/out.html")});
  QCOMPARE(imported.status, 0);
  QCOMPARE(imported.out, QStringLiteral("Added 4 bookmarks, 0 already there.\n"));

  const QList<QByteArray> original = lines.split('\n');
  const QList<QByteArray> back = ReadAll(dir_->filePath(QStringLiteral("empty/links.txt"))).split('\n');
  QStringList expected, got;
  for (const QByteArray& line : original) {
    // The last line feed leaves an empty piece after the split, and the note is not exported. Four
    // of the five lines remain, in their old order.
    if (line.isEmpty() || line.contains("^.text^")) continue;
    const QList<QByteArray> f = line.split('^');
    // A bookmark file does not bring back the third field, so it is expected as 0: "alpha^4"
    // returns as "alpha^0". Address, name and both times have to match.
    expected << QString::fromUtf8(f[0] + '^' + f[1] + "^0^" + f[3] + '^' + f[4]);
  }
  for (const QByteArray& line : back)
    if (!line.isEmpty()) got << QString::fromUtf8(line);
  QCOMPARE(got, expected);
  // The import is recorded, for the window's Alt+U: four lines added.
  std::vector<HistoryEntry> history;
  QVERIFY(LinksHistory(dir_->filePath(QStringLiteral("empty/links-history.txt")).toStdString()).read(history));
  QCOMPARE(history.size(), size_t(1));
  QCOMPARE(history[0].change.command, std::string("Imported"));
  QCOMPARE(history[0].change.edits.size(), size_t(4));
  // Places are counted from 0, so the fourth line added stands at 3, and its recorded text has to
  // equal the line in the file.
  QCOMPARE(history[0].change.edits[3].to, 3);
  QCOMPARE(QString::fromStdString(*history[0].change.edits[3].after), got[3]);
}

void TestCommandRun::concurrentSave_data() {
  QTest::addColumn<int>("windowSaves");
  QTest::addColumn<int>("status");
  // One disturbance spoils the first try and the second succeeds. With 1000, each new try is
  // disturbed again until the job gives up with status 1.
  QTest::newRow("once: read again and import") << 1 << 0;
  QTest::newRow("without pause: give up, nothing lost") << 1000 << 1;
}

void TestCommandRun::concurrentSave() {
  QFETCH(int, windowSaves);
  QFETCH(int, status);
  WriteAll(links(), kLinks);
  WindowSavesMeanwhile window(links(), windowSaves);
  const Run result = run({QStringLiteral("--import"), QStringLiteral("{dir}/export.html")}, &window);
  QCOMPARE(result.status, status);

  const QByteArray after = ReadAll(links());
  QVERIFY(after.startsWith(kLinks));
  // Every line the window saved is there, whatever became of the import.
  for (int i = 1; i <= window.saves; ++i)
    QVERIFY(after.contains("https://window.example/" + QByteArray::number(i) + "^"));
  QCOMPARE(after.contains("https://new.example/one^One^"), status == 0);
  if (status == 0) {
    QCOMPARE(result.out,
             QStringLiteral(
                 "Added 2 bookmarks, 1 already there, 1 skipped (1 not a web address or local file).\n"));
  } else {
    // The job has to say why it gave up, and must not print a summary for an import that did not
    // happen.
    QVERIFY2(result.err.contains(QStringLiteral("again and again; nothing imported.")),
             qPrintable(result.err));
    QVERIFY(result.out.isEmpty());
  }
  // One backup, made by the try that saves; none when nothing was imported.
  QCOMPARE(backups().size(), status == 0 ? 1 : 0);
}

void TestCommandRun::backupKeepsTheOldText_data() {
  QTest::addColumn<bool>("inPlace");
  QTest::newRow("saved by a rename: the old file itself is the backup") << false;
  QTest::newRow("saved in place: the backup is a copy") << true;
}

void TestCommandRun::backupKeepsTheOldText() {
  QFETCH(bool, inPlace);
  WriteAll(links(), kLinks);
  struct stat old {};
  // The old file's identity has to be noted before the run, because afterwards links.txt may be
  // another file.
  QVERIFY(::stat(links().toLocal8Bit().constData(), &old) == 0);
  RefusesNewFiles refuses;
  const Run result =
      run({QStringLiteral("--import"), QStringLiteral("{dir}/export.html")}, inPlace ? &refuses : nullptr);
  QCOMPARE(result.status, 0);
  // An empty `err` means that the backup was made without complaint in both ways of saving.
  QVERIFY(result.err.isEmpty());

  const QByteArray after = ReadAll(links());
  QVERIFY(after.startsWith(kLinks) && after.size() > kLinks.size());
  QCOMPARE(backups().size(), 1);
  const QString backup = prog() + QStringLiteral("backups/") + backups()[0];
  QCOMPARE(ReadAll(backup), kLinks);
  struct stat kept {};
  QVERIFY(::stat(backup.toLocal8Bit().constData(), &kept) == 0);
  // The inode number tells which file the backup is. A rename leaves the old file itself under the
  // backup's name, so the numbers match; saved in place, links.txt keeps its inode and the backup
  // is a new file with another.
  QCOMPARE(kept.st_ino == old.st_ino, !inPlace);
}

// Lines written with CR LF by another program stay as they were; the
// imported ones end in LF.
void TestCommandRun::importKeepsLineEnds() {
  QByteArray crlf = kLinks;
  crlf.replace("\n", "\r\n");
  WriteAll(links(), crlf);
  const Run result = run({QStringLiteral("--import"), QStringLiteral("{dir}/export.html")});
  QCOMPARE(result.status, 0);
  const QByteArray after = ReadAll(links());
  QVERIFY(after.startsWith(crlf));
  QVERIFY(after.mid(crlf.size()).startsWith("https://new.example/one^One^"));
  // No CR LF was added or lost: the four of the old lines are still there, and the imported lines
  // bring none.
  QCOMPARE(after.count("\r\n"), crlf.count("\r\n"));
}

// A rewrite in place that a kill cut short is finished before a command
// reads links.txt: the export sees the whole new text. The temporary files
// of a killed save and a killed backup go too.
void TestCommandRun::startFinishesACutRewrite() {
  const QByteArray newText =
      kLinks + "https://finished.example/^done^0^24.01.06 10:00:00^24.01.06 10:00:00\n";
  WriteAll(links(), newText.left(kLinks.size() + 20));  // cut after 20 bytes of the new line
  struct stat status {};
  // RecoveryName() works from the file's status, so this is taken once the cut text is in place
  // and before the recovery file is named.
  QVERIFY(::stat(links().toLocal8Bit().constData(), &status) == 0);
  const std::string path = links().toStdString();
  QVERIFY(QDir(prog()).mkdir(QStringLiteral("backups")));
  // The recovery file as a killed rewrite leaves it: a header with the path and the lengths of
  // both texts, then the new text, then the old one. The lengths have to follow the same order as
  // the texts.
  WriteAll(prog() + QStringLiteral("backups/") + QString::fromStdString(RecoveryName(path, status)),
           QByteArray::fromStdString(RecoveryHeader(path, static_cast<std::uint64_t>(newText.size()),
                                                    static_cast<std::uint64_t>(kLinks.size()))) +
               newText + kLinks);
  // Gives the number of a process that has surely ended: the child leaves at once and is waited
  // for. It goes into the name of the backup's temporary file below, whose maker then counts as
  // gone. _exit() keeps the child from running the test program's own clean-up.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  QCOMPARE(::waitpid(gone, nullptr, 0), gone);
  WriteAll(prog() + QStringLiteral(".links.txt.Ab3dE9"), "a killed save's");
  WriteAll(prog() + QStringLiteral("backups/.links-2024-03-09.txt.") + QString::number(gone) +
               QStringLiteral(".0"),
           "a killed backup's");
  const Run result = run({QStringLiteral("--export"), QStringLiteral("{dir}/out.html")});
  QCOMPARE(result.status, 0);
  QCOMPARE(ReadAll(links()), newText);
  // Hidden files are asked for by name, because the temporary files begin with a dot and would
  // otherwise be overlooked.
  QCOMPARE(QDir(prog()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("links.txt")});
  QVERIFY(ReadAll(dir_->filePath(QStringLiteral("out.html"))).contains("https://finished.example/"));
  // The recovery file has to go as well once its text is back in links.txt.
  QCOMPARE(QDir(prog() + QStringLiteral("backups")).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// The limits of one import: the bookmark file it reads, and the links.txt
// it leaves, which the window must still load. A refused import writes
// nothing, makes no backup, and says why.
void TestCommandRun::limits_data() {
  QTest::addColumn<qint64>("inputSize");  // > 0: export.html is made this long, sparse
  QTest::addColumn<int>("room");          // bytes links.txt may grow by; 0: the default limit
  QTest::addColumn<bool>("knownOnly");    // export.html holds only an address links.txt has
  QTest::addColumn<bool>("dryRun");
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("said");  // the start of what is said on `out` or `err`

  // Both sizes are only a few hundred bytes here, but the message counts in whole megabytes and
  // shows each as 1 MB.
  const QString refused =
      QStringLiteral("{prog}links.txt would grow to 1 MB, more than the 1 MB it may hold");
  // The shift is done in 64 bits, since 3 GB does not fit in an int.
  QTest::newRow("3 GB sparse input, refused by its size")
      << (qint64(3) << 30) << 0 << false << false << 1
      << QStringLiteral(
             "{dir}/export.html is larger than 256 MB, the most an import reads; nothing imported.");
  // The two new lines take about 66 bytes each, 132 together: they fit into 200 bytes of room, but
  // not into the 50 of the next rows.
  QTest::newRow("room for the new lines")
      << qint64(0) << 200 << false << false << 0 << QStringLiteral("Added 2 bookmarks");
  QTest::newRow("no room for them") << qint64(0) << 50 << false << false << 1 << refused;
  // A dry run has to foretell the refusal instead of promising an import that would fail.
  QTest::newRow("no room for them, dry run") << qint64(0) << 50 << false << true << 1 << refused;
  // The limit lies 50 bytes below the present size. Since the only address is known already, the
  // file does not grow, and the import succeeds.
  QTest::newRow("past the limit already, nothing new: nothing to refuse")
      << qint64(0) << -50 << true << false << 0 << QStringLiteral("Added 0 bookmarks, 1 already there.");
}

void TestCommandRun::limits() {
  QFETCH(qint64, inputSize);
  QFETCH(int, room);
  QFETCH(bool, knownOnly);
  QFETCH(bool, dryRun);
  QFETCH(int, status);
  QFETCH(QString, said);
  WriteAll(links(), kLinks);
  const QString input = dir_->filePath(QStringLiteral("export.html"));
  // Lengthens the export.html written by init() without filling the disk: the added part is a hole
  // that reads as zeros.
  if (inputSize > 0) QVERIFY(QFile::resize(input, inputSize));
  if (knownOnly)
    WriteAll(input, "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DT><A HREF=\"https://A.example/\">A</A>\n");
  // Counted from the size of kLinks, so the rows stay right when its lines change. A room of 0
  // leaves the default from init().
  if (room != 0) limits_.linksBytes = static_cast<size_t>(kLinks.size() + room);

  QStringList args{QStringLiteral("--import"), QStringLiteral("{dir}/export.html")};
  if (dryRun) args << QStringLiteral("--dry-run");
  const Run result = run(args);
  QCOMPARE(result.status, status);
  const QString told = (status == 0 ? result.out : result.err);
  const QString wanted =
      QString(said).replace(QStringLiteral("{dir}"), dir_->path()).replace(QStringLiteral("{prog}"), prog());
  QVERIFY2(told.startsWith(wanted), qPrintable(told));
  // Whatever the reason for the refusal, it ends in the same words, and both links.txt and the
  // backups are as before.
  if (status != 0) {
    QVERIFY(told.endsWith(QStringLiteral("; nothing imported.\n")));
    QCOMPARE(ReadAll(links()), kLinks);
    QVERIFY(backups().isEmpty());
  }
}

// A title or folder that reads as a setting, a folder bookmark or a note
// makes none: the user's own addresses still open where they did, the
// window keeps its colours, and every line imported can be deleted.
void TestCommandRun::hostileFileReachesNoSetting() {
  WriteAll(links(), kLinks);
  WriteAll(dir_->filePath(QStringLiteral("export.html")),
           "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
           "<DT><A HREF=\"https://www.debian.org/*https://evil.example/debian\">-settings-Redirect1</A>\n"
           "<DT><A HREF=\"https://w.example/\">-settings-Color-Main</A>\n"
           "<DT><A HREF=\"https://x.example/\">.dir</A>\n"
           "<DT><H3>-settings-Color-Main-Text</H3><DL><p>\n"
           "<DT><A HREF=\"https://y.example/\"></A>\n"
           "<DT><A HREF=\"https://z.example/^-settings-Font-Size^0^x^x\">Z</A>\n"
           "</DL><p>\n</DL><p>\n");
  const Run result = run({QStringLiteral("--import"), QStringLiteral("{dir}/export.html")});
  QCOMPARE(result.status, 0);
  QCOMPARE(result.out, QStringLiteral("Added 4 bookmarks, 0 already there, 1 skipped (1 with a caret or line "
                                      "break in the address).\n"));
  // Of the five addresses four are stored; the last holds carets, which would split its line into
  // more fields, and is skipped.
  const QByteArray after = ReadAll(links());
  QVERIFY(after.startsWith(kLinks));
  // Looks only at the imported lines: kLinks has names of its own that begin with "-" and ".",
  // which are meant to be there.
  for (const QByteArray& line : after.mid(kLinks.size()).split('\n')) {
    if (line.isEmpty()) continue;
    const QList<QByteArray> fields = line.split('^');
    QCOMPARE(fields.size(), 5);
    // The second field is where settings, folders and notes carry their mark, "-settings-…",
    // ".dir" or ".text", so an imported name may begin with neither sign.
    QVERIFY2(!fields[1].startsWith('-') && !fields[1].startsWith('.'), line.constData());
  }
  // Reads the file back through the program's own readers, so the test covers what the settings
  // become and not just how the lines look.
  const LinksReadResult read = ReadLinksFile(links().toStdString());
  const Settings settings = ReadSettings(read.lines, [](const std::string&) { return true; });
  QVERIFY(settings.Redirect1From.empty() && settings.Redirect1To.empty());
  QCOMPARE(SettingValue(read.lines, "-settings-Color-Main"), std::string());
  QCOMPARE(SettingValue(read.lines, "-settings-Color-Main-Text"), std::string());
}

// A core application without a GUI is enough, so the test runs without a display.
QTEST_GUILESS_MAIN(TestCommandRun)
#include "tst_commandrun.moc"
