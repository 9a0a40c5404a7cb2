// Reading links.txt: lines as bytes, and the files that must not be loaded.

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTest>
#include <cstdlib>
#include <cstring>

#include "LinksFixtures.h"
#include "store/LinksFile.h"
#include "store/LinksSave.h"
#include "../support/SourceFiles.h"

namespace {
// Checks how the bytes of a links file become lines, how a file is read, and how the lines go back
// to disk. The splitting tests work on bytes in memory. The reading tests put a file, folder or
// link into a temporary folder, call ReadLinksFile and look at the status, the error text and the
// lines. The round trip goes on to save what it read and compares the bytes and the file stamps.
// The test for memory running out reads in a forked child, so that the lowered limit ends with
// that process.
constexpr char kBom[] = "\xef\xbb\xbf";
}  // namespace

// Qt Test runs the private slots, and a slot whose name ends in _data supplies the rows for the
// slot of the same name. Tests that need files make their own QTemporaryDir, so none depends on
// what another left behind.
class TestLinksFile : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void splitFileLines_data();
  void splitFileLines();
  void roundTripKeepsBytes_data();
  void roundTripKeepsBytes();
  void readMissing();
  void readUnreadable();
  void readRefusesWhatMemoryCannotHold_data();
  void readRefusesWhatMemoryCannotHold();
  void readSurvivesFailedAllocation();
  void starterIsTheRepositoryFile();
};

void TestLinksFile::splitFileLines_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QList<QByteArray>>("lines");
  QTest::addColumn<bool>("bom");

  // No bytes give no lines at all, unlike a lone line end further down, which gives one empty
  // line.
  QTest::newRow("empty file") << QByteArray("") << QList<QByteArray>{} << false;
  QTest::newRow("no final end") << QByteArray("a\nb") << QList<QByteArray>{"a", "b"} << false;
  QTest::newRow("final end adds no line") << QByteArray("a\nb\n") << QList<QByteArray>{"a", "b"} << false;
  QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QList<QByteArray>{"a", "b"} << false;
  QTest::newRow("cr") << QByteArray("a\rb\r") << QList<QByteArray>{"a", "b"} << false;
  // CR ends a, CR LF counts as one end after b, LF ends c, and d runs to the end of the bytes:
  // four lines, none of them empty.
  QTest::newRow("mixed ends") << QByteArray("a\rb\r\nc\nd") << QList<QByteArray>{"a", "b", "c", "d"} << false;
  QTest::newRow("empty line in the middle")
      << QByteArray("a\n\nb\n") << QList<QByteArray>{"a", "", "b"} << false;
  QTest::newRow("cr cr is two ends") << QByteArray("a\r\rb") << QList<QByteArray>{"a", "", "b"} << false;
  QTest::newRow("lf cr is two ends") << QByteArray("a\n\rb") << QList<QByteArray>{"a", "", "b"} << false;
  QTest::newRow("only an end") << QByteArray("\r\n") << QList<QByteArray>{""} << false;
  // The literal is in two pieces because a hex escape takes in every hex digit that follows: in
  // one piece, \xbf and the letter a would be read as a single escape.
  QTest::newRow("bom") << QByteArray(
                              "\xef\xbb\xbf"
                              "a^b\n")
                       << QList<QByteArray>{"a^b"} << true;
  QTest::newRow("bom only") << QByteArray("\xef\xbb\xbf") << QList<QByteArray>{} << true;
  // The mark counts only at the very start. After the first line its three bytes belong to the
  // text of the second, and the flag stays false.
  QTest::newRow("bom later is text") << QByteArray(
                                            "a\n\xef\xbb\xbf"
                                            "b")
                                     << QList<QByteArray>{"a",
                                                          "\xef\xbb\xbf"
                                                          "b"}
                                     << false;
  QTest::newRow("half a bom is text") << QByteArray("\xef\xbb" "a") << QList<QByteArray>{"\xef\xbb" "a"} << false;
}

