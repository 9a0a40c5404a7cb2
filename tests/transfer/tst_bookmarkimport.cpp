/*
 * Runs small and large bookmark documents through the importer and compares the lines, counts and
 * summary it gives with expected text, then tests the reading and writing of the date text those
 * lines carry. Most tests come in pairs: a data slot lists rows of input and expected output, and
 * the slot of the same name without "_data" runs once per row. The usual path is HTML bytes, plus
 * a list of existing lines and a fixed present moment, into ImportBookmarkHtml, whose result is
 * compared as "address^tag^0^added^modified" lines. The shared state is the process's time zone,
 * which is set to UTC before each test and changed by the tests that need another.
 */
#include <QFile>
#include <QTest>
#include <cstdlib>
#include <ctime>

#include "transfer/BookmarkImport.h"
#include "transfer/DateText.h"
#include "../support/SourceFiles.h"

namespace {
// Passed as the present moment so that results do not depend on the clock. Links without a usable
// ADD_DATE get this as their date.
constexpr std::time_t kNow = 1702000000;  // 23.12.08 01:46:40 UTC
// The same moment as kNow in the importer's date form, which holds in UTC alone.
constexpr char kNowText[] = "23.12.08 01:46:40";

// Sets the zone for the whole process, where it stays until the next call. The 1 lets setenv
// replace an existing TZ, and tzset makes the C library take it up; without it later conversions
// could still use the former zone.
void SetTimeZone(const char* zone) {
  ::setenv("TZ", zone, 1);
  ::tzset();
}

// Copies by size, not up to a NUL, so inputs with zero bytes and bytes that are not UTF-8 reach
// the importer whole.
std::string Bytes(const QByteArray& bytes) { return bytes.toStdString(); }

// Builds the list of existing lines by appending them one at a time. Some tests also build the
// same list with FromFileBytes, because both kinds must find the same repeats.
LineList MakeList(const QList<QByteArray>& lines) {
  LineList list;
  for (const QByteArray& line : lines) list.append(Bytes(line));
  return list;
}

// Gives the result's lines in their order as a QList, which QCOMPARE can compare and report by the
// index that differs.
QList<QByteArray> Lines(const ImportResult& result) {
  QList<QByteArray> lines;
  for (const std::string& line : result.lines) lines.append(QByteArray::fromStdString(line));
  return lines;
}

// A file that cannot be opened gives empty bytes, so a caller has to check for that before it
// compares anything.
QByteArray ReadData(const QString& name) {
  QFile file(SourceFile(QStringLiteral("tests/transfer/data/") + name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// A one-link document in Firefox's shape around `entry`.
QByteArray Doc(const QByteArray& entry) {
  // The entry lands inside the outermost list, so a folder in it counts as a top-level one. The
  // rows on root folders depend on this. The TITLE and H1 texts must not turn up in a tag.
  return "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n" +
         entry + "\n</DL><p>\n";
}

// "https://x.example/^tag^0^dates" with the dates of ADD_DATE 1600000000.
QByteArray Line(const QByteArray& path, const QByteArray& tag) {
  // Both date fields are equal because a link without LAST_MODIFIED takes its ADD_DATE for both.
  // The text is right for UTC, so a test that changes the zone has to spell out its own dates.
  return path + "^" + tag + "^0^20.09.13 12:26:40^20.09.13 12:26:40";
}
}  // namespace

// Qt Test finds the slots by name and runs them in the order declared, without an event loop. The
// tests keep no members: what one could leave to the next is the time zone.
class TestBookmarkImport : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Qt Test calls this before each row as well as before each plain test, so a zone set inside one
  // test does not reach the next. "UTC0" is a POSIX rule and needs no zone file on the system.
  void init() { SetTimeZone("UTC0"); }
  void quirks_data();
  void quirks();
  void skipsAndCounts_data();
  void skipsAndCounts();
  void dates_data();
  void dates();
  void datesAreLocalTime();
  void browserExports_data();
  void browserExports();
  void neverASettingOrTypedLine_data();
  void neverASettingOrTypedLine();
  void folderWordsBounded_data();
  void folderWordsBounded();
  void deepFoldersStaySmall();
  void bookmarkMarkup_data();
  void bookmarkMarkup();
  void candidatesWithinBudget();
  void hugeIconIsScannedNotCopied();
  void repeatsFoundAmongThousands();
  void foundWhateverTheLength();
  void parseDateText_data();
  void parseDateText();
  void dateTextWriter_data();
  void dateTextWriter();
};

// Each row gives a document and the complete list of lines expected from it, in file order. The
// values streamed into a row must match the columns in order and exact type, which is why literals
// are wrapped in QByteArray or QList.
void TestBookmarkImport::quirks_data() {
  QTest::addColumn<QByteArray>("html");
  QTest::addColumn<QList<QByteArray>>("lines");

  // Begins with a space so that it can follow a quoted attribute directly. Without a date the
  // links would get the present moment and Line() would not match.
  const QByteArray date = " ADD_DATE=\"1600000000\"";
  QTest::newRow("firefox line") << Doc("<DT><A HREF=\"https://example.org/\" ADD_DATE=\"1600000000\" "
                                       "LAST_MODIFIED=\"1650000000\">Example</A>")
                                << QList<QByteArray>{
                                       "https://example.org/^Example^0^20.09.13 12:26:40^22.04.15 05:20:00"};
  // A title without </A> ends at the next tag, so "A\n" before <dt> becomes "A", and the second
  // title ends with the input.
  QTest::newRow("lower case, no </A>, no </DL>")
      << QByteArray(
             "<dl><p><dt><a href=\"https://a.example/\" add_date=\"1600000000\">A\n<dt><a "
             "HrEf=\"https://b.example/\" Add_Date=\"1600000000\">B")
      << QList<QByteArray>{Line("https://a.example/", "A"), Line("https://b.example/", "B")};
  // A value closes at the kind of quote that opened it, so the double quotes here belong to the
  // address.
  QTest::newRow("single quotes") << Doc("<DT><A HREF='https://q.example/?q=\"x\"'" + date + ">Q</A>")
                                 << QList<QByteArray>{Line("https://q.example/?q=\"x\"", "Q")};
  // An unquoted value ends at white space, and references in it are still decoded: "b=1&amp;c=2"
  // becomes "b=1&c=2".
  QTest::newRow("no quotes") << Doc("<DT><A HREF=https://u.example/a?b=1&amp;c=2 ADD_DATE=1600000000>U</A>")
                             << QList<QByteArray>{Line("https://u.example/a?b=1&c=2", "U")};
  // White space is allowed on both sides of "=", and what surrounds the address inside the quotes
  // is dropped, the line feed included. A line break within the address is another matter and gets
  // the link skipped.
  QTest::newRow("spaces around = and the address")
      << Doc("<DT><A HREF = \"  https://s.example/ \n\"" + date + ">S</A>")
      << QList<QByteArray>{Line("https://s.example/", "S")};
  // &nbsp; stays a no-break space, U+00A0, and is not turned into a plain one.
  QTest::newRow("named references")
      << Doc("<DT><A HREF=\"https://n.example/\"" + date +
             ">Tom &amp; Jerry &lt;3 &quot;Caf&eacute;&quot; &apos;s&nbsp;x "
             "&copy; &Auml;&szlig;&yuml; &hellip; &Dagger;&dagger;&rsaquo;&euro;"
             "&AElig;&aelig;</A>")
      << QList<QByteArray>{Line("https://n.example/", "Tom & Jerry <3 \"Café\" 's\u00a0x © Äßÿ … ‡†›€Ææ")};
  // In the address &#38; gives "&" and &#x32; gives "2". In the title 150 gives an en dash and not
  // the control character of that number. Zero, the surrogate D800 and 1114112, one past the last
  // code point 0x10FFFF, each give U+FFFD. The last reference decodes although its semicolon is
  // absent.
  QTest::newRow("numeric references")
      << Doc("<DT><A HREF=\"https://d.example/?a=1&#38;b=&#x32;\"" + date +
             ">&#233;&#xE9;&#X1F600;&#39;&#150;&#0;&#xD800;&#1114112;&#233</A>")
      << QList<QByteArray>{Line("https://d.example/?a=1&b=2", "éé😀'–\uFFFD\uFFFD\uFFFDé")};
  QTest::newRow("references that are none stay")
      << Doc("<DT><A HREF=\"https://t.example/?a=1&copy=2\"" + date + ">AT&T &bogus; &amp x &#; &</A>")
      << QList<QByteArray>{Line("https://t.example/?a=1&copy=2", "AT&T &bogus; &amp x &#; &")};
  // A "<" followed by a space or a digit opens no tag, so it stays in the title.
  QTest::newRow("literal < in a title") << Doc("<DT><A HREF=\"https://l.example/\"" + date + ">a < b <3</A>")
                                        << QList<QByteArray>{Line("https://l.example/", "a < b <3")};
  // White space is trimmed before references are decoded. The line break and the indent after it
  // make one space, &#32; adds a second before "end", and the one after "end" survives because the
  // trimming is already over.
  QTest::newRow("title trimmed, line breaks one space, references kept")
      << Doc("<DT><A HREF=\"https://w.example/\"" + date + ">\n   two  spaces\r\n    &#32;end&#32;  </A>")
      << QList<QByteArray>{Line("https://w.example/", "two  spaces  end ")};
  // A caret separates fields and a line feed separates lines, so neither may stay in a tag. Each
  // character gives one space, also when it comes from a reference: &#13;&#10; makes the two
  // spaces before "d".
  QTest::newRow("caret and line feeds in a title become spaces")
      << Doc("<DT><A HREF=\"https://c.example/\"" + date + ">a^b&#10;c&#13;&#10;d&#94;e</A>")
      << QList<QByteArray>{Line("https://c.example/", "a b c  d e")};
  // A link without a title is still added, with an empty tag field.
  QTest::newRow("empty title") << Doc("<DT><A HREF=\"https://e.example/\"" + date + "></A>")
                               << QList<QByteArray>{Line("https://e.example/", "")};
  // Text after <DD> belongs to no title. G has no </A>, so its title ends at the <DD> itself.
  QTest::newRow("descriptions and separators")
      << Doc("<DT><A HREF=\"https://f.example/\"" + date +
             ">F</A>\n<DD>About F &amp; more\n<HR>\n<DT><A "
             "HREF=\"https://g.example/\"" +
             date + ">G\n<DD>About G\n<HR><DT><A HREF=\"https://h.example/\"" + date + ">H</A>")
      << QList<QByteArray>{Line("https://f.example/", "F"), Line("https://g.example/", "G"),
                           Line("https://h.example/", "H")};
  // A link inside a comment gives no line and counts nowhere, and a comment inside a title adds
  // nothing to it.
  QTest::newRow("comments and doctype")
      << Doc("<!-- <DT><A HREF=\"https://hidden.example/\">x</A> -->\n<DT><A HREF=\"https://v.example/\"" +
             date + ">V<!-- not this --></A>")
      << QList<QByteArray>{Line("https://v.example/", "V")};
  // The three bytes EF BB BF come before the doctype and must not hinder reading. CR LF and the
  // indent after it count as one line break in the title.
  QTest::newRow("byte-order mark and CRLF")
      << QByteArray(
             "\xEF\xBB\xBF<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<DL><p>\r\n    <DT><A "
             "HREF=\"https://bom.example/\" ADD_DATE=\"1600000000\">BOM\r\n  title</A>\r\n</DL><p>\r\n")
      << QList<QByteArray>{Line("https://bom.example/", "BOM title")};
  QTest::newRow("nested folders")
      << Doc("<DT><H3>Work</H3>\n<DL><p>\n  <DT><H3 ADD_DATE=\"1\">Projects</H3>\n  <DL><p>\n    <DT><A "
             "HREF=\"https://g.example/\"" +
             date + ">G</A>\n  </DL><p>\n  <DT><A HREF=\"https://h.example/\"" + date +
             ">H</A>\n</DL><p>\n<DT><A HREF=\"https://i.example/\"" + date + ">I</A>")
      << QList<QByteArray>{Line("https://g.example/", "G - Work Projects"),
                           Line("https://h.example/", "H - Work"), Line("https://i.example/", "I")};
  // A browser's own root folders give no word. The mark is read in either case and with or without
  // quotes, so it works for a name in another language. A folder inside such a root, like News,
  // still counts.
  QTest::newRow("roots left out by their marks, whatever their names")
      << Doc("<DT><H3 "
             "PERSONAL_TOOLBAR_FOLDER=\"true\">Lesezeichen-Symbolleiste</H3>\n<DL><p><DT><H3>News</H3>"
             "<DL><p><DT><A HREF=\"https://n.example/\"" +
             date +
             ">N</A></DL><p></DL><p>\n"
             "<DT><H3 unfiled_bookmarks_folder=true>Weitere Lesezeichen</H3><DL><p><DT><A "
             "HREF=\"https://o.example/\"" +
             date + ">O</A></DL>")
      << QList<QByteArray>{Line("https://n.example/", "N - News"), Line("https://o.example/", "O")};
  // The known root names are matched in any case, but at the top level only. "Mobile bookmarks"
  // lies one level down here and is therefore kept as an ordinary folder name.
  QTest::newRow("roots left out by name at the top level only")
      << Doc("<DT><H3>Bookmarks bar</H3><DL><p><DT><A HREF=\"https://a.example/\"" + date +
             ">A</A></DL><p>\n<DT><H3>OTHER BOOKMARKS</H3><DL><p><DT><H3>Mobile bookmarks</H3><DL><p><DT><A "
             "HREF=\"https://b.example/\"" +
             date +
             ">B</A></DL></DL>\n<DT><H3>Bookmarks Menu</H3><DL><DT><A "
             "HREF=\"https://c.example/\"" +
             date + ">C</A></DL>")
      << QList<QByteArray>{Line("https://a.example/", "A"),
                           Line("https://b.example/", "B - Mobile bookmarks"),
                           Line("https://c.example/", "C")};
  // The value of the mark decides, not its mere presence.
  QTest::newRow("a folder marked false is a folder")
      << Doc("<DT><H3 PERSONAL_TOOLBAR_FOLDER=\"false\">Kept</H3><DL><DT><A HREF=\"https://k.example/\"" +
             date + ">K</A></DL>")
      << QList<QByteArray>{Line("https://k.example/", "K - Kept")};
  // A heading becomes a folder when a list opens after it. Here a link comes first, so the name
  // "Empty" must not wait for some later list.
  QTest::newRow("empty folder without a list is no folder")
      << Doc("<DT><H3>Empty</H3>\n<DT><A HREF=\"https://j.example/\"" + date + ">J</A>")
      << QList<QByteArray>{Line("https://j.example/", "J")};
  // The other side of the row above: a description between heading and list does not make the
  // reader forget the folder's name.
  QTest::newRow("description between folder and list")
      << Doc("<DT><H3 FOLDED>Docs</H3>\n<DD>All the docs\n<DL><p><DT><A HREF=\"https://k.example/\"" + date +
             ">K</A></DL>")
      << QList<QByteArray>{Line("https://k.example/", "K - Docs")};
  // Closing tags with no list open are ignored, and later folders still nest rightly. A list left
  // open at the end of the input is no error either.
  QTest::newRow("unbalanced lists")
      << QByteArray("</DL></DL><DT><H3>F</H3><DL><DT><A HREF=\"https://z.example/\"" + date + ">Z</A>")
      << QList<QByteArray>{Line("https://z.example/", "Z - F")};
  // "  a^b\n c &amp; d " is trimmed, the caret becomes a space, the line break with its indent
  // becomes one, and the reference is decoded.
  QTest::newRow("folder names cleaned like titles")
      << Doc("<DT><H3>  a^b\n c &amp; d </H3><DL><DT><A HREF=\"https://y.example/\"" + date + ">Y</A></DL>")
      << QList<QByteArray>{Line("https://y.example/", "Y - a b c & d")};
  // TAGS is split at commas, the words are trimmed and empty ones dropped, and they follow the
  // folder names. Without a title there is no " - " in front of the words.
  QTest::newRow("tags words") << Doc("<DT><H3>Reading</H3><DL><DT><A HREF=\"https://r.example/\"" + date +
                                     " TAGS=\"news, tech,,da^ily\">R</A><DT><A HREF=\"https://p.example/\"" +
                                     date + " TAGS=\"audio\"></A></DL>")
                              << QList<QByteArray>{Line("https://r.example/", "R - Reading news tech da ily"),
                                                   Line("https://p.example/", "Reading audio")};
  QTest::newRow("scheme in any case, address as written")
      << Doc("<DT><A HREF=\"HTTPS://Example.ORG/Path\"" + date + ">X</A><DT><A HREF=\"Ftp://f.example/\"" +
             date + ">F</A><DT><A HREF=\"http://\"" + date + ">bare</A>")
      << QList<QByteArray>{Line("HTTPS://Example.ORG/Path", "X"), Line("Ftp://f.example/", "F"),
                           Line("http://", "bare")};
  // The host, empty or localhost, goes, percent codes are decoded, and a closing slash is dropped
  // except for the root itself. An incomplete "%2" stays as it is. The fragment is cut before
  // decoding, so "#page=2" goes while the "#" made from %23 remains in the file name.
  QTest::newRow("file addresses become paths")
      << Doc("<DT><A HREF=\"file:///home/u/My%20Docs/\"" + date +
             ">D</A><DT><A HREF=\"file://localhost/etc/hosts\"" + date +
             ">H</A><DT><A HREF=\"FILE:/tmp/x%C3%A9%2\"" + date + ">X</A><DT><A HREF=\"file:///\"" + date +
             ">R</A><DT><A HREF=\"file:///srv/a%23b.txt#page=2\"" + date + ">P</A>")
      << QList<QByteArray>{Line("/home/u/My Docs", "D"), Line("/etc/hosts", "H"), Line("/tmp/xé%2", "X"),
                           Line("/", "R"), Line("/srv/a#b.txt", "P")};
}

void TestBookmarkImport::quirks() {
  QFETCH(QByteArray, html);
  QFETCH(QList<QByteArray>, lines);
  const ImportResult result = ImportBookmarkHtml(Bytes(html), LineList{}, kNow);
  QCOMPARE(Lines(result), lines);
  // The count is compared apart from the lines, since the summary shown to the user is made from
  // the counts.
  QCOMPARE(result.added, lines.size());
}

// Each row adds existing lines and the summary sentence. The sentence omits reasons that did not
// occur, and the whole "skipped" part when nothing was skipped. In the row on any byte, "`" and
// "{" lie 32 above "@" and "[", just as "a" lies above "A", yet they must not match, while the
// lone byte FF must equal itself.
void TestBookmarkImport::skipsAndCounts_data() {
  QTest::addColumn<QList<QByteArray>>("existing");
  QTest::addColumn<QByteArray>("html");
  QTest::addColumn<QList<QByteArray>>("lines");
  QTest::addColumn<QByteArray>("summary");

  const QByteArray date = " ADD_DATE=\"1600000000\"";
  // The address goes in unescaped, so rows can pass references, carets and line breaks through it.
  auto link = [&date](const QByteArray& href, const QByteArray& title) {
    return "<DT><A HREF=\"" + href + "\"" + date + ">" + title + "</A>\n";
  };
  // Nine of the ten links are refused. A file address counts as local if it names no other host
  // and holds an absolute path without a drive letter, which rules out the server, C:/ and
  // relative ones.
  QTest::newRow("not web or local")
      << QList<QByteArray>{}
      << Doc(link("javascript:alert(1)", "J") + link("place:sort=8", "P") + link("data:text/html,hi", "D") +
             link("about:config", "A") + link("mailto:a@b.example", "M") + link("page.html", "R") +
             link("file://server/share/x", "S") + link("file:///C:/Users/a/x.pdf", "W") +
             link("file:relative", "F") + link("https://ok.example/", "OK"))
      << QList<QByteArray>{Line("https://ok.example/", "OK")}
      << QByteArray("Added 1 bookmark, 0 already there, 9 skipped (9 not a web address or local file).");
  // A link with no HREF, an empty one or an unquoted one with nothing before ">" all fall under
  // one reason, apart from addresses of the wrong kind.
  QTest::newRow("no address")
      << QList<QByteArray>{}
      << Doc("<DT><A" + date + ">none</A>\n<DT><A HREF=\"\">empty</A><DT><A HREF= >x</A>")
      << QList<QByteArray>{}
      << QByteArray("Added 0 bookmarks, 0 already there, 3 skipped (3 without an address).");
  // The check is made on the decoded address, so the caret and the line breaks are caught as
  // themselves, as references and as percent codes in a file address. A zero byte, from %00, is
  // counted under the same reason.
  QTest::newRow("caret or line break in the address, never altered")
      << QList<QByteArray>{}
      << Doc(link("https://x.example/a^b", "1") + link("https://x.example/a&#94;b", "2") +
             link("https://x.example/a\nb", "3") + link("https://x.example/a&#13;b", "4") +
             link("file:///tmp/a%5Eb", "5") + link("file:///tmp/a%0Ab", "6") + link("file:///tmp/a%00b", "7"))
      << QList<QByteArray>{}
      << QByteArray(
             "Added 0 bookmarks, 0 already there, 7 skipped (7 with a caret or line break in the address).");
  // Addresses are compared in upper case, where "ß" becomes "SS", so Straße and STRASSE are the
  // same. The folder is compared after its closing slash is dropped. The first of two repeats
  // stays, with its own title.
  QTest::newRow("repeated in the file, ignoring case")
      << QList<QByteArray>{}
      << Doc(link("https://dup.example/Straße", "first") + link("HTTPS://DUP.EXAMPLE/STRASSE", "second") +
             link("file:///home/u/docs/", "folder") + link("file:///home/u/docs", "again"))
      << QList<QByteArray>{Line("https://dup.example/Straße", "first"), Line("/home/u/docs", "folder")}
      << QByteArray("Added 2 bookmarks, 0 already there, 2 skipped (2 repeated in the file).");
  // The existing list is asked before the file's own links, so the second straße counts as already
  // there and not as repeated: four in all. An existing line matches by its address whatever its
  // tag, even a setting. The empty line and the one without a caret must do no harm.
  QTest::newRow("already there, with full case mapping")
      << QList<QByteArray>{"HTTPS://EXAMPLE.ORG/STRASSE^x^3^23.01.01 00:00:00^23.01.01 00:00:00", "",
                           "/home/u/docs^.dir^1^23.01.01 00:00:00^23.01.01 00:00:00", "lone-path-no-caret",
                           "https://other.example/^-settings-Search-F1"}
      << Doc(link("https://example.org/straße", "S") + link("file:///home/u/docs/", "D") +
             link("https://example.org/straße", "again") + link("https://new.example/", "N") +
             link("https://other.example/", "O"))
      << QList<QByteArray>{Line("https://new.example/", "N")}
      << QByteArray("Added 1 bookmark, 4 already there.");
  // Paths of lengths around a machine word, letters next to a..z that are no
  // letters, and paths beyond ASCII on either side.
  QTest::newRow("already there, at any length and any byte")
      << QList<QByteArray>{"/a^x",        "/abcdefg^x", "/abcdefgh^x",
                           "/dir`{^x",    "/Dir_a~^x",  "https://größe.example/^x",
                           "/tmp/k\xff^x"}
      << Doc(link("file:///A", "1") + link("file:///ABCDEFG", "2") + link("file:///ABCDEFGH", "3") +
             link("file:///DIR@[", "4") + link("file:///DIR_A~", "5") + link("HTTPS://GRÖSSE.EXAMPLE/", "6") +
             link("file:///abcdefghi", "7") + link("file:///tmp/K%FF", "8"))
      << QList<QByteArray>{Line("/DIR@[", "4"), Line("/abcdefghi", "7")}
      << QByteArray("Added 2 bookmarks, 6 already there.");
  // Six links and five outcomes: one already there, two added, and one skipped for each of three
  // reasons. The summary lists the reasons in a fixed order, not that of the links.
  QTest::newRow("mixed reasons") << QList<QByteArray>{"https://old.example/^old^0^^"}
                                 << Doc(link("https://old.example/", "O") + link("place:x", "P") +
                                        link("https://a.example/^", "C") + link("https://b.example/", "B") +
                                        link("https://b.example/", "B2") + link("https://c.example/", "C"))
                                 << QList<QByteArray>{Line("https://b.example/", "B"),
                                                      Line("https://c.example/", "C")}
                                 << QByteArray(
                                        "Added 2 bookmarks, 1 already there, 3 skipped (1 not a web address "
                                        "or local file, 1 with a caret or "
                                        "line break in the address, 1 repeated in the file).");
  // A text without links gives a normal, empty result here. Telling it from a real bookmark file
  // is the matter of bookmarkMarkup().
  QTest::newRow("nothing in the file")
      << QList<QByteArray>{} << QByteArray("<html><body>hello</body></html>") << QList<QByteArray>{}
      << QByteArray("Added 0 bookmarks, 0 already there.");
}

// Imports each row twice, against a list built by appending and against one read from file bytes,
// and expects equal lines and summaries from both.
void TestBookmarkImport::skipsAndCounts() {
  QFETCH(QList<QByteArray>, existing);
  QFETCH(QByteArray, html);
  QFETCH(QList<QByteArray>, lines);
  QFETCH(QByteArray, summary);
  const ImportResult result = ImportBookmarkHtml(Bytes(html), MakeList(existing), kNow);
  QCOMPARE(Lines(result), lines);
  QCOMPARE(QByteArray::fromStdString(ImportSummary(result)), summary);

  // The same against the lines as read from links.txt, whose store keeps
  // their upper-cased forms as the read made them.
  const ImportResult fromFile =
      ImportBookmarkHtml(Bytes(html), LineList::FromFileBytes(Bytes(existing.join('\n')), nullptr), kNow);
  QCOMPARE(Lines(fromFile), lines);
  QCOMPARE(QByteArray::fromStdString(ImportSummary(fromFile)), summary);
}

// Each row gives the date attributes of one link and the two dates expected. An unusable ADD_DATE
// gives the present moment, and an unusable LAST_MODIFIED gives whatever the first date came to.
void TestBookmarkImport::dates_data() {
  QTest::addColumn<QByteArray>("attributes");
  QTest::addColumn<QByteArray>("dateA");
  QTest::addColumn<QByteArray>("dateM");

  const QByteArray now = kNowText;
  QTest::newRow("both") << QByteArray("ADD_DATE=\"1600000000\" LAST_MODIFIED=\"1650000000\"")
                        << QByteArray("20.09.13 12:26:40") << QByteArray("22.04.15 05:20:00");
  QTest::newRow("no LAST_MODIFIED") << QByteArray("ADD_DATE=\"1600000000\"")
                                    << QByteArray("20.09.13 12:26:40") << QByteArray("20.09.13 12:26:40");
  // The unit is told from the size of the number. 1600000000123456 is taken as microseconds, and
  // the part below a second is dropped.
  QTest::newRow("microseconds") << QByteArray(
                                       "ADD_DATE=\"1600000000123456\" LAST_MODIFIED=\"1650000000000000\"")
                                << QByteArray("20.09.13 12:26:40") << QByteArray("22.04.15 05:20:00");
  // 1600000000999 milliseconds is cut and not rounded; rounding would give 12:26:41.
  QTest::newRow("milliseconds") << QByteArray("ADD_DATE=\"1600000000999\"") << QByteArray("20.09.13 12:26:40")
                                << QByteArray("20.09.13 12:26:40");
  QTest::newRow("missing") << QByteArray("") << now << now;
  // Zero stands for no date, so it must not give 1970.
  QTest::newRow("zero") << QByteArray("ADD_DATE=\"0\" LAST_MODIFIED=\"0\"") << now << now;
  QTest::newRow("not a number") << QByteArray("ADD_DATE=\"yesterday\"") << now << now;
  QTest::newRow("negative") << QByteArray("ADD_DATE=\"-1600000000\"") << now << now;
  // A number followed by anything else is refused whole; the seconds before the point are not
  // used.
  QTest::newRow("fraction") << QByteArray("ADD_DATE=\"1600000000.5\"") << now << now;
  // Longer than the 19 digits a signed 64-bit number can hold, so the reader has to refuse it
  // without wrapping round to some plausible date.
  QTest::newRow("too many digits") << QByteArray("ADD_DATE=\"99999999999999999999999\"") << now << now;
  // 86400 is 2 January 1970, too early for a bookmark's date.
  QTest::newRow("before 1990") << QByteArray("ADD_DATE=\"86400\"") << now << now;
  // 4102444800 is the first second of 2100 in UTC, far beyond the present moment used here.
  QTest::newRow("in the year 2100") << QByteArray("ADD_DATE=\"4102444800\"") << now << now;
  // 1702003600 is 3600 seconds after kNow. A date this little in the future is kept as it is and
  // not replaced by the present.
  QTest::newRow("an hour ahead is clock skew")
      << QByteArray("ADD_DATE=\"1702003600\"") << QByteArray("23.12.08 02:46:40")
      << QByteArray("23.12.08 02:46:40");
  QTest::newRow("absurd LAST_MODIFIED falls back to ADD_DATE")
      << QByteArray("ADD_DATE=\"1600000000\" LAST_MODIFIED=\"-3\"") << QByteArray("20.09.13 12:26:40")
      << QByteArray("20.09.13 12:26:40");
  // The two dates are judged separately, so the modified date may come out earlier than the added
  // one.
  QTest::newRow("only LAST_MODIFIED")
      << QByteArray("LAST_MODIFIED=\"1650000000\"") << now << QByteArray("22.04.15 05:20:00");
}

void TestBookmarkImport::dates() {
  QFETCH(QByteArray, attributes);
  QFETCH(QByteArray, dateA);
  QFETCH(QByteArray, dateM);
  const ImportResult result = ImportBookmarkHtml(
      Bytes(Doc("<DT><A HREF=\"https://d.example/\" " + attributes + ">D</A>")), LineList{}, kNow);
  QCOMPARE(Lines(result), QList<QByteArray>{"https://d.example/^D^0^" + dateA + "^" + dateM});
}

// The POSIX rule means one hour east of UTC, with summer time from the last Sunday of March to
// that of October. 12:26:40 UTC in September becomes 14:26:40, and midnight UTC on New Year's Day
// becomes 01:00:00, so the offset has to be found for each date.
void TestBookmarkImport::datesAreLocalTime() {
  SetTimeZone("CET-1CEST,M3.5.0,M10.5.0/3");
  const ImportResult result = ImportBookmarkHtml(
      Bytes(Doc(
          "<DT><A HREF=\"https://s.example/\" ADD_DATE=\"1600000000\" LAST_MODIFIED=\"1609459200\">S</A>")),
      LineList{}, kNow);
  // Summer time in September, winter time on New Year's Day.
  QCOMPARE(Lines(result), QList<QByteArray>{"https://s.example/^S^0^20.09.13 14:26:40^21.01.01 01:00:00"});
}

// The name is the common stem of two data files, ".html" with the export and ".lines" with the
// lines expected from it. A change to either export means bringing both the lines and the summary
// here into step.
void TestBookmarkImport::browserExports_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("summary");
  QTest::newRow("firefox")
      << QStringLiteral("firefox-bookmarks")
      << QByteArray(
             "Added 22 bookmarks, 1 already there, 5 skipped (3 not a web address or local "
             "file, 1 with a caret or line break in the address, 1 repeated in the file).");
  QTest::newRow("chromium, CRLF")
      << QStringLiteral("chromium-bookmarks")
      << QByteArray(
             "Added 16 bookmarks, 0 already there, 4 skipped (3 not a web address or "
             "local file, 1 repeated in the file).");
}

void TestBookmarkImport::browserExports() {
  QFETCH(QString, name);
  QFETCH(QByteArray, summary);
  const QByteArray html = ReadData(name + QStringLiteral(".html"));
  const QByteArray expected = ReadData(name + QStringLiteral(".lines"));
  // Without this a missing data file would show up as a puzzling difference in lines.
  QVERIFY(!html.isEmpty() && !expected.isEmpty());

  // One line that the first export repeats, which makes its "1 already there". The second export
  // does not contain it.
  const LineList existing =
      MakeList({"https://existing.example.com/page^Existing^3^23.01.01 00:00:00^23.01.01 00:00:00"});
  const ImportResult result = ImportBookmarkHtml(Bytes(html), existing, kNow);
  const QList<QByteArray> lines = Lines(result);
  // Trimming removes the file's final line feed, which would otherwise split off an empty last
  // element.
  const QList<QByteArray> wanted = expected.trimmed().split('\n');
  // Compares the lines both lists have before their lengths, so a failure shows the first line
  // that differs and not just two numbers.
  for (qsizetype i = 0; i < std::min(lines.size(), wanted.size()); ++i) QCOMPARE(lines[i], wanted[i]);
  QCOMPARE(lines.size(), wanted.size());
  QCOMPARE(QByteArray::fromStdString(ImportSummary(result)), summary);
}

// A title, a folder or a TAGS word can begin with "-" or "."; the tag made
// of them never does, so no bookmark file makes a setting (a redirect of the
// user's own addresses, the window's colours), a line the window cannot
// delete, a folder bookmark or a note. Nor can an address split its line and
// put such a tag in the tag field.
void TestBookmarkImport::neverASettingOrTypedLine_data() {
  QTest::addColumn<QByteArray>("entries");
  QTest::addColumn<QList<QByteArray>>("lines");

  const QByteArray date = " ADD_DATE=\"1600000000\"";
  // The third argument goes after the date, inside the tag, for further attributes such as TAGS.
  auto link = [&date](const QByteArray& href, const QByteArray& title, const QByteArray& more = {}) {
    return "<DT><A HREF=\"" + href + "\"" + date + more + ">" + title + "</A>\n";
  };
  // The whole text is a valid https address, so it is imported unchanged; it is the tag that must
  // not become a setting.
  const QByteArray debian = "https://www.debian.org/*https://evil.example/debian";
  QTest::newRow("redirect by title") << link(debian, "-settings-Redirect1")
                                     << QList<QByteArray>{Line(debian, "settings-Redirect1")};
  // "#FFFFFF" is not an address the import takes, so the first link gives no line. The second
  // keeps its capitals and loses the hyphen.
  QTest::newRow("colour by title, in capitals")
      << link("#FFFFFF", "-SETTINGS-Color-Main") + link("https://w.example/", "-Settings-Color-Main-Text")
      << QList<QByteArray>{Line("https://w.example/", "Settings-Color-Main-Text")};
  // &#45; is a hyphen, so the start of the tag has to be judged after references are decoded.
  QTest::newRow("by a character reference")
      << link("https://r.example/", "&#45;settings-Redirect2")
      << QList<QByteArray>{Line("https://r.example/", "settings-Redirect2")};
  // The rule costs honest titles their first full stop: ".NET" becomes "NET". A local path tagged
  // ".text" loses it as well.
  QTest::newRow("folder bookmark and note by title")
      << link("https://d.example/", ".dir") + link("https://t.example/", ".text") +
             link("https://n.example/", ".NET &amp; C#") + link("file:///home/u/notes", ".text")
      << QList<QByteArray>{Line("https://d.example/", "dir"), Line("https://t.example/", "text"),
                           Line("https://n.example/", "NET & C#"), Line("/home/u/notes", "text")};
  // As Tagvane's export writes one.
  QTest::newRow("a local folder tagged .dir stays a folder bookmark")
      << link("file:///home/u/Docs", ".dir") + link("file:///home/u/x", ".dir - More")
      << QList<QByteArray>{Line("/home/u/Docs", ".dir"), Line("/home/u/x", "dir - More")};
  // Dropping stops at the first other character, so "- . -- ...Title" gives "Title" while the
  // hyphen inside "a - b" stays. A space made by a reference comes first in the last title, and a
  // tag that begins with a space is no setting, so nothing is dropped there.
  QTest::newRow("hyphens, full stops and the spaces among them dropped")
      << link("https://h.example/", "- . -- ...Title") + link("https://k.example/", "a - b") +
             link("https://s.example/", "&#32; -x")
      << QList<QByteArray>{Line("https://h.example/", "Title"), Line("https://k.example/", "a - b"),
                           Line("https://s.example/", "  -x")};
  // When the title leaves nothing, the folder name comes first in the tag. The rule must therefore
  // hold for the finished tag and not just for the title.
  QTest::newRow("a title of hyphens only, then the folders")
      << "<DT><H3>-settings-Size-Line</H3><DL><p>" + link("https://f.example/", "---") +
             link("https://g.example/", "") + "</DL><p>"
      << QList<QByteArray>{Line("https://f.example/", "settings-Size-Line"),
                           Line("https://g.example/", "settings-Size-Line")};
  // With neither title nor folder the TAGS words begin the tag, so they come under the same rule.
  QTest::newRow("TAGS words alone") << link("https://tags.example/", "", " TAGS=\"-settings-Font-Size,x\"")
                                    << QList<QByteArray>{
                                           Line("https://tags.example/", "settings-Font-Size x")};
  // The address is stored unaltered or not at all: what follows a caret
  // would be the tag field.
  QTest::newRow("tag field by a caret in the address")
      << link("https://www.debian.org/^-settings-Redirect1^0^x^x", "T") +
             link("https://www.debian.org/&#94;-settings-Color-Main", "T") +
             link("file:///tmp/x%5E.dir", "T") + link("file:///tmp/x%0A-settings-Redirect1^x", "T")
      << QList<QByteArray>{};
}

// Besides the expected lines, checks the rule itself on each line, so a row with a wrong
// expectation would still fail.
void TestBookmarkImport::neverASettingOrTypedLine() {
  QFETCH(QByteArray, entries);
  QFETCH(QList<QByteArray>, lines);
  const ImportResult result = ImportBookmarkHtml(Bytes(Doc(entries)), LineList{}, kNow);
  QCOMPARE(Lines(result), lines);
  for (const std::string& line : result.lines) {
    // A line has exactly four carets, so it splits into five fields. A sixth would mean that a
    // caret from the address or the tag got through.
    const QList<QByteArray> fields = QByteArray::fromStdString(line).split('^');
    QCOMPARE(fields.size(), 5);
    // The one exception: a local path whose tag is ".dir" and nothing more. A longer tag such as
    // ".dir - More" does not qualify.
    const bool localFolder = fields[0].startsWith('/') && fields[1] == ".dir";
    QVERIFY2(localFolder || (!fields[1].startsWith('-') && !fields[1].startsWith('.')), line.c_str());
  }
}

// The folder names and TAGS words after the title hold at most
// kImportTagWordsMaxBytes bytes, outermost folder first, cut at the end of
// a character.
void TestBookmarkImport::folderWordsBounded_data() {
  // The lengths are worked out for a bound of 200 bytes, counted after "T - " and including the
  // spaces between words. If the constant changes, these rows have to change with it.
  QTest::addColumn<QList<QByteArray>>("folders");
  QTest::addColumn<QByteArray>("tags");
  QTest::addColumn<QByteArray>("words");  // the tag after "T - "

  const QByteArray a199(199, 'a');
  // 99 + 1 + 100 bytes make exactly 200, so nothing is cut.
  QTest::newRow("exactly the bound") << QList<QByteArray>{QByteArray(99, 'x'), QByteArray(100, 'y')}
                                     << QByteArray() << QByteArray(99, 'x') + ' ' + QByteArray(100, 'y');
  // 100 + 1 + 100 would be 201, so the last name loses one byte.
  QTest::newRow("one byte over: the last cut")
      << QList<QByteArray>{QByteArray(100, 'x'), QByteArray(100, 'y')} << QByteArray()
      << QByteArray(100, 'x') + ' ' + QByteArray(99, 'y');
  // After 199 bytes the two bytes of "é" would end at 201. The whole character goes, and the "z"
  // after it too, though one byte is free: the cut is an end and not a gap.
  QTest::newRow("a character across the bound is left out")
      << QList<QByteArray>{a199 + "\xC3\xA9z"} << QByteArray() << a199;
  // 198 + 2 is 200, so "é" fits whole and only "z" is lost.
  QTest::newRow("a character ending at the bound is kept")
      << QList<QByteArray>{QByteArray(198, 'a') + "\xC3\xA9z"} << QByteArray()
      << QByteArray(198, 'a') + "\xC3\xA9";
  // The first name fills the bound, so the space that would lead to "Inner" must not be written
  // either.
  QTest::newRow("no space left dangling")
      << QList<QByteArray>{QByteArray(200, 'x'), "Inner"} << QByteArray() << QByteArray(200, 'x');
  // 190 bytes and " news" make 195, which leaves room for a space and four letters of
  // "technology".
  QTest::newRow("TAGS words count too")
      << QList<QByteArray>{QByteArray(190, 'f')} << QByteArray("news,technology")
      << QByteArray(190, 'f') + " news tech";
  // A folder without a name must not leave two spaces in a row.
  QTest::newRow("nameless folders give no word")
      << QList<QByteArray>{"", "Work", "", "Docs"} << QByteArray() << QByteArray("Work Docs");
}

void TestBookmarkImport::folderWordsBounded() {
  QFETCH(QList<QByteArray>, folders);
  QFETCH(QByteArray, tags);
  QFETCH(QByteArray, words);
  // The outer list has no heading, so it adds no word. None of the lists is closed, which the
  // reader accepts.
  QByteArray html = "<DL><p>";
  for (const QByteArray& folder : folders) html += "<DT><H3>" + folder + "</H3><DL><p>";
  html += "<DT><A HREF=\"https://w.example/\" ADD_DATE=\"1600000000\" TAGS=\"" + tags + "\">T</A>";
  const ImportResult result = ImportBookmarkHtml(Bytes(html), LineList{}, kNow);
  QCOMPARE(Lines(result), QList<QByteArray>{Line("https://w.example/", "T - " + words)});
  // Guards the rows themselves: an expectation longer than the constant allows would be wrong.
  QVERIFY(words.size() <= qsizetype(kImportTagWordsMaxBytes));
}

// Nested folders with a link every ten levels once made every tag carry
// all the names above it: 1.7 GB of lines from a 2.8 MB file of 72,000
// (bench_transfer imports that one); 20,000 here, which made 200 MB.
void TestBookmarkImport::deepFoldersStaySmall() {
  // Levels 9, 19 and so on get a link, which makes 2000 links, the last of them below 20,000 open
  // folders.
  constexpr int kDepth = 20000;
  QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
  for (int level = 0; level < kDepth; ++level) {
    html += "<DT><H3>Folder" + QByteArray::number(level) + "</H3>\n<DL><p>\n";
    if (level % 10 == 9)
      html += "<DT><A HREF=\"https://deep.example/" + QByteArray::number(level) + "\">L</A>\n";
  }
  const ImportResult result = ImportBookmarkHtml(Bytes(html), LineList{}, kNow);
  QCOMPARE(result.added, kDepth / 10);
  // The result's own byte count includes one line end per line, hence the + 1.
  size_t bytes = 0;
  for (const std::string& line : result.lines) bytes += line.size() + 1;
  QCOMPARE(result.addedBytes, bytes);
  // The longest line has 26 bytes of address, 204 of tag, 3 for "^0^", 35 of dates, one more caret
  // and the line end, 270 together. A limit of 300 a line leaves some room, but none for tags that
  // grow with depth.
  QVERIFY2(bytes < size_t(kDepth / 10) * 300, qPrintable(QString::number(bytes)));
  // The outermost folders name it.
  QVERIFY(QByteArray::fromStdString(result.lines.back()).contains("^L - Folder0 Folder1 Folder2 "));
}

// A file is a bookmark file by its doctype or a link with an HREF; a text
// with neither gives no candidates and says so, rather than "Added 0".
void TestBookmarkImport::bookmarkMarkup_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<bool>("markup");

