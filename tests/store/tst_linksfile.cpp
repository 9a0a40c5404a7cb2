#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <fstream>
#include <sstream>

#include "store/LinksFile.h"

namespace {
constexpr char kBom[] = "\xef\xbb\xbf";

std::string Bytes(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string PathIn(const QTemporaryDir& dir, const char* name) {
  return dir.path().toStdString() + "/" + name;
}

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}

LineList MakeList(const std::vector<std::string>& lines) {
  LineList list;
  list.assign(lines);
  return list;
}

// A list of about `bytes` bytes whose every line names its version.
LineList BigList(char version, size_t bytes) {
  LineList list;
  std::string line;
  for (size_t total = 0, i = 0; total < bytes; total += line.size() + 1, ++i) {
    line = std::string("https://example.org/") + version + "/" + std::to_string(i) + "^tag" + version + "^" +
           std::to_string(i % 97) + "^23.04.01 10:00:00^23.04.02 11:00:00";
    list.append(line);
  }
  return list;
}

std::string FileText(const LineList& list) {
  std::string text;
  for (int i = 0; i < list.count(); ++i) text += list[i] + "\n";
  return text;
}
}  // namespace

class TestLinksFile : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void splitFileLines_data();
  void splitFileLines();
  void roundTripKeepsBytes_data();
  void roundTripKeepsBytes();
  void readMissing();
  void readUnreadable();
  void failedSaveKeepsOldFile_data();
  void failedSaveKeepsOldFile();
  void saveKeepsPermissions_data();
  void saveKeepsPermissions();
  void saveThroughSymlink_data();
  void saveThroughSymlink();
  void killDuringSaveLeavesOneWholeVersion();
};

void TestLinksFile::splitFileLines_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QList<QByteArray>>("lines");
  QTest::addColumn<bool>("bom");

  QTest::newRow("empty file") << QByteArray("") << QList<QByteArray>{} << false;
  QTest::newRow("no final end") << QByteArray("a\nb") << QList<QByteArray>{"a", "b"} << false;
  QTest::newRow("final end adds no line") << QByteArray("a\nb\n") << QList<QByteArray>{"a", "b"} << false;
  QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QList<QByteArray>{"a", "b"} << false;
  QTest::newRow("cr") << QByteArray("a\rb\r") << QList<QByteArray>{"a", "b"} << false;
  QTest::newRow("mixed ends") << QByteArray("a\rb\r\nc\nd") << QList<QByteArray>{"a", "b", "c", "d"} << false;
  QTest::newRow("empty line in the middle")
      << QByteArray("a\n\nb\n") << QList<QByteArray>{"a", "", "b"} << false;
  QTest::newRow("cr cr is two ends") << QByteArray("a\r\rb") << QList<QByteArray>{"a", "", "b"} << false;
  QTest::newRow("lf cr is two ends") << QByteArray("a\n\rb") << QList<QByteArray>{"a", "", "b"} << false;
  QTest::newRow("only an end") << QByteArray("\r\n") << QList<QByteArray>{""} << false;
  QTest::newRow("bom") << QByteArray(
                              "\xef\xbb\xbf"
                              "a^b\n")
                       << QList<QByteArray>{"a^b"} << true;
  QTest::newRow("bom only") << QByteArray("\xef\xbb\xbf") << QList<QByteArray>{} << true;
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

  bool hadBom = !bom;
  const std::vector<std::string> split = SplitFileLines(Bytes(bytes), &hadBom);
  QCOMPARE(hadBom, bom);
  QCOMPARE(split.size(), static_cast<size_t>(lines.size()));
  for (qsizetype i = 0; i < lines.size(); ++i)
    QCOMPARE(QByteArray::fromStdString(split[static_cast<size_t>(i)]), lines[i]);
}

void TestLinksFile::roundTripKeepsBytes_data() {
  QTest::addColumn<bool>("bom");
  QTest::newRow("with byte-order mark") << true;
  QTest::newRow("without byte-order mark") << false;
}

