// The bookmark file as an import reads it: only up to a limit whatever the
// file is, UTF-16 as well as UTF-8, and nothing that is no bookmark file.

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

#include "transfer/BookmarkImportFile.h"

namespace {
// A fixed time handed to each ReadBookmarkFile() call, so that no run depends on the clock.
constexpr std::time_t kNow = 1702000000;

// Two links. The first name holds é, two bytes in UTF-8, and an emoji that takes a surrogate pair
// in UTF-16, so a wrong conversion shows in the line read() compares.
const QByteArray kExport =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
    "<DT><A HREF=\"https://one.example/\">Ein Café 😀</A>\n"
    "<DT><A HREF=\"https://two.example/\">Two</A>\n</DL><p>\n";

// Walks the text by 16-bit units, not by characters: 😀 arrives as D83D, DE00 and becomes 3D D8 00
// DE little-endian or D8 3D DE 00 big-endian. The byte order changes within a unit only; the high
// surrogate comes first either way.
QByteArray Utf16(const QByteArray& utf8, bool bigEndian) {
  const QString text = QString::fromUtf8(utf8);
  QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    // The length of 1 is needed because each pointer leads to a single char with no terminator,
    // and the high byte of an ASCII letter is itself zero.
    bytes +=
        bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1} : QByteArray{&low, 1} + QByteArray{&high, 1};
  }
  return bytes;
}

// The fixed seed makes the bytes repeat from run to run, so a failure can be reproduced.
QByteArray RandomBytes(int size) {
  QByteArray bytes(size, '\0');
  std::srand(11);
  for (char& c : bytes) c = static_cast<char>(std::rand() & 0xFF);
  return bytes;
}

// The file is closed, and with that flushed, when the function returns, so a caller may resize or
// read it straight away.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(bytes), bytes.size());
}
}  // namespace

class TestBookmarkImportFile : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void utf16_data();
  void utf16();
  void read_data();
  void read();
  void pipeIsReadWhole();
  void linksGrowth_data();
  void linksGrowth();
  void linesPastTheLimitAreNotRead();
};

// Each row is little-endian only; utf16() makes the big-endian case from it. The lengths are
// spelled out because the literals hold zero bytes, at which a plain conversion from a C string
// would stop.
void TestBookmarkImportFile::utf16_data() {
  QTest::addColumn<QByteArray>("utf16");  // little-endian, without a byte-order mark
  QTest::addColumn<QByteArray>("utf8");

  QTest::newRow("ASCII") << QByteArray("<\0a\0", 4) << QByteArray("<a");
  // E9 00 is U+00E9, two bytes in UTF-8; AC 20 is U+20AC, three bytes.
  QTest::newRow("two and three bytes") << QByteArray("\xE9\0\xAC\x20", 4) << QByteArray("é€");
  // The units are D83D and DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  QTest::newRow("a pair of surrogates") << QByteArray("\x3D\xD8\x00\xDE", 4) << QByteArray("😀");
  // The broken pair becomes one U+FFFD (EF BF BD), and the x after it must survive rather than be
  // swallowed as the second half.
  QTest::newRow("a lone high surrogate, then a letter")
      << QByteArray("\x3D\xD8x\0", 4) << QByteArray("\xEF\xBF\xBDx");
  QTest::newRow("a lone low surrogate") << QByteArray("\x00\xDE", 2) << QByteArray("\xEF\xBF\xBD");
  QTest::newRow("a high surrogate last") << QByteArray("a\0\x3D\xD8", 4) << QByteArray("a\xEF\xBF\xBD");
  // Three bytes are one whole unit and half of another; the half becomes U+FFFD instead of being
  // dropped.
  QTest::newRow("an odd last byte") << QByteArray("a\0b", 3) << QByteArray("a\xEF\xBF\xBD");
  QTest::newRow("a NUL stays") << QByteArray("\0\0", 2) << QByteArray("\0", 1);
}