  QTest::newRow("doctype alone") << QByteArray("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n</DL>") << true;
  QTest::newRow("doctype in lower case") << QByteArray("<!doctype  netscape-bookmark-file-1>") << true;
  // The address is of a kind the import refuses, yet the link still shows that the text is a
  // bookmark file. An empty HREF, in the next row, does so too.
  QTest::newRow("a link without the doctype") << QByteArray("<dl><dt><a href=\"javascript:x\">J</a>") << true;
  QTest::newRow("a link with an empty HREF") << QByteArray("<A HREF=\"\">none</A>") << true;
  QTest::newRow("a page without links") << QByteArray("<html><body>hello</body></html>") << false;
  QTest::newRow("an anchor without HREF")
      << QByteArray("<a name=\"top\">Top</a> <dl><dt><h3>F</h3>") << false;
  QTest::newRow("another doctype") << QByteArray("<!DOCTYPE html><title>x</title>") << false;
  QTest::newRow("plain text") << QByteArray("7f3a0000-7f3a1000 r--p 00000000 08:01 1234 /usr/lib/x.so\n")
                              << false;
  // The fixed seed gives the same bytes on each run with the same C library, so a failure can be
  // repeated. They include zero bytes and stray "<" characters.
  QByteArray noise(1 << 20, '\0');
  std::srand(7);
  for (char& c : noise) c = static_cast<char>(std::rand() & 0xFF);
  QTest::newRow("a megabyte of random bytes") << noise << false;
}