void TestLinksFile::roundTripKeepsBytes() {
  QFETCH(bool, bom);
  const std::vector<std::string> lines{"https://example.org/a^news^3^23.04.01 10:00:00^23.04.02 11:00:00",
                                       "/home/ü/straße^.dir^0^23.01.01 00:00:00^23.01.01 00:00:00",
                                       "bad \xff\xfe bytes\xc3^tag1",
                                       "",
                                       "p^t^1^2^3^six^seven",
                                       " spaced ^ \"quoted\" ",
                                       "last line without end"};
  const std::string body = lines[0] + "\r\n" + lines[1] + "\r" + lines[2] + "\n" + lines[3] + "\r\n" +
                           lines[4] + "\r" + lines[5] + "\n" + lines[6];
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  WriteBytes(path, (bom ? std::string(kBom) : std::string()) + body);

  const LinksReadResult read = ReadLinksFile(path);
  QCOMPARE(read.status, LinksReadResult::Status::Loaded);
  QCOMPARE(read.hadBom, bom);
  QVERIFY(read.lines == lines);

  const SaveResult saved = WriteLinksFile(path, MakeList(read.lines), read.hadBom);
  QVERIFY2(saved.ok, saved.error.c_str());
  std::string expected = bom ? kBom : "";
  for (const std::string& line : lines) expected += line + "\n";
  QCOMPARE(ReadBytes(path), expected);
  QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("links.txt")});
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

enum class SaveFault { MissingFolder, ReadOnlyFolder, FolderAtPath, FileSizeLimit };

void TestLinksFile::failedSaveKeepsOldFile_data() {
  QTest::addColumn<int>("fault");
  QTest::addColumn<int>("error");
  QTest::newRow("missing folder") << int(SaveFault::MissingFolder) << ENOENT;
  QTest::newRow("read-only folder") << int(SaveFault::ReadOnlyFolder) << EACCES;
  QTest::newRow("folder in the way") << int(SaveFault::FolderAtPath) << EISDIR;
  QTest::newRow("write fails midway") << int(SaveFault::FileSizeLimit) << EFBIG;
}

void TestLinksFile::failedSaveKeepsOldFile() {
  QFETCH(int, fault);
  QFETCH(int, error);
  QTemporaryDir dir;
  const QString folder = dir.path() + QStringLiteral("/data");
  QVERIFY(QDir().mkdir(folder));
  std::string path = folder.toStdString() + "/links.txt";
  const std::string oldText = "old^line^1^23.01.01 00:00:00^23.01.01 00:00:00\n";
  WriteBytes(path, oldText);
  const LineList list = BigList('n', 64 * 1024);
  SaveResult saved;

  switch (static_cast<SaveFault>(fault)) {
    case SaveFault::MissingFolder:
      path = folder.toStdString() + "/missing/links.txt";
      saved = WriteLinksFile(path, list, false);
      break;
    case SaveFault::ReadOnlyFolder:
      if (::geteuid() == 0) QSKIP("root writes into a read-only folder");
      QVERIFY(::chmod(folder.toStdString().c_str(), 0555) == 0);
      saved = WriteLinksFile(path, list, false);
      ::chmod(folder.toStdString().c_str(), 0755);
      break;
    case SaveFault::FolderAtPath:
      path = folder.toStdString() + "/sub";
      QVERIFY(QDir().mkdir(QString::fromStdString(path)));
      saved = WriteLinksFile(path, list, false);
      break;
    case SaveFault::FileSizeLimit: {
      // Stands in for a full disk: the write stops partway with an error.
      rlimit old{};
      QVERIFY(::getrlimit(RLIMIT_FSIZE, &old) == 0);
      rlimit small = old;
      small.rlim_cur = 4096;
      auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
      QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
      saved = WriteLinksFile(path, list, true);
      ::setrlimit(RLIMIT_FSIZE, &old);
      ::signal(SIGXFSZ, oldHandler);
      break;
    }
  }

  QVERIFY(!saved.ok);
  QCOMPARE(saved.error, "Could not save " + path + ": " + std::strerror(error));
  QCOMPARE(ReadBytes(folder.toStdString() + "/links.txt"), oldText);
  QStringList expected{QStringLiteral("links.txt")};
  if (static_cast<SaveFault>(fault) == SaveFault::FolderAtPath) expected.append(QStringLiteral("sub"));
  QCOMPARE(Entries(folder), expected);
}

void TestLinksFile::saveKeepsPermissions_data() {
  QTest::addColumn<int>("oldMode");  // -1: no old file
  QTest::addColumn<int>("mask");
  QTest::addColumn<int>("mode");
  QTest::newRow("private file stays private") << 0600 << 022 << 0600;
  QTest::newRow("shared file stays shared") << 0664 << 077 << 0664;
  QTest::newRow("new file under umask 022") << -1 << 022 << 0644;
  QTest::newRow("new file under umask 027") << -1 << 027 << 0640;
}

