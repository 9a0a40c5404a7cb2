// A page's title from its first bytes: where the title is, its charset,
// references, white space, and the cut.

#include <QtTest>
#include <string>

#include "links/PageTitle.h"

namespace {
// Feeds the first bytes of made-up pages, with a Content-Type, to PageTitleOf and compares the
// UTF-8 title that comes back. One table covers finding and cleaning the title, the other the
// choice of charset; the last two cases call the helpers for the cut, the end tag and the declared
// charset directly. The tables hold QByteArray and the functions take std::string, so the two
// converters stand between them; both keep zero bytes, which the UTF-16 page needs.
QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }
std::string Std(const QByteArray& bytes) { return bytes.toStdString(); }
}  // namespace

class TestPageTitle : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void title_data();
  void title();
  void charsets_data();
  void charsets();
  void cutKeepsWholeCharacters();
  void titleEnd();
};

void TestPageTitle::title_data() {
  QTest::addColumn<QByteArray>("head");
  QTest::addColumn<QByteArray>("contentType");
  QTest::addColumn<QByteArray>("title");

  const QByteArray html = "text/html; charset=utf-8";
  QTest::newRow("plain") << QByteArray("<html><head><title>Hello</title></head>") << html
                         << QByteArray("Hello");
  // A page without a title and one with only spaces in it give the same result, an empty string.
  QTest::newRow("no title") << QByteArray("<html><head></head><body>x</body>") << html << QByteArray();
  QTest::newRow("empty title") << QByteArray("<title>  </title>") << html << QByteArray();
  QTest::newRow("any case, attributes")
      << QByteArray("<TITLE lang=\"en\">Big</TiTlE>") << html << QByteArray("Big");
  // The name has to end after "title", so titles is another element and is passed over.
  QTest::newRow("not a title element")
      << QByteArray("<titles>x</titles><title>Real</title>") << html << QByteArray("Real");
  QTest::newRow("commented out") << QByteArray("<!-- <title>Old</title> --><title>New</title>") << html
                                 << QByteArray("New");
  // Without an end tag there is no telling how much is missing, so no part of the title is given.
  QTest::newRow("no end in the bytes read")
      << QByteArray("<title>Cut off by the limit") << html << QByteArray();
  // Decimal, hexadecimal and named references are decoded. An unknown name stays as written, &#0;
  // becomes the replacement character U+FFFD, and &nbsp; ends as a plain space.
  QTest::newRow("references")
      << QByteArray(
             "<title>Fish &amp; Chips &lt;3 &#233;t&#xE9; &ndash; caf&eacute;&nbsp;bar "
             "&bogus; &#0;</title>")
      << html
      << QByteArray(
             "Fish & Chips <3 \xC3\xA9t\xC3\xA9 \xE2\x80\x93 caf\xC3\xA9 bar &bogus; "
             "\xEF\xBF\xBD");
  // The bytes C2 A0 are a no-break space in UTF-8, which is folded like the others.
  QTest::newRow("white space folded") << QByteArray("<title>\n  Line one\r\n\tline\xC2\xA0two  </title>")
                                      << html << QByteArray("Line one line two");
  // A caret parts the fields of a line in links.txt, so none may be left in a title. The literal
  // is split because a hex escape takes in every hex digit after it: \x01c would be one character.
  QTest::newRow("carets and controls made spaces") << QByteArray(
                                                          "<title>a^b\x01"
                                                          "c\x7F"
                                                          "d^^e</title>")
                                                   << html << QByteArray("a b c d e");
  // Cleaning has to come after decoding: &#94; is a caret and &#10; a line feed, and both would
  // slip through if the raw text were cleaned first.
  QTest::newRow("a reference to a caret or a line break")
      << QByteArray("<title>a&#94;b&#10;c&#x2028;d</title>") << html << QByteArray("a b c d");
  // The dash is kept, since cleaning does not guard against settings tags; the prefix that
  // TitleTag adds does.
  QTest::newRow("a leading dash stays inside")
      << QByteArray("<title>-settings-Font-Size</title>") << html << QByteArray("-settings-Font-Size");
  QTest::newRow("no content type") << QByteArray("<title>x</title>") << QByteArray("") << QByteArray("x");
}