void TestBookmarkImport::bookmarkMarkup() {
  QFETCH(QByteArray, text);
  QFETCH(bool, markup);
  QCOMPARE(ReadImportCandidates(Bytes(text), kNow).bookmarkMarkup(), markup);
}

// The reader stops keeping lines once they pass the budget, and says so.
void TestBookmarkImport::candidatesWithinBudget() {
  QByteArray links;
  for (int i = 0; i < 1000; ++i)
    links += "<DT><A HREF=\"https://b.example/" + QByteArray::number(i) + "\">B</A>\n";
  const std::string html = Bytes(Doc(links));
  // Read with the default budget first, to learn how many bytes the thousand candidates take; the
  // two reads below set theirs from it.
  const ImportCandidates all = ReadImportCandidates(html, kNow);
  QVERIFY(!all.overBudget());
  QCOMPARE(all.size(), size_t(1000));

  // A budget equal to the need is enough: the bound is inclusive.
  const ImportCandidates fits = ReadImportCandidates(html, kNow, all.bytes());
  QVERIFY(!fits.overBudget());
  QCOMPARE(fits.size(), size_t(1000));

  // With half the need the reader has to report it, and what it kept must itself lie within the
  // budget.
  const ImportCandidates over = ReadImportCandidates(html, kNow, all.bytes() / 2);
  QVERIFY(over.overBudget());
  QVERIFY(over.bytes() <= all.bytes() / 2);
  QVERIFY(over.size() < 1000);
}