void TestLinksFile::splitFileLines() {
  QFETCH(QByteArray, bytes);
  QFETCH(QList<QByteArray>, lines);
  QFETCH(bool, bom);

  // Starts as the opposite of what is expected, so a call that never sets the flag fails in both
  // kinds of row.
  bool hadBom = !bom;
  const std::vector<std::string> split = SplitFileLines(Bytes(bytes), &hadBom);
  QCOMPARE(hadBom, bom);
  // The sizes are compared first because the loop below indexes both lists with the same number.
  QCOMPARE(split.size(), static_cast<size_t>(lines.size()));
  for (qsizetype i = 0; i < lines.size(); ++i)
    QCOMPARE(QByteArray::fromStdString(split[static_cast<size_t>(i)]), lines[i]);

  hadBom = !bom;
  // A string_view owns no characters, so the bytes need a named string that lives until the last
  // comparison below.
  const std::string held = Bytes(bytes);
  const std::vector<std::string_view> views = SplitFileLineViews(held, &hadBom);
  QCOMPARE(hadBom, bom);
  QCOMPARE(views.size(), split.size());
  for (size_t i = 0; i < views.size(); ++i) QCOMPARE(std::string(views[i]), split[i]);
}

void TestLinksFile::roundTripKeepsBytes_data() {
  QTest::addColumn<bool>("bom");
  QTest::newRow("with byte-order mark") << true;
  QTest::newRow("without byte-order mark") << false;
}

void TestLinksFile::roundTripKeepsBytes() {
  QFETCH(bool, bom);
  // Text that a decoding step or a parser could alter: letters outside ASCII, bytes that are not
  // valid UTF-8, an empty line, more fields than usual, and blanks at both ends.
  const std::vector<std::string> lines{"https://example.org/a^news^3^23.04.01 10:00:00^23.04.02 11:00:00",
                                       "/home/ü/straße^.dir^0^23.01.01 00:00:00^23.01.01 00:00:00",
                                       "bad \xff\xfe bytes\xc3^tag1",
                                       "",
                                       "p^t^1^2^3^six^seven",
                                       " spaced ^ \"quoted\" ",
                                       "last line without end"};
  // CR LF, CR and LF take turns between the seven lines, so a save that settled on one kind of end
  // would show in the bytes.
  const std::string body = lines[0] + "\r\n" + lines[1] + "\r" + lines[2] + "\n" + lines[3] + "\r\n" +
                           lines[4] + "\r" + lines[5] + "\n" + lines[6];
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  WriteBytes(path, (bom ? std::string(kBom) : std::string()) + body);

  const LinksReadResult read = ReadLinksFile(path);
  QCOMPARE(read.status, LinksReadResult::Status::Loaded);
  QCOMPARE(read.hadBom, bom);
  QVERIFY(Texts(read.lines) == lines);
  QCOMPARE(read.stamp, StampOf(path));

  // The mark is not part of the first line, so the flag from reading has to be handed to the
  // writer for the mark to survive.
  const SaveResult saved = WriteLinksFile(path, read.lines, read.hadBom);
  QVERIFY2(saved.ok(), saved.error.c_str());
  // Each line with the end it had; the last, which had none, gets a line feed.
  const std::string expected = (bom ? std::string(kBom) : std::string()) + body + "\n";
  QCOMPARE(ReadBytes(path), expected);
  QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("links.txt")});
  // What this run wrote is the version on disk, not a change by someone else.
  QCOMPARE(saved.stamp, StampOf(path));
  // The saved file is one byte longer than the one read, by the final line feed, so the two
  // versions must not share a stamp.
  QVERIFY(saved.stamp != read.stamp);
}

void TestLinksFile::readMissing() {
  QTemporaryDir dir;
  QCOMPARE(ReadLinksFile(PathIn(dir, "links.txt")).status, LinksReadResult::Status::Missing);
  // A dangling link: the save creates its target.
  QVERIFY(::symlink("nowhere.txt", PathIn(dir, "dangling.txt").c_str()) == 0);
  QCOMPARE(ReadLinksFile(PathIn(dir, "dangling.txt")).status, LinksReadResult::Status::Missing);
}

void TestLinksFile::readUnreadable() {
  QTemporaryDir dir;
  const std::string folder = PathIn(dir, "links.txt");
  // A folder is there but cannot be read as a file, so this must come out as Unreadable with the
  // system's reason, not as Missing.
  QVERIFY(QDir().mkdir(QString::fromStdString(folder)));
  LinksReadResult read = ReadLinksFile(folder);
  QCOMPARE(read.status, LinksReadResult::Status::Unreadable);
  QCOMPARE(read.error, "Could not read " + folder + ": " + std::strerror(EISDIR));
  QVERIFY(read.lines.empty());

  // Root reads any file whatever its mode.
  if (::geteuid() != 0) {
    const std::string locked = PathIn(dir, "locked.txt");
    WriteBytes(locked, "a^b\n");
    QVERIFY(::chmod(locked.c_str(), 0) == 0);
    read = ReadLinksFile(locked);
    QCOMPARE(read.status, LinksReadResult::Status::Unreadable);
    QCOMPARE(read.error, "Could not read " + locked + ": " + std::strerror(EACCES));
  }
}