void TestBookmarkImportFile::utf16() {
  QFETCH(QByteArray, utf16);
  QFETCH(QByteArray, utf8);
  const std::string_view little(utf16.constData(), static_cast<size_t>(utf16.size()));
  QCOMPARE(QByteArray::fromStdString(Utf16ToUtf8(little, false)), utf8);
  // The same units the other way round.
  QByteArray swapped = utf16;
  // Swaps whole pairs only, so 3D D8 becomes D8 3D, while an odd last byte stays where it is and
  // is still half a unit in the other order.
  for (qsizetype i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
  const std::string_view big(swapped.constData(), static_cast<size_t>(swapped.size()));
  QCOMPARE(QByteArray::fromStdString(Utf16ToUtf8(big, true)), utf8);
}

// What an import makes of a file: its links, or the reason it reads none.
void TestBookmarkImportFile::read_data() {
  QTest::addColumn<QString>("path");        // "{dir}/name": a file the row writes
  QTest::addColumn<QByteArray>("content");  // written to {dir}/name
  QTest::addColumn<qint64>("sparseSize");   // > 0: the file is made this long, sparse, instead
  QTest::addColumn<int>("links");           // -1: refused
  QTest::addColumn<QString>("error");       // the reason, "{path}" standing for the file

  // The temporary folder does not exist yet when the rows are built, so read() fills in {dir}. It
  // writes a file only for this very name, so a row with content must use it.
  const QString file = QStringLiteral("{dir}/bookmarks.html");
  QTest::newRow("UTF-8") << file << kExport << qint64(0) << 2 << QString();
  QTest::newRow("UTF-16 little-endian") << file << Utf16(kExport, false) << qint64(0) << 2 << QString();
  QTest::newRow("UTF-16 big-endian") << file << Utf16(kExport, true) << qint64(0) << 2 << QString();
  QTest::newRow("empty bookmark file")
      << file << QByteArray("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n</DL>") << qint64(0) << 0
      << QString();
  const QString notBookmarks = QStringLiteral("{path} is not a bookmark file");
  QTest::newRow("UTF-16 text without bookmarks")
      << file << Utf16("Dear diary, <today> was fine.", false) << qint64(0) << -1 << notBookmarks;
  // mid(2) cuts off the byte-order mark alone. The rest is the same text as in the accepted
  // little-endian row, so the mark decides whether it is taken as UTF-16.
  QTest::newRow("UTF-16 without its mark")
      << file << Utf16(kExport, false).mid(2) << qint64(0) << -1 << notBookmarks;
  // 512 << 10 is 524288 bytes, half the limit read() sets, so the refusal has to come from the
  // content and not from the size.
  QTest::newRow("random bytes") << file << RandomBytes(512 << 10) << qint64(0) << -1 << notBookmarks;
  QTest::newRow("empty file") << file << QByteArray() << qint64(0) << -1 << notBookmarks;
  // Such a file reports size 0 although reading it yields text, so a reported size cannot stand
  // for the amount there is to read.
  QTest::newRow("a /proc file, which tells no size")
      << QStringLiteral("/proc/self/maps") << QByteArray() << qint64(0) << -1 << notBookmarks;
  const QString tooLarge = QStringLiteral("{path} is larger than 1 MB, the most an import reads");
  // qint64 is needed since 3 << 30 is 3221225472, more than a 32-bit int holds. Being sparse, the
  // file takes up next to no disk space.
  QTest::newRow("3 GB, sparse: refused by its size")
      << file << QByteArray() << (qint64(3) << 30) << -1 << tooLarge;
  // 1048577 bytes against a limit of 1048576: the smallest size that must be refused.
  QTest::newRow("one byte over the limit") << file << QByteArray() << (qint64(1) << 20) + 1 << -1 << tooLarge;
  // Reading /dev/zero never reaches an end, so this row finishes only if the reader stops by
  // itself once past the limit.
  QTest::newRow("a device without end")
      << QStringLiteral("/dev/zero") << QByteArray() << qint64(0) << -1 << tooLarge;
  QTest::newRow("a folder") << QStringLiteral("{dir}") << QByteArray() << qint64(0) << -1
                            << QStringLiteral("Could not read {path}: Is a directory");
  QTest::newRow("missing") << QStringLiteral("{dir}/none.html") << QByteArray() << qint64(0) << -1
                           << QStringLiteral("Could not read {path}: No such file or directory");
}

// Runs once for each row, with a new temporary folder each time, so no file is left over from the
// row before.
void TestBookmarkImportFile::read() {
  QFETCH(QString, path);
  QFETCH(QByteArray, content);
  QFETCH(qint64, sparseSize);
  QFETCH(int, links);
  QFETCH(QString, error);
  QTemporaryDir dir;
  path.replace(QStringLiteral("{dir}"), dir.path());
  // The other paths must be left alone: the missing file has to stay missing, and the folder,
  // /dev/zero and /proc/self/maps are read as they are.
  if (path == dir.filePath(QStringLiteral("bookmarks.html"))) {
    WriteAll(path, content);
    // Comes after WriteAll(), which creates the file that is lengthened here.
    if (sparseSize > 0) QVERIFY(QFile::resize(path, sparseSize));
  }
  ImportLimits limits;
  // 1 << 20 bytes is the "1 MB" the expected message names; the two have to change together.
  limits.fileBytes = 1 << 20;
  const BookmarkFileRead read = ReadBookmarkFile(path.toStdString(), kNow, limits, "links.txt");
  // Compared first, so that an unexpected refusal fails with its reason in the output. For
  // accepted rows the expected error is empty.
  QCOMPARE(QString::fromStdString(read.error), QString(error).replace(QStringLiteral("{path}"), path));
  QCOMPARE(read.candidates.has_value(), links >= 0);
  // A refused row ends here, as there are no candidates to look into.
  if (!read.candidates) return;
  QCOMPARE(read.candidates->size(), size_t(links));
  if (links > 0)
    QVERIFY(
        QByteArray::fromStdString(read.candidates->line(0)).startsWith("https://one.example/^Ein Café 😀^0^"));
}

// A pipe's writer may come after the import opened it; all it writes is
// read, up to the limit.
void TestBookmarkImportFile::pipeIsReadWhole() {
  QTemporaryDir dir;
  const std::string fifo = dir.filePath(QStringLiteral("pipe")).toStdString();
  QVERIFY(::mkfifo(fifo.c_str(), 0600) == 0);
  // Needs a thread of its own: opening a pipe for writing blocks until someone opens it for
  // reading, which happens only in the ReadBookmarkFile() call below.
  std::thread writer([&fifo] {
    FILE* out = std::fopen(fifo.c_str(), "w");
    if (!out) return;
    // Slowly, in pieces.
    for (qsizetype i = 0; i < kExport.size(); i += 16) {
      // std::min shortens the last piece, which would otherwise run past the end of kExport.
      std::fwrite(kExport.constData() + i, 1,
                  static_cast<size_t>(std::min<qsizetype>(16, kExport.size() - i)), out);
      // Without the flush stdio would hold the short pieces back and hand them over in one go at
      // fclose().
      std::fflush(out);
      std::this_thread::yield();
    }
    // Closing the only writing end is what gives the reader its end of file.
    std::fclose(out);
  });
  const BookmarkFileRead read = ReadBookmarkFile(fifo, kNow, ImportLimits{}, "links.txt");
  // Must come before the checks: a failing QVERIFY2 returns from the function, and destroying a
  // thread not yet joined ends the whole program.
  writer.join();
  QVERIFY2(read.candidates, read.error.c_str());
  QCOMPARE(read.candidates->size(), size_t(2));
}

// What an import may add to links.txt, and the lines of a file beyond that.
void TestBookmarkImportFile::linksGrowth_data() {
  QTest::addColumn<qint64>("links");
  QTest::addColumn<qint64>("added");
  QTest::addColumn<qint64>("most");
  QTest::addColumn<bool>("refused");

  // 900 + 100 is exactly 1000, and reaching the limit is still allowed.
  QTest::newRow("up to the limit") << qint64(900) << qint64(100) << qint64(1000) << false;
  QTest::newRow("a byte past it") << qint64(901) << qint64(100) << qint64(1000) << true;
  QTest::newRow("already past it, nothing added") << qint64(2000) << qint64(0) << qint64(1000) << true;
  QTest::newRow("more than the limit on its own") << qint64(0) << qint64(1001) << qint64(1000) << true;
  // -1 turns into the largest size_t, and 10 added to that wraps round to 9, which would look well
  // below 1000. The check must refuse it all the same.
  QTest::newRow("numbers that would wrap") << qint64(10) << qint64(-1) << qint64(1000) << true;
}

void TestBookmarkImportFile::linksGrowth() {
  QFETCH(qint64, links);
  QFETCH(qint64, added);
  QFETCH(qint64, most);
  QFETCH(bool, refused);
  const std::string error =
      LinksGrowthError("/l/links.txt", size_t(links), static_cast<size_t>(added), size_t(most));
  // An empty string means the growth is allowed.
  QCOMPARE(!error.empty(), refused);
  if (refused) QVERIFY2(error.starts_with("/l/links.txt would grow to "), error.c_str());
}

// An import whose lines alone pass the limit stops making them.
void TestBookmarkImportFile::linesPastTheLimitAreNotRead() {
  // Only linksBytes is lowered; the short file itself is well within what may be read, so the
  // refusal comes from the lines made of it.
  ImportLimits limits;
  limits.linksBytes = 100;
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("b.html"));
  WriteAll(file, kExport);
  const BookmarkFileRead read = ReadBookmarkFile(file.toStdString(), kNow, limits, "/l/links.txt");
  // Passing the limit yields no candidates at all, not the lines that still fitted.
  QVERIFY(!read.candidates);
  QCOMPARE(
      read.error,
      std::string("/l/links.txt would grow past the 1 MB it may hold so that the window can still load it"));
}

// Makes no application object, so the tests here cannot rely on an event loop or on widgets.
QTEST_APPLESS_MAIN(TestBookmarkImportFile)
#include "tst_bookmarkimportfile.moc"