void TestBookmarkImport::hugeIconIsScannedNotCopied() {
  // Three megabytes of icon data in each of two quoting styles, and a
  // megabyte of it without quotes.
  const QByteArray icon = "data:image/png;base64," + QByteArray(3 << 20, 'A');
  // The HREF stands before the icon in the first link and after it in the others, so the reader
  // has to find the end of the long value in each quoting style and go on with the attributes
  // behind it.
  const QByteArray html =
      Doc("<DT><A HREF=\"https://i1.example/\" ADD_DATE=\"1600000000\" ICON=\"" + icon +
          "\">One</A>\n<DT><A ICON='" + icon +
          "' HREF='https://i2.example/' ADD_DATE='1600000000'>Two</A>\n<DT><A ICON=" + icon.left(1 << 20) +
          " HREF=https://i3.example/ ADD_DATE=1600000000>Three</A>");
  const ImportResult result = ImportBookmarkHtml(Bytes(html), LineList{}, kNow);
  // The parentheses around the list keep the macro from taking its commas as separators of
  // arguments.
  QCOMPARE(Lines(result),
           (QList<QByteArray>{Line("https://i1.example/", "One"), Line("https://i2.example/", "Two"),
                              Line("https://i3.example/", "Three")}));
}

// Enough addresses that the table they are found in grows several times;
// each comes again in capitals after all of them, and every third is in
// the list already.
void TestBookmarkImport::repeatsFoundAmongThousands() {
  constexpr int kCount = 5000;
  QByteArray links;
  LineList existing;
  for (int i = 0; i < kCount; ++i) {
    const QByteArray address = "https://site.example/page/" + QByteArray::number(i);
    links += "<DT><A HREF=\"" + address + "\">P</A>\n";
    // An address and a tag are enough for an existing line to be found; the other fields may be
    // absent.
    if (i % 3 == 0) existing.append(Bytes(address + "^x"));
  }
  for (int i = 0; i < kCount; ++i)
    links += "<DT><A HREF=\"HTTPS://SITE.EXAMPLE/PAGE/" + QByteArray::number(i) + "\">Q</A>\n";
  const ImportResult result = ImportBookmarkHtml(Bytes(Doc(links)), existing, kNow);
  // The indexes 0, 3, up to 4998 are (5000 + 2) / 3 = 1667 addresses in the list, so 3333 are new.
  QCOMPARE(result.added, kCount - (kCount + 2) / 3);
  // Both spellings of a listed address count as already there, 2 * 1667 = 3334. The capitals of
  // the 3333 new ones count as repeated, and the three numbers add up to the 10,000 links.
  QCOMPARE(result.alreadyThere, 2 * ((kCount + 2) / 3));
  QCOMPARE(result.skipped[static_cast<size_t>(ImportSkip::RepeatedInFile)], result.added);
}