void TestLinksFile::readRefusesWhatMemoryCannotHold_data() {
  QTest::addColumn<qint64>("fileSize");  // -1: just over this computer's limit, as a sparse file
  QTest::addColumn<qint64>("limit");     // -1: this computer's limit
  QTest::newRow("over a given limit") << qint64(100) << qint64(99);
  QTest::newRow("larger than this computer loads") << qint64(-1) << qint64(-1);
}

void TestLinksFile::readRefusesWhatMemoryCannotHold() {
  QFETCH(qint64, fileSize);
  QFETCH(qint64, limit);
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  // The first row is one byte over its limit, 100 against 99. The second is LinksSizeLimit() + 1
  // against LinksSizeLimit(), known only at run time.
  const size_t size = fileSize < 0 ? LinksSizeLimit() + 1 : static_cast<size_t>(fileSize);
  const size_t maxBytes = limit < 0 ? LinksSizeLimit() : static_cast<size_t>(limit);
  WriteBytes(path, "a^b\n");
  // Lengthens the four bytes written above with a hole that reads as zeros, so even a huge file
  // takes hardly any disk space.
  QVERIFY(::truncate(path.c_str(), static_cast<off_t>(size)) == 0);

  const LinksReadResult read = ReadLinksFile(path, maxBytes);
  QCOMPARE(read.status, LinksReadResult::Status::Unreadable);
  QVERIFY2(read.error.starts_with("Could not read " + path + ": the file is too large to load"),
           read.error.c_str());
  QVERIFY(read.lines.empty());
  // The same file just within the limit loads.
  if (fileSize >= 0) QCOMPARE(ReadLinksFile(path, size).status, LinksReadResult::Status::Loaded);
}

// Memory that runs out while the file is loaded is reported as an unreadable
// file, not an abort. The child process gets a small address space and a
// file far larger, with no size limit to stop it first.
void TestLinksFile::readSurvivesFailedAllocation() {
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  WriteBytes(path, "a^b\n");
  QVERIFY(::truncate(path.c_str(), off_t{4} << 30) == 0);

  const pid_t child = ::fork();
  QVERIFY(child >= 0);
  // The child answers through its exit code: 0 for the expected report, 1 for any other result, 2
  // if the limit could not be set, 3 if it has no effect. It leaves by _exit so that the test
  // program's own exit steps do not run twice.
  if (child == 0) {
    rlimit space{};
    ::getrlimit(RLIMIT_AS, &space);
    // One GiB, a quarter of the 4 GiB file. Only the soft limit is lowered; the hard one stays as
    // getrlimit gave it.
    space.rlim_cur = rlim_t{1} << 30;
    if (::setrlimit(RLIMIT_AS, &space) != 0) ::_exit(2);
    // Where the limit binds nothing (a user-mode emulator, whose guest
    // memory was reserved before it was set), there is nothing to test.
    if (void* probe = std::malloc(std::size_t{3} << 29)) {
      // The probe asks for 1.5 GiB, more than the limit allows, so getting it shows that the limit
      // is not applied.
      std::free(probe);
      ::_exit(3);
    }
    const LinksReadResult read = ReadLinksFile(path, SIZE_MAX);
    const bool reported = read.status == LinksReadResult::Status::Unreadable &&
                          read.error == "Could not read " + path + ": there is not enough memory to load it";
    ::_exit(reported ? 0 : 1);
  }
  int status = 0;
  QCOMPARE(::waitpid(child, &status, 0), child);
  // An exit code means something only after a normal exit, so this comes before WEXITSTATUS. An
  // abort on a failed allocation would end the child by a signal and stop here.
  QVERIFY2(WIFEXITED(status), "the reading process died instead of reporting");
  if (WEXITSTATUS(status) == 3) QSKIP("the address-space limit binds nothing here");
  QCOMPARE(WEXITSTATUS(status), 0);
}

void TestLinksFile::starterIsTheRepositoryFile() {
  const QString repositoryFile = SourceFile(QStringLiteral("data/links.txt"));
  QVERIFY(!repositoryFile.isEmpty());
  const std::vector<std::string> expected = SplitFileLines(ReadBytes(repositoryFile.toStdString()), nullptr);
  // Without a minimum, an empty file and an empty starter list would count as equal.
  QVERIFY(expected.size() > 20);
  QVERIFY(Texts(StarterLinks()) == expected);
}

QTEST_APPLESS_MAIN(TestLinksFile)
#include "tst_linksfile.moc"