void TestLinksFile::saveKeepsPermissions() {
  QFETCH(int, oldMode);
  QFETCH(int, mask);
  QFETCH(int, mode);
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  if (oldMode >= 0) {
    WriteBytes(path, "old\n");
    QVERIFY(::chmod(path.c_str(), static_cast<mode_t>(oldMode)) == 0);
  }
  const mode_t oldMask = ::umask(static_cast<mode_t>(mask));
  const SaveResult saved = WriteLinksFile(path, MakeList({"new^line"}), false);
  ::umask(oldMask);
  QVERIFY2(saved.ok, saved.error.c_str());

  struct stat status {};
  QVERIFY(::stat(path.c_str(), &status) == 0);
  QCOMPARE(static_cast<int>(status.st_mode & 07777), mode);
  QCOMPARE(ReadBytes(path), std::string("new^line\n"));
}

void TestLinksFile::saveThroughSymlink_data() {
  QTest::addColumn<QByteArray>("link");    // what links.txt points to
  QTest::addColumn<QByteArray>("target");  // the file that must get the text
  QTest::addColumn<bool>("targetExists");
  QTest::newRow("relative link") << QByteArray("real/store.txt") << QByteArray("real/store.txt") << true;
  QTest::newRow("absolute link") << QByteArray("@/real/store.txt") << QByteArray("real/store.txt") << true;
  QTest::newRow("chain through a second link")
      << QByteArray("hop.txt") << QByteArray("real/store.txt") << true;
  QTest::newRow("dangling link") << QByteArray("real/new.txt") << QByteArray("real/new.txt") << false;
}

void TestLinksFile::saveThroughSymlink() {
  QFETCH(QByteArray, link);
  QFETCH(QByteArray, target);
  QFETCH(bool, targetExists);
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  QVERIFY(QDir().mkdir(dir.path() + QStringLiteral("/real")));
  if (targetExists) WriteBytes(root + "/" + Bytes(target), "old\n");
  QVERIFY(::symlink("real/store.txt", (root + "/hop.txt").c_str()) == 0);
  std::string linkText = Bytes(link);
  if (linkText.starts_with('@')) linkText = root + linkText.substr(1);
  const std::string path = root + "/links.txt";
  QVERIFY(::symlink(linkText.c_str(), path.c_str()) == 0);

  const SaveResult saved = WriteLinksFile(path, MakeList({"new^text"}), false);
  QVERIFY2(saved.ok, saved.error.c_str());

  struct stat status {};
  QVERIFY(::lstat(path.c_str(), &status) == 0);
  QVERIFY(S_ISLNK(status.st_mode));
  char buffer[4096] = {};
  QVERIFY(::readlink(path.c_str(), buffer, sizeof buffer - 1) > 0);
  QCOMPARE(std::string(buffer), linkText);
  QCOMPARE(ReadBytes(root + "/" + Bytes(target)), std::string("new^text\n"));
  QCOMPARE(Entries(dir.path()),
           (QStringList{QStringLiteral("hop.txt"), QStringLiteral("links.txt"), QStringLiteral("real")}));
  QCOMPARE(Entries(dir.path() + QStringLiteral("/real")).size(), 1);
}

void TestLinksFile::killDuringSaveLeavesOneWholeVersion() {
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  const LineList versionA = BigList('a', 3 << 20);
  const LineList versionB = BigList('b', 4 << 20);
  const std::string textA = FileText(versionA);
  const std::string textB = FileText(versionB);
  QVERIFY(WriteLinksFile(path, versionA, false).ok);

  int seenB = 0;
  for (int delayMs : {1, 4, 9, 17, 30, 45, 70, 100, 140}) {
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      for (bool b = true;; b = !b) WriteLinksFile(path, b ? versionB : versionA, false);
    }
    ::usleep(static_cast<useconds_t>(delayMs) * 1000);
    QVERIFY(::kill(child, SIGKILL) == 0);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));

    const std::string text = ReadBytes(path);
    QVERIFY2(text == textA || text == textB,
             qPrintable(QStringLiteral("after %1 ms: %2 bytes").arg(delayMs).arg(text.size())));
    if (text == textB) ++seenB;
  }
  qInfo("the killed saver had finished version B at %d of 9 kills", seenB);
}

QTEST_APPLESS_MAIN(TestLinksFile)
#include "tst_linksfile.moc"