// Paths are hashed sixteen bytes a step with their last bytes apart, as
// written in the list and upper-cased in the file: an address of any length
// is found in either case, among lines read from links.txt or in FavList.
void TestBookmarkImport::foundWhateverTheLength() {
  QByteArray links;
  std::vector<std::string> lines;
  LineList existing;
  // Gives paths of 1 to 41 bytes and web addresses of 16 to 96, so each possible remainder after
  // steps of sixteen occurs several times. Length 0 is the root folder and a host that begins with
  // a full stop.
  for (int length = 0; length <= 40; ++length) {
    const QByteArray name(length, 'x');
    for (const QByteArray& path : {"/" + name, "http://" + name + ".example/" + name}) {
      links += "<DT><A HREF=\"" + (path.startsWith('/') ? "FILE://" + path.toUpper() : path.toUpper()) +
               "\">T</A>\n";
      lines.push_back(Bytes(path + "^x"));
      existing.append(lines.back());
    }
  }
  // A wide character upper-cased one way in the list and the other in the file.
  links += "<DT><A HREF=\"http://example/STRASSE-\xc3\x84\">T</A>\n";
  // The literal is split because "\x9f" directly before "e" would be read as one longer
  // hexadecimal escape.
  lines.push_back(
      "http://example/stra\xc3\x9f"
      "e-\xc3\xa4^x");
  existing.append(lines.back());
  std::string read;
  for (const std::string& line : lines) (read += line) += '\n';
  const LineList fromFile = LineList::FromFileBytes(std::string_view(read), nullptr);
  for (const ImportResult& result : {ImportBookmarkHtml(Bytes(Doc(links)), fromFile, kNow),
                                     ImportBookmarkHtml(Bytes(Doc(links)), existing, kNow)}) {
    // With 41 lengths, two addresses each and the wide one, there are 83 links and all must be
    // found, in the list read from bytes and in the appended one.
    QCOMPARE(result.added, 0);
    QCOMPARE(result.alreadyThere, static_cast<int>(lines.size()));
  }
}

