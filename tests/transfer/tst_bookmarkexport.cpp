/*
 * Turns favourites lines, whose fields are address, tag, count and two dates joined by ^, into the
 * HTML bookmark document that browsers import, and checks text, counts and files. BookmarkHtml is
 * first pinned against literal HTML; the tests that write files then use its result as the
 * expected content for ExportBookmarkFile and ExportLinksFile. One test feeds the HTML back
 * through ImportBookmarkHtml. The dates in the lines are local time, so the process-wide TZ
 * setting is shared state, put back to UTC before each test function.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <future>

#include "store/FavRecord.h"
#include "store/LinksFile.h"
#include "transfer/BookmarkExport.h"
#include "transfer/BookmarkImport.h"

namespace {
// The clock handed to the import, fixed so that the result cannot depend on when the test runs.
constexpr std::time_t kNow = 1702000000;
// Two date fields with their leading separators, ready to append after a count. In UTC the first
// is 1680307200 (midnight of 1 April 2023) + 10 * 3600 = 1680343200, which is the ADD_DATE below.
// The second lies 25 hours later, 1680343200 + 90000 = 1680433200. Change either constant and the
// other must follow.
constexpr char kDates[] = "^23.04.01 10:00:00^23.04.02 11:00:00";
constexpr char kDateAttributes[] = " ADD_DATE=\"1680343200\" LAST_MODIFIED=\"1680433200\"";

// Changing TZ in the environment is not enough by itself: tzset makes the C library read it again.
// The setting holds for the whole process until the next call.
void SetTimeZone(const char* zone) {
  ::setenv("TZ", zone, 1);
  ::tzset();
}

LineList MakeList(const QList<QByteArray>& lines) {
  LineList list;
  for (const QByteArray& line : lines) list.append(line.toStdString());
  return list;
}

// The marker text keeps a file that cannot be opened apart from an empty one, so a comparison with
// empty bytes fails if the file is missing.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// QVERIFY and QCOMPARE return from this helper alone: after a failure here the calling test is
// marked as failed but still runs on. The file is closed when the QFile goes out of scope, so its
// bytes can be read once the call returns.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(bytes), bytes.size());
}

// Hidden is needed to see temporary files, whose names start with a dot, and System to see pipes,
// sockets and devices. Without them the checks for leftover files would pass no matter what was
// left.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}
}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data is no test itself: it fills the
// table for the slot of the same name, which then runs once per row.
class TestBookmarkExport : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Qt Test calls this before each test function and each data row, so the zone that roundTrip
  // sets does not leak into a later test.
  void init() { SetTimeZone("UTC0"); }
  void wholeDocument();
  void entries_data();
  void entries();
  void escapesAtEveryPlace();
  void exportable_data();
  void exportable();
  void roundTrip();
  void exportFile();
  void exportLinksFileInPieces_data();
  void exportLinksFileInPieces();
  void failedExportKeepsOldFile();
  void exportOntoWhatIsNoRegularFile_data();
  void exportOntoWhatIsNoRegularFile();
  void deadTemporaryFilesGo();
};

// The three lines cover a dated link, a settings line that must be left out, and a folder whose
// dates, "bad" and empty, give no attributes. That makes two exported and one left out. An empty
// list still gives the complete frame, with nothing between the list tags, and the counts argument
// may be omitted.
void TestBookmarkExport::wholeDocument() {
  ExportCounts counts;
  const std::string html = BookmarkHtml(
      MakeList({"https://a.example/^A^0" + QByteArray(kDates), "Dark^-settings-Theme", "/srv/b^.dir^0^bad^"}),
      &counts);
  QCOMPARE(QByteArray::fromStdString(html),
           "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
           "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
           "<TITLE>Bookmarks</TITLE>\n"
           "<H1>Bookmarks</H1>\n"
           "<DL><p>\n"
           "    <DT><A HREF=\"https://a.example/\"" +
               QByteArray(kDateAttributes) +
               ">A</A>\n"
               "    <DT><A HREF=\"file:///srv/b\">.dir</A>\n"
               "</DL><p>\n");
  QCOMPARE(counts.exported, 2);
  QCOMPARE(counts.leftOut, 1);
  QCOMPARE(QByteArray::fromStdString(BookmarkHtml(LineList{})),
           "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
           "charset=UTF-8\">\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n</DL><p>\n");
}

void TestBookmarkExport::entries_data() {
  QTest::addColumn<QByteArray>("line");
  QTest::addColumn<QByteArray>("entry");

  const QByteArray dates = kDates;
  const QByteArray attributes = kDateAttributes;
  QTest::newRow("title with <, & and \"") << "https://x.example/^Tom & Jerry <b>\"Hi\"</b>^3" + dates
                                          << "<A HREF=\"https://x.example/\"" + attributes +
                                                 ">Tom &amp; Jerry &lt;b&gt;&quot;Hi&quot;&lt;/b&gt;</A>";
  // The &amp; already in the address is escaped once more, to &amp;amp;, so that decoding the
  // attribute once gives back the address exactly as it was stored.
  QTest::newRow("address with &") << "https://x.example/?a=1&b=2&amp;c^t^0" + dates
                                  << "<A HREF=\"https://x.example/?a=1&amp;b=2&amp;amp;c\"" + attributes +
                                         ">t</A>";
  QTest::newRow("address that would end the attribute")
      << "https://x.example/\"><script>alert(1)</script>^t^0" + dates
      << "<A HREF=\"https://x.example/&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\"" + attributes +
             ">t</A>";
  QTest::newRow("title that would end the list")
      << "https://x.example/^</A></DL><DT><A HREF=\"javascript:x\">^0" + dates
      << "<A HREF=\"https://x.example/\"" + attributes +
             ">&lt;/A&gt;&lt;/DL&gt;&lt;DT&gt;&lt;A HREF=&quot;javascript:x&quot;&gt;</A>";
  // White space at either end of an address or tag becomes a character reference, a space &#32;
  // and a tab &#9;, while the two spaces inside the tag stay as they are.
  QTest::newRow("spaces at the ends of a tag")
      << "https://x.example/ ^ padded  tag\t^0" + dates
      << "<A HREF=\"https://x.example/&#32;\"" + attributes + ">&#32;padded  tag&#9;</A>";
  QTest::newRow("local folder") << "/home/u/My Docs^.dir^0" + dates
                                << "<A HREF=\"file:///home/u/My%20Docs\"" + attributes + ">.dir</A>";
  // Local paths are percent-encoded byte by byte, not as characters: ü is the two bytes C3 BC in
  // UTF-8, and the lone FF, which is not valid UTF-8, becomes %FF. The & turns into %26, so no
  // HTML escape is left to do in it.
  QTest::newRow("local path with odd bytes")
      << "/tmp/a%b#c?d&e\"<ü\xff^f^0" + dates
      << "<A HREF=\"file:///tmp/a%25b%23c%3Fd%26e%22%3C%C3%BC%FF\"" + attributes + ">f</A>";
  QTest::newRow("unreadable dates give no attribute") << QByteArray("https://d.example/^D^0^yesterday^")
                                                      << QByteArray("<A HREF=\"https://d.example/\">D</A>");
  // 30 February does not exist, so LAST_MODIFIED is dropped, while the good first date still gives
  // its ADD_DATE: each date is judged by itself.
  QTest::newRow("one date unreadable")
      << QByteArray("https://d.example/^D^0^23.04.01 10:00:00^23.02.30 10:00:00")
      << QByteArray("<A HREF=\"https://d.example/\" ADD_DATE=\"1680343200\">D</A>");
  QTest::newRow("captured link") << "https://c.example/^tag1^0" + dates
                                 << "<A HREF=\"https://c.example/\"" + attributes + ">tag1</A>";
  QTest::newRow("path and tag only") << QByteArray("https://p.example/^")
                                     << QByteArray("<A HREF=\"https://p.example/\"></A>");
}

void TestBookmarkExport::entries() {
  QFETCH(QByteArray, line);
  QFETCH(QByteArray, entry);
  const QByteArray html = QByteArray::fromStdString(BookmarkHtml(MakeList({line})));
  // Matching up to the closing list tag means the line gave this entry as the last one, with no
  // text after the document's end.
  const QByteArray wanted = "<DL><p>\n    <DT>" + entry + "\n</DL><p>\n";
  QVERIFY2(html.endsWith(wanted), html.constData());
}

// Markup characters are looked for eight bytes at a time, the last few
// bytes of a text apart: each is escaped wherever it stands.
void TestBookmarkExport::escapesAtEveryPlace() {
  const std::pair<char, QByteArray> marks[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}};
  // Lengths 1 to 24 give texts shorter than one block of eight, exactly one, two and three blocks,
  // and each possible remainder between. With each position and four marks that is 300 * 4 = 1200
  // documents.
  for (int length = 1; length <= 24; ++length) {
    for (int at = 0; at < length; ++at) {
      for (const auto& [mark, reference] : marks) {
        QByteArray tag(length, 'x');
        tag[at] = mark;
        QByteArray escaped = tag;
        escaped.replace(at, 1, reference);
        const QByteArray html =
            QByteArray::fromStdString(BookmarkHtml(MakeList({"https://x.example/^" + tag})));
        // The line has no dates, so the end of the HREF attribute stands right before the tag.
        // Starting the match there and ending it at </A> compares the whole tag, not just the
        // escaped mark.
        const QByteArray wanted = "\">" + escaped + "</A>\n";
        QVERIFY2(html.contains(wanted), (tag + " gave " + html).constData());
      }
    }
  }
}

void TestBookmarkExport::exportable_data() {
  QTest::addColumn<QByteArray>("line");
  QTest::addColumn<bool>("exported");

  // The dates "d" cannot be read, yet the line counts as exportable: address and tag decide, not
  // the dates.
  QTest::newRow("web address") << QByteArray("https://x.example/^news^1^d^d") << true;
  QTest::newRow("upper-case scheme") << QByteArray("HTTP://X.EXAMPLE/^news") << true;
  QTest::newRow("ftp") << QByteArray("ftp://x.example/pub^files") << true;
  QTest::newRow("folder") << QByteArray("/home/u^.dir") << true;
  QTest::newRow("file with a tag of its own") << QByteArray("/home/u/a.pdf^paper") << true;
  // This row and the next three have an address that would pass, so it is the tag that keeps them
  // out. The rows after them turn this round, with a harmless tag and an address that is neither a
  // web or ftp link nor an absolute path.
  QTest::newRow("settings line") << QByteArray("https://search.example/?q=^-settings-Search-F1") << false;
  QTest::newRow("any tag starting with -") << QByteArray("https://x.example/^-pinned") << false;
  QTest::newRow("note") << QByteArray("https://x.example/^.text") << false;
  QTest::newRow("translation line") << QByteArray("https://x.example/^en-translation-hello") << false;
  QTest::newRow("text with a tag") << QByteArray("buy milk^shopping") << false;
  QTest::newRow("relative path") << QByteArray("docs/readme.txt^docs") << false;
  QTest::newRow("home-relative path") << QByteArray("~/docs^.dir") << false;
  QTest::newRow("other scheme") << QByteArray("mailto:a@b.example^mail") << false;
  QTest::newRow("empty line") << QByteArray("") << false;
}

void TestBookmarkExport::exportable() {
  QFETCH(QByteArray, line);
  QFETCH(bool, exported);
  QCOMPARE(IsExportableLine(line.toStdString()), exported);
  // BookmarkHtml must agree with IsExportableLine, and a line it skips must be counted as left
  // out. Even the empty line adds one to leftOut.
  ExportCounts counts;
  BookmarkHtml(MakeList({line}), &counts);
  QCOMPARE(counts.exported, exported ? 1 : 0);
  QCOMPARE(counts.leftOut, exported ? 0 : 1);
}

// Exports lines to HTML, imports the result into an empty list and expects the same lines back in
// the same order. Markup inside tags, percent signs, a byte that is no UTF-8 and an empty tag must
// all survive the trip.
void TestBookmarkExport::roundTrip() {
  // Summer and winter time, the hour that autumn repeats, both centuries.
  SetTimeZone("CET-1CEST,M3.5.0,M10.5.0/3");
  const QList<QByteArray> exported{
      "https://example.org/a?b=1&c=2^Tom & Jerry <3 \"quoted\" 'single'^7^23.04.01 10:00:00^23.04.02 "
      "11:00:00",
      "https://example.org/straße^Straße – Ärger ☕^0^99.12.31 23:59:59^00.01.01 00:00:00",
      "HTTP://UPPER.EXAMPLE/PATH^  padded  ^1^23.10.29 02:30:00^23.10.29 02:30:00",
      "ftp://ftp.example.org/pub/^ftp mirror^0^08.01.10 21:20:00^23.01.01 00:00:00",
      "https://x.example/&lt;not-a-reference&gt;^&amp; literal &copy; &#233;^0^23.04.01 10:00:00^23.04.01 "
      "10:00:00",
      "https://x.example/</A><DL>^</A></DL><H3>x</H3><DT><!--^0^23.04.01 10:00:00^23.04.01 10:00:00",
      "https://t.example/^tab\tinside - and a dash^0^23.04.01 10:00:00^23.04.01 10:00:00",
      "https://e.example/^^0^23.04.01 10:00:00^23.04.01 10:00:00",
      "/home/u/My Docs^.dir^4^22.12.24 18:00:00^23.06.30 23:59:59",
      "/tmp/odd %25 #frag ?q &amp; \"q\" <ü>\xff^.dir^0^23.04.01 10:00:00^23.04.01 10:00:00",
      "/^.dir^0^23.04.01 10:00:00^23.04.01 10:00:00",
      "/home/u/notes.txt^notes file^2^23.04.01 10:00:00^23.04.01 10:00:00",
  };
  QList<QByteArray> lines = exported;
  // Three lines that must not be exported are mixed in, two of them between the others, so that
  // skipping a line is also shown not to disturb its neighbours or their order.
  lines.insert(2, "Dark^-settings-Theme");
  lines.insert(5, "remember the milk^.text^0^23.04.01 10:00:00^23.04.01 10:00:00");
  lines.append("Hallo^de-translation-hello");

  const std::string html = BookmarkHtml(MakeList(lines));
  const ImportResult result = ImportBookmarkHtml(html, LineList{}, kNow);
  // This check must come before the loop, which indexes result.lines by the size of the expected
  // list.
  QCOMPARE(int(result.lines.size()), exported.size());
  for (qsizetype i = 0; i < exported.size(); ++i) {
    FavRecord wanted = SplitFavLine(exported[i].toStdString());
    // The count does not make the trip: an imported line starts at 0, so a 7 in the source line is
    // expected to come back as 0.
    wanted.Count = "0";
    QCOMPARE(QByteArray::fromStdString(result.lines[static_cast<size_t>(i)]),
             QByteArray::fromStdString(JoinFavLine(wanted)));
  }
  QCOMPARE(QByteArray::fromStdString(ImportSummary(result)),
           QByteArray("Added 12 bookmarks, 0 already there."));
}

void TestBookmarkExport::exportFile() {
  QTemporaryDir dir;
  const LineList list = MakeList({"https://a.example/^A^0" + QByteArray(kDates), "note^.text"});
  const QString path = dir.path() + QStringLiteral("/bookmarks.html");
  ExportResult result = ExportBookmarkFile(list, path.toStdString());
  QVERIFY2(result.ok, result.error.c_str());
  QCOMPARE(ReadAll(path), QByteArray::fromStdString(BookmarkHtml(list)));
  QCOMPARE(
      QByteArray::fromStdString(ExportSummary(result, "bookmarks.html")),
      QByteArray("Exported 1 bookmark to bookmarks.html; 1 line left out (settings, notes and texts that "
                 "browsers cannot open)."));

  // Through a symbolic link: the file it names gets the text.
  const QString real = dir.path() + QStringLiteral("/real.html");
  // The link's target holds other text beforehand, so finding the export there proves it was
  // replaced. The link must remain a link, and the folder listing shows that no temporary file
  // stayed behind.
  WriteAll(real, "old");
  QVERIFY(QFile::link(real, dir.path() + QStringLiteral("/link.html")));
  result = ExportBookmarkFile(list, (dir.path() + QStringLiteral("/link.html")).toStdString());
  QVERIFY2(result.ok, result.error.c_str());
  QCOMPARE(ReadAll(real), QByteArray::fromStdString(BookmarkHtml(list)));
  QVERIFY(QFileInfo(dir.path() + QStringLiteral("/link.html")).isSymLink());
  QCOMPARE(Entries(dir.path()), (QStringList{QStringLiteral("bookmarks.html"), QStringLiteral("link.html"),
                                             QStringLiteral("real.html")}));
}

void TestBookmarkExport::exportLinksFileInPieces_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("pieceBytes");
  // Packs the awkward cases into one text: a byte-order mark, CR LF, a CR before a CR LF, a plain
  // LF, a CR with text right after it, and a last line without an end.
  const QByteArray mixed = "\xef\xbb\xbfhttps://a.example/^A^0" + QByteArray(kDates) + "\r\n" +
                           "https://b.example/^B\r" + "\n" + "\r\r\n" + "note^.text\n" + "/home/u^.dir^1" +
                           kDates + "\r" + "https://c.example/^last line without an end";
  const QByteArray plain = "https://a.example/^A^0" + QByteArray(kDates) + "\n\nhttps://b.example/^B\n";
  // Pieces of one or two bytes split the three-byte mark, and pieces of one byte also split each
  // CR LF. The largest size, 1 MiB, takes these small texts in one go.
  for (const int piece : {1, 2, 3, 5, 8, 64, 1 << 20}) {
    QTest::addRow("mixed line ends, pieces of %d", piece) << mixed << piece;
    QTest::addRow("LF only, pieces of %d", piece) << plain << piece;
  }
  // Blocks large enough to be made in two halves at once, cut wherever the
  // halves fall; a mark at the start of a later line is no byte-order mark.
  QByteArray many;
  // Grows to at least 3 MiB. Every repeat of the mixed text starts with the mark again, and the
  // ends alternate between CR LF and LF.
  for (int i = 0; many.size() < (3 << 20); ++i) many += mixed + (i % 2 ? "\n" : "\r\n");
  many += "\xef\xbb\xbfhttps://d.example/^D\n";
  // The first size needs at least three pieces and, being no round number, cuts at uneven places.
  // The second, 4 MiB, holds the whole text in one piece.
  for (const int piece : {(1 << 20) + 7, 4 << 20})
    QTest::addRow("megabytes of mixed lines, pieces of %d", piece) << many << piece;
  QTest::newRow("a byte-order mark alone") << QByteArray("\xef\xbb\xbf") << 1;
  QTest::newRow("a lone CR") << QByteArray("\r") << 1;
  QTest::newRow("empty") << QByteArray() << 1;
}

// Read in pieces, the file gives the same document as the lines links.txt
// is read into, wherever the pieces cut it.
void TestBookmarkExport::exportLinksFileInPieces() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, pieceBytes);
  QTemporaryDir dir;
  const QString links = dir.filePath(QStringLiteral("links.txt"));
  const QString path = dir.filePath(QStringLiteral("out.html"));
  WriteAll(links, bytes);
  LineList list;
  // The expected lines come from SplitFileLines over the whole text at once, so the test checks
  // that both ways of reading agree and holds no list of lines of its own.
  list.assign(
      SplitFileLines(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), nullptr));

  const ExportResult result =
      ExportLinksFile(links.toStdString(), path.toStdString(), static_cast<size_t>(pieceBytes));
  QVERIFY2(result.ok, result.error.c_str());
  ExportCounts counts;
  QCOMPARE(ReadAll(path), QByteArray::fromStdString(BookmarkHtml(list, &counts)));
  // The counts must add up over the pieces: a line cut in two may not be counted twice or lost.
  QCOMPARE(result.counts.exported, counts.exported);
  QCOMPARE(result.counts.leftOut, counts.leftOut);
}

void TestBookmarkExport::failedExportKeepsOldFile() {
  QTemporaryDir dir;
  const std::string missing = dir.path().toStdString() + "/no/such/folder/b.html";
  ExportResult result = ExportBookmarkFile(MakeList({"https://a.example/^A"}), missing);
  QVERIFY(!result.ok);
  QCOMPARE(result.error, "Could not export to " + missing + ": " + std::strerror(ENOENT));
  QCOMPARE(ExportSummary(result, missing), result.error);

  // A write that stops partway, as on a full disk.
  const QString path = dir.path() + QStringLiteral("/b.html");
  WriteAll(path, "old export");
  // Each line gives more than 64 bytes of HTML, so the document exceeds 50000 * 64 = 3.2 million
  // bytes, far above the 64 KiB limit set below.
  LineList big;
  for (int i = 0; i < 50000; ++i)
    big.append("https://example.org/page/" + std::to_string(i) + "^tag^0" + kDates);
  rlimit old{};
  QVERIFY(::getrlimit(RLIMIT_FSIZE, &old) == 0);
  rlimit small = old;
  small.rlim_cur = 64 * 1024;
  // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, it lets the
  // write fail with EFBIG, the error expected below. Just the soft limit is lowered, because an
  // ordinary process may raise that again but not the hard one.
  auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
  result = ExportBookmarkFile(big, path.toStdString());
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  // The checks wait until limit and handler are restored: a failing check returns at once, and the
  // lowered limit would then hit the later tests too.
  QVERIFY(!result.ok);
  QCOMPARE(result.error, "Could not export to " + path.toStdString() + ": " + std::strerror(EFBIG));
  // The old text must be untouched and no partly written temporary file may remain beside it.
  QCOMPARE(ReadAll(path), QByteArray("old export"));
  QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("b.html")});
}

// Rows store these values as int, and the test casts them back to choose what to create at the
// target path.
enum class Target { Fifo, LinkToDevNull, NullDevice, FullDevice, Socket, Folder };

void TestBookmarkExport::exportOntoWhatIsNoRegularFile_data() {
  QTest::addColumn<int>("target");
  QTest::addColumn<bool>("written");  // written into, or refused
  QTest::newRow("a pipe, read by another program") << int(Target::Fifo) << true;
  QTest::newRow("a symbolic link to /dev/null") << int(Target::LinkToDevNull) << true;
  // Device files of our own, made as /dev/null and /dev/full are: the
  // first takes every byte, the second refuses them with "no space".
  QTest::newRow("a device like /dev/null") << int(Target::NullDevice) << true;
  QTest::newRow("a device like /dev/full: the write fails") << int(Target::FullDevice) << false;
  QTest::newRow("a socket") << int(Target::Socket) << false;
  QTest::newRow("a folder") << int(Target::Folder) << false;
}

// Only a regular file is ever replaced: a pipe or a device takes the export
// as it is, anything else refuses it, and each is still what it was.
void TestBookmarkExport::exportOntoWhatIsNoRegularFile() {
  QFETCH(int, target);
  QFETCH(bool, written);
  QTemporaryDir dir;
  const QString links = dir.path() + QStringLiteral("/links.txt");
  WriteAll(links, "https://a.example/^A^0" + QByteArray(kDates) + "\n");
  const std::string path = (dir.path() + QStringLiteral("/out.html")).toStdString();
  int socketFd = -1;
  std::future<QByteArray> reader;
  switch (static_cast<Target>(target)) {
    case Target::Fifo:
      QVERIFY(::mkfifo(path.c_str(), 0600) == 0);
      // Opening a pipe for reading blocks until someone opens it for writing, so the reader needs
      // a thread of its own or the test would wait for itself. readAll returns once the export
      // closes its end. Capturing path by reference is sound because path is declared before
      // reader and so outlives it, and the destructor of a future from std::async waits for the
      // thread.
      reader = std::async(std::launch::async, [&path] {
        QFile fifo(QString::fromStdString(path));
        return fifo.open(QIODevice::ReadOnly) ? fifo.readAll() : QByteArray("<not opened>");
      });
      break;
    case Target::LinkToDevNull:
      QVERIFY(::symlink("/dev/null", path.c_str()) == 0);
      break;
    case Target::NullDevice:
    case Target::FullDevice:
      if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, target == int(Target::NullDevice) ? 3 : 7)) != 0)
        QSKIP("device files cannot be made here (only root may, and not in every container)");
      // On a file system mounted nodev, mknod can succeed while opening the device fails. Trying
      // it first turns that into a skipped row instead of a failed export.
      if (const int probe = ::open(path.c_str(), O_WRONLY | O_CLOEXEC); probe >= 0)
        ::close(probe);
      else
        QSKIP("device files cannot be opened here (a folder on a file system mounted nodev)");
      break;
    case Target::Socket: {
      socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      // sun_path is a small fixed array. The strict comparison leaves room for the closing NUL
      // that strcpy writes, so a long temporary folder name fails here instead of overrunning the
      // array.
      QVERIFY(path.size() < sizeof address.sun_path);
      std::strcpy(address.sun_path, path.c_str());
      QVERIFY(::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
      break;
    }
    case Target::Folder:
      QVERIFY(QDir().mkdir(QString::fromStdString(path)));
      break;
  }
  struct stat before {};
  // lstat looks at the link itself where stat would follow it to /dev/null, so replacing the link
  // with a file would show as a change.
  QVERIFY(::lstat(path.c_str(), &before) == 0);

  const ExportResult result = ExportLinksFile(links.toStdString(), path);
  // Closing the descriptor does not remove the socket's name from the folder, so the lstat after
  // the export still finds it.
  if (socketFd >= 0) ::close(socketFd);
  QVERIFY2(result.ok == written, result.error.c_str());
  if (!written)
    QVERIFY2(QString::fromStdString(result.error).contains(QStringLiteral("out.html")), result.error.c_str());
  // Only the pipe row has a reader. Its get waits for the thread and gives the bytes that came
  // through, which must be the full document.
  if (reader.valid()) {
    QCOMPARE(result.counts.exported, 1);
    QCOMPARE(reader.get(), QByteArray::fromStdString(
                               BookmarkHtml(MakeList({"https://a.example/^A^0" + QByteArray(kDates)}))));
  }
  struct stat after {};
  QVERIFY(::lstat(path.c_str(), &after) == 0);
  // The same inode number and mode show that the object was neither replaced nor changed in type
  // or permissions.
  QCOMPARE(after.st_ino, before.st_ino);
  QCOMPARE(after.st_mode, before.st_mode);
  // No temporary file beside it.
  QCOMPARE(Entries(dir.path()), (QStringList{QStringLiteral("links.txt"), QStringLiteral("out.html")}));
}

// An export killed while it was written leaves a hidden temporary file: the
// next export to that name removes it, when its process is gone.
void TestBookmarkExport::deadTemporaryFilesGo() {
  QTemporaryDir dir;
  const QString links = dir.path() + QStringLiteral("/links.txt");
  WriteAll(links, "https://a.example/^A\n");
  // The child exists to supply a process number that is no longer in use. _exit skips the exit
  // handlers and output buffers copied from the test, and waitpid matters because an ended child
  // keeps its number until its parent has collected it.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  QCOMPARE(::waitpid(child, nullptr, 0), child);
  // The names hold the target's file name, a process number and a further number. Only the first
  // should go: the second belongs to this running process, and the third, though its process is
  // gone, belongs to another target.
  const QString dead = QStringLiteral("/.out.html.") + QString::number(child) + QStringLiteral(".0");
  const QString alive = QStringLiteral("/.out.html.") + QString::number(::getpid()) + QStringLiteral(".0");
  const QString other = QStringLiteral("/.other.html.") + QString::number(child) + QStringLiteral(".0");
  for (const QString& name : {dead, alive, other}) WriteAll(dir.path() + name, "52 MB of an export");

  const ExportResult result =
      ExportLinksFile(links.toStdString(), (dir.path() + QStringLiteral("/out.html")).toStdString());
  QVERIFY2(result.ok, result.error.c_str());
  // mid(1) drops the leading slash. The order is that of the sorted listing: .other comes before
  // .out because t sorts before u.
  QCOMPARE(Entries(dir.path()), (QStringList{other.mid(1), alive.mid(1), QStringLiteral("links.txt"),
                                             QStringLiteral("out.html")}));
}

// Supplies a main without an application object, since nothing here needs an event loop or a
// window. The class is defined in this .cpp, so the code moc generates for it has to be included
// after the definition.
QTEST_APPLESS_MAIN(TestBookmarkExport)
#include "tst_bookmarkexport.moc"