void TestPageTitle::title() {
  QFETCH(QByteArray, head);
  QFETCH(QByteArray, contentType);
  QFETCH(QByteArray, title);
  QCOMPARE(Bytes(PageTitleOf(Std(head), Std(contentType))), title);
}

void TestPageTitle::charsets_data() {
  QTest::addColumn<QByteArray>("head");
  QTest::addColumn<QByteArray>("contentType");
  QTest::addColumn<QByteArray>("title");

  // Most rows spell this same title in different bytes, so they differ only in how the charset is
  // found.
  const QByteArray cafe = "Caf\xC3\xA9 \xE2\x82\xAC";  // "Café €"
  QTest::newRow("UTF-8 by header") << QByteArray("<title>Caf\xC3\xA9 \xE2\x82\xAC</title>")
                                   << QByteArray("text/html; charset=UTF-8") << cafe;
  // Byte 80 is a control character in ISO-8859-1 but the euro sign in Windows-1252, so the
  // expected € shows which table was used.
  QTest::newRow("ISO-8859-1 by header, read as Windows-1252")
      << QByteArray("<title>Caf\xE9 \x80</title>") << QByteArray("text/html; charset=ISO-8859-1") << cafe;
  QTest::newRow("quoted header charset")
      << QByteArray("<title>Caf\xE9 \x80</title>") << QByteArray("text/html; charset=\"latin1\"") << cafe;
  QTest::newRow("ISO-8859-1 by meta") << QByteArray("<meta charset='iso-8859-1'><title>Caf\xE9 \x80</title>")
                                      << QByteArray("text/html") << cafe;
  QTest::newRow("meta http-equiv, Cyrillic")
      << QByteArray(
             "<meta http-equiv=\"content-type\" content=\"text/html; charset=windows-1251\">"
             "<title>\xCF\xF0\xE8\xE2\xE5\xF2</title>")
      << QByteArray("text/html") << QByteArray("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
  // Read by its meta tag, each UTF-8 byte would become a character of its own; the right title
  // shows that the header won.
  QTest::newRow("header beats meta")
      << QByteArray("<meta charset=\"iso-8859-1\"><title>Caf\xC3\xA9 \xE2\x82\xAC</title>")
      << QByteArray("text/html; charset=utf-8") << cafe;
  // Here the header is the one that is wrong, which puts the mark first, then the header, then the
  // meta tag.
  QTest::newRow("byte-order mark beats header")
      << QByteArray("\xEF\xBB\xBF<title>Caf\xC3\xA9 \xE2\x82\xAC</title>")
      << QByteArray("text/html; charset=iso-8859-1") << cafe;
  // The length is given because the literal is full of zero bytes and would otherwise end at the
  // first: 2 bytes of mark and 21 characters of 2 bytes make 44.
  QTest::newRow("UTF-16 by its byte-order mark")
      << QByteArray("\xFF\xFE<\0t\0i\0t\0l\0e\0>\0W\0i\0d\0e\0 \0\xE9\0<\0/\0t\0i\0t\0l\0e\0>\0", 44)
      << QByteArray("text/html") << QByteArray("Wide \xC3\xA9");
  // A meta tag that can be read as ASCII cannot stand in a UTF-16 page, so its claim is dropped
  // and the bytes are read as UTF-8.
  QTest::newRow("meta saying UTF-16 in ASCII markup")
      << QByteArray("<meta charset=utf-16><title>Caf\xC3\xA9 \xE2\x82\xAC</title>") << QByteArray("text/html")
      << cafe;
  QTest::newRow("undeclared UTF-8") << QByteArray("<title>Caf\xC3\xA9 \xE2\x82\xAC</title>")
                                    << QByteArray("text/html") << cafe;
  // E9 followed by a space is not valid UTF-8, so with nothing declared the bytes are read as
  // Windows-1252.
  QTest::newRow("undeclared bytes that are no UTF-8")
      << QByteArray("<title>Caf\xE9 \x80</title>") << QByteArray("text/html") << cafe;
  // A declared UTF-8 is held to: the bad byte becomes U+FFFD, where the undeclared page above
  // switches to Windows-1252.
  QTest::newRow("declared UTF-8 with a bad byte")
      << QByteArray("<title>Caf\xE9</title>") << QByteArray("text/html; charset=utf-8")
      << QByteArray("Caf\xEF\xBF\xBD");
  // A label nobody knows does not cost the title; E9 still comes out as é.
  QTest::newRow("unknown label") << QByteArray("<title>Caf\xE9</title>")
                                 << QByteArray("text/html; charset=x-no-such-thing")
                                 << QByteArray("Caf\xC3\xA9");
}

void TestPageTitle::charsets() {
  QFETCH(QByteArray, head);
  QFETCH(QByteArray, contentType);
  QFETCH(QByteArray, title);
  QCOMPARE(Bytes(PageTitleOf(Std(head), Std(contentType))), title);
}

void TestPageTitle::cutKeepsWholeCharacters() {
  // 148 ASCII bytes, then "é" as e and a combining accent (3 bytes): the
  // cut would split the letter from its accent, so the letter goes too.
  const std::string start(148, 'a');
  // The e alone would end at byte 149 and fit, but its accent takes bytes 150 and 151, so keeping
  // the e would change the letter.
  std::string title = CleanTitle(start + "e\xCC\x81 more words after the cut");
  QCOMPARE(title, start);
  // Ending in a space: no space at the end.
  title = CleanTitle(std::string(149, 'b') + " cdef");
  QCOMPARE(title, std::string(149, 'b'));
  // Exactly the limit stays whole.
  QCOMPARE(CleanTitle(std::string(kTitleMaxBytes, 'c')).size(), kTitleMaxBytes);
  // Three-byte characters: 50 fit, the 51st does not.
  std::string wide;
  // Makes 180 bytes, of which 150 are kept.
  for (int i = 0; i < 60; ++i) wide += "\xE2\x82\xAC";
  QCOMPARE(CleanTitle(wide).size(), size_t{150});
}

void TestPageTitle::titleEnd() {
  // The position is that of the end tag's first character: "<title>x" is 8 bytes long. The tag
  // matches in any case.
  QCOMPARE(FindTitleEnd("<title>x</TITLE>"), size_t{8});
  // Half an end tag does not count, so a page that arrives in pieces has to be searched again when
  // more is in.
  QCOMPARE(FindTitleEnd("<title>x</titl"), std::string::npos);
  // The search starts one byte past the end tag's first character and misses it; a caller that
  // resumes has to step back far enough.
  QCOMPARE(FindTitleEnd("<title>x</title>", 9), std::string::npos);
  QVERIFY(IsHtmlContentType("text/html; charset=utf-8"));
  QVERIFY(IsHtmlContentType("Application/XHTML+XML"));
  // A missing type is taken as HTML, so such a page still gets its title.
  QVERIFY(IsHtmlContentType(""));
  QVERIFY(!IsHtmlContentType("application/pdf"));
  QVERIFY(!IsHtmlContentType("text/plain"));
  // Spaces round the sign, quotes and a later parameter are all dropped, and the label comes back
  // in lower case.
  QCOMPARE(CharsetOfContentType("text/html;charset = 'KOI8-R' ; x=1"), std::string("koi8-r"));
  QCOMPARE(CharsetOfContentType("text/html"), std::string());
  // The first meta tag only mentions a charset in the content of some other name, so it is passed
  // over for the one that declares it.
  QCOMPARE(DeclaredCharset("<meta name=x content=\"charset=no\"><META CHARSET=Shift_JIS>"),
           std::string("shift_jis"));
}

QTEST_APPLESS_MAIN(TestPageTitle)
#include "tst_pagetitle.moc"