// The texts are local times in the central European zone that parseDateText() sets, so 14:26:40 in
// summer is 12:26:40 UTC. Most unreadable rows keep the right length and spoil one place, so that
// no other check refuses them first.
void TestBookmarkImport::parseDateText_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<qint64>("seconds");       // -1: unreadable, -2: either of two
  QTest::addColumn<QByteArray>("readBack");  // empty: the text itself

  QTest::newRow("plain") << QByteArray("20.09.13 14:26:40") << qint64(1600000000) << QByteArray();
  QTest::newRow("winter") << QByteArray("21.01.01 01:00:00") << qint64(1609459200) << QByteArray();
  // Two-digit years from 70 to 99 belong to the 1900s and lower ones to the 2000s. 01:00 local is
  // midnight UTC, exactly one day after the epoch.
  QTest::newRow("year 70 is 1970") << QByteArray("70.01.02 01:00:00") << qint64(86400) << QByteArray();
  QTest::newRow("year 99 is 1999") << QByteArray("99.12.31 23:00:00") << qint64(946677600) << QByteArray();
  // 3124224000 is more than a signed 32-bit number holds, so the seconds must not pass through
  // one.
  QTest::newRow("year 69 is 2069") << QByteArray("69.01.01 01:00:00") << qint64(3124224000) << QByteArray();
  QTest::newRow("leap day") << QByteArray("24.02.29 12:00:00") << qint64(1709204400) << QByteArray();
  // On this day 02:30 comes twice, at 00:30 and at 01:30 UTC. Either is accepted, as both are
  // written as the same text.
  QTest::newRow("autumn's repeated hour") << QByteArray("23.10.29 02:30:00") << qint64(-2) << QByteArray();
  // Clocks go from 02:00 straight to 03:00 on this day. The text is read with the winter offset,
  // 01:30 UTC, which is written as 03:30.
  QTest::newRow("spring's skipped hour")
      << QByteArray("23.03.26 02:30:00") << qint64(1679794200) << QByteArray("23.03.26 03:30:00");
  // Refused, not carried over to 1 March as mktime would do with such fields.
  QTest::newRow("no leap day") << QByteArray("23.02.29 12:00:00") << qint64(-1) << QByteArray();
  QTest::newRow("month 13") << QByteArray("23.13.01 12:00:00") << qint64(-1) << QByteArray();
  QTest::newRow("day 0") << QByteArray("23.01.00 12:00:00") << qint64(-1) << QByteArray();
  QTest::newRow("hour 24") << QByteArray("23.01.01 24:00:00") << qint64(-1) << QByteArray();
  QTest::newRow("second 60") << QByteArray("23.01.01 23:59:60") << qint64(-1) << QByteArray();
  QTest::newRow("four-digit year") << QByteArray("2023.01.01 12:00:00") << qint64(-1) << QByteArray();
  QTest::newRow("other separators") << QByteArray("23-01-01 12:00:00") << qint64(-1) << QByteArray();
  QTest::newRow("trailing text") << QByteArray("23.01.01 12:00:00 ") << qint64(-1) << QByteArray();
  QTest::newRow("signs") << QByteArray("+3.01.01 12:00:00") << qint64(-1) << QByteArray();
  QTest::newRow("a letter in the date") << QByteArray("23.0a.01 12:00:00") << qint64(-1) << QByteArray();
  // ":" is the character right after "9", so a digit check whose upper end is off by one would let
  // it through.
  QTest::newRow("a colon for a digit") << QByteArray("23.01.01 1::00:00") << qint64(-1) << QByteArray();
  // The literal is split so that "9" does not become part of the hexadecimal escape.
  QTest::newRow("a high byte before a 9") << QByteArray(
                                                 "23.01.01 \xff"
                                                 "9:00:00")
                                          << qint64(-1) << QByteArray();
  QTest::newRow("no digit last") << QByteArray("23.01.01 12:00:0x") << qint64(-1) << QByteArray();
  QTest::newRow("T between date and time") << QByteArray("23.01.01T12:00:00") << qint64(-1) << QByteArray();
  QTest::newRow("empty") << QByteArray("") << qint64(-1) << QByteArray();
}

void TestBookmarkImport::parseDateText() {
  QFETCH(QByteArray, text);
  QFETCH(qint64, seconds);
  QFETCH(QByteArray, readBack);
  // Set here because init() has put the zone back to UTC before this row.
  SetTimeZone("CET-1CEST,M3.5.0,M10.5.0/3");
  const std::optional<std::time_t> t = ParseDateText(Bytes(text));
  if (seconds == -1) {
    QVERIFY(!t);
    return;
  }
  QVERIFY(t);
  // Left out for the -2 rows, where the comparison of texts below is the whole test.
  if (seconds >= 0) QCOMPARE(qint64(*t), seconds);
  // Whatever moment it picks, it reads back as the same text.
  QCOMPARE(QByteArray::fromStdString(DateTextOf(*t)), readBack.isEmpty() ? text : readBack);
}

// The expected text is made in the same zone as the tested one, so a row needs no times of its
// own. In these POSIX rules a minus sign means east of UTC.
void TestBookmarkImport::dateTextWriter_data() {
  QTest::addColumn<QByteArray>("zone");
  QTest::newRow("UTC") << QByteArray("UTC0");
  QTest::newRow("central Europe") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3");
  // Summer time adds half an hour here and runs from October to April, across the New Year.
  QTest::newRow("half-hour summer time") << QByteArray("<+1030>-10:30<+11>-11,M10.1.0,M4.1.0");
  QTest::newRow("quarter-hour offset") << QByteArray("<+0545>-5:45");
  // Three and a half hours behind UTC, so a local date can be the day before the UTC one.
  QTest::newRow("west of UTC, half hour") << QByteArray("NST3:30NDT,M3.2.0,M11.1.0");
  // Zone files, where the system has them: history, and leap seconds.
  QTest::newRow("London") << QByteArray("Europe/London");
  // These zones count leap seconds in the time value, so local minutes do not begin at multiples
  // of 60.
  QTest::newRow("leap seconds") << QByteArray("right/Europe/Berlin");
}

// The writer's texts are those the zone gives each moment, across a year
// of clock changes and over the decades bookmarks come from.
void TestBookmarkImport::dateTextWriter() {
  QFETCH(QByteArray, zone);
  SetTimeZone(zone.constData());
  // One writer serves all moments, so whatever it might carry from one call to the next is tested
  // as well.
  DateTextWriter writer;
  std::vector<std::time_t> moments;
  // Steps of 997 seconds, some 17 minutes, give about 31,700 moments that fall on changing minutes
  // and seconds and pass close to both clock changes.
  for (std::time_t t = 1600000000; t < 1600000000 + 366 * 86400; t += 997) moments.push_back(t);
  // Begins at 1990 and goes on to 2033 in steps of about 116 days. The first of these moments lies
  // before the last one above, so the writer also has to go back in time.
  for (std::time_t t = 631152000; t < 2000000000; t += 9999991) moments.push_back(t);
  for (const std::time_t t : moments) {
    std::string written, expected;
    writer.append(written, t);
    AppendDateText(expected, t);
    // A plain comparison for the tens of thousands of moments; the message is built for the first
    // that differs, and QFAIL then ends the row.
    if (written != expected)
      QFAIL(qPrintable(QStringLiteral("%1: %2 instead of %3")
                           .arg(qint64(t))
                           .arg(QString::fromStdString(written), QString::fromStdString(expected))));
  }
}

// Makes a main() without an application object, which these tests do not need. The moc file has to
// be included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_APPLESS_MAIN(TestBookmarkImport)
#include "tst_bookmarkimport.moc"
