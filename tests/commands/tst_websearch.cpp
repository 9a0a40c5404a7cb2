// Building a search engine's address from its settings line and the subject.

#include <QtTest>
#include <optional>
#include <string>

#include "../support/WebAddressRule.h"
#include "commands/WebSearch.h"
#include "store/LineList.h"

// Two data-driven pairs: Qt Test runs fillTemplate and address once for each row of the slot with
// the same name and "_data". The first pair checks the filling of a template alone, the second
// also the choice of the settings line that supplies it.
class TestWebSearch : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void fillTemplate_data();
  void fillTemplate();
  void address_data();
  void address();
};

namespace {
// Takes the size from the array rather than stopping at a zero byte, and decodes nothing, so UTF-8
// reaches the tested functions byte for byte.
std::string Bytes(const QByteArray& b) { return std::string(b.constData(), static_cast<size_t>(b.size())); }

}  // namespace

void TestWebSearch::fillTemplate_data() {
  QTest::addColumn<QByteArray>("searchTemplate");
  QTest::addColumn<QByteArray>("subject");
  QTest::addColumn<QByteArray>("address");

  QTest::newRow("one %s") << QByteArray("https://duckduckgo.com/?q=%s") << QByteArray("tagvane")
                          << QByteArray("https://duckduckgo.com/?q=tagvane");
  // The second placeholder stays in the address as the two characters "%s"; the engine 2 row below
  // relies on the same rule.
  QTest::newRow("only the first %s replaced") << QByteArray("https://e.org/?q=%s&oq=%s") << QByteArray("cat")
                                              << QByteArray("https://e.org/?q=cat&oq=%s");
  QTest::newRow("no %s: unchanged") << QByteArray("https://e.org/start") << QByteArray("cat")
                                    << QByteArray("https://e.org/start");
  QTest::newRow("%S is no placeholder")
      << QByteArray("https://e.org/?q=%S") << QByteArray("cat") << QByteArray("https://e.org/?q=%S");
  QTest::newRow("plus and ampersand stay the subject")
      << QByteArray("https://e.org/?q=%s") << QByteArray("C++ Tom & Jerry")
      << QByteArray("https://e.org/?q=C%2B%2B%20Tom%20%26%20Jerry");
  // Letters, "-", ".", "_" and "~" pass as they are; every other byte here becomes "%" and two
  // upper-case hex digits, the slash included: "/" gives %2F.
  QTest::newRow("unreserved kept, the rest encoded")
      << QByteArray("https://e.org/?q=%s") << QByteArray("a-b.c_d~e/f?g#h=i%j^k")
      << QByteArray("https://e.org/?q=a-b.c_d~e%2Ff%3Fg%23h%3Di%25j%5Ek");
  // Encoding goes by byte, not by character: the one letter é is the bytes C3 A9 and gives two
  // escapes.
  QTest::newRow("UTF-8 bytes encoded") << QByteArray("https://e.org/?q=%s") << QByteArray("caf\xC3\xA9")
                                       << QByteArray("https://e.org/?q=caf%C3%A9");
  // The percent sign of the subject turns into %25, so what is put in reads "%25s" and holds no
  // placeholder any more.
  QTest::newRow("a subject holding %s is not filled again")
      << QByteArray("https://e.org/?q=%s") << QByteArray("%s") << QByteArray("https://e.org/?q=%25s");
  QTest::newRow("line breaks of a clipboard subject encoded")
      << QByteArray("https://e.org/?q=%s") << QByteArray("a\r\nb") << QByteArray("https://e.org/?q=a%0D%0Ab");
  QTest::newRow("empty subject") << QByteArray("https://e.org/?q=%s") << QByteArray("")
                                 << QByteArray("https://e.org/?q=");
  // A doubled percent sign is no escape. The first "%s" in "x%%sy" starts at the second "%", so
  // "x%" stays, "z" replaces "%s" and "y" follows.
  QTest::newRow("%%s") << QByteArray("x%%sy") << QByteArray("z") << QByteArray("x%zy");
}

void TestWebSearch::fillTemplate() {
  QFETCH(QByteArray, searchTemplate);
  QFETCH(QByteArray, subject);
  QFETCH(QByteArray, address);
  QCOMPARE(FillSearchTemplate(Bytes(searchTemplate), Bytes(subject)), Bytes(address));
}

void TestWebSearch::address_data() {
  QTest::addColumn<QByteArrayList>("lines");
  QTest::addColumn<int>("engine");
  QTest::addColumn<QByteArray>("subject");
  QTest::addColumn<QByteArray>("address");  // empty: nothing is opened

  // The field after the first caret ties a line to its engine: Search-F2 belongs to engine 2. The
  // third line has a proper tag, but its first field fails the address rule.
  const QByteArrayList engines{"https://one.example/?q=%s^-settings-Search-F1",
                               "https://two.example/%s/%s^-settings-Search-F2",
                               "not an address %s^-settings-Search-F3"};
  QTest::newRow("engine 1") << engines << 1 << QByteArray("C++")
                            << QByteArray("https://one.example/?q=C%2B%2B");
  QTest::newRow("engine 2, two %s") << engines << 2 << QByteArray("a b")
                                    << QByteArray("https://two.example/a%20b/%s");
  QTest::newRow("template not an address") << engines << 3 << QByteArray("x") << QByteArray();
  QTest::newRow("no settings line") << engines << 4 << QByteArray("x") << QByteArray();
  // A caret separates the fields of a settings line, yet one in the subject must not cut anything
  // off: it arrives as %5E.
  QTest::newRow("a caret in the subject is searched for")
      << engines << 1 << QByteArray("x^2") << QByteArray("https://one.example/?q=x%5E2");
  // Two lines of one engine: the later date accessed wins, as for every
  // setting, wherever the lines stand (the sort order moves them).
  const QByteArray older = "https://old.example/?q=%s^-settings-Search-F1^0^23.01.01 10:00:00^23.01.01 10:00:00";
  // Both lines have the same fourth field; only the fifth differs, 23.01.01 against 23.02.01, so
  // it alone can decide. The tag is in other letter case on purpose, and ftp passes the address
  // rule as https does.
  const QByteArray newer = "ftp://new.example/%s^-SETTINGS-search-f1^0^23.01.01 10:00:00^23.02.01 10:00:00";
  QTest::newRow("tag ignores case, the later line wins")
      << QByteArrayList{older, newer} << 1 << QByteArray("y") << QByteArray("ftp://new.example/y");
  QTest::newRow("the later line wins standing first")
      << QByteArrayList{newer, older} << 1 << QByteArray("y") << QByteArray("ftp://new.example/y");
  // Here the second field lacks the "-settings-" prefix, so the line is an ordinary bookmark
  // although its address holds "%s".
  QTest::newRow("a bookmark's path is no template")
      << QByteArrayList{"https://e.org/?q=%s^Search-F1"} << 1 << QByteArray("y") << QByteArray();
  QTest::newRow("engine out of range") << engines << 5 << QByteArray("x") << QByteArray();
}

void TestWebSearch::address() {
  QFETCH(QByteArrayList, lines);
  QFETCH(int, engine);
  QFETCH(QByteArray, subject);
  QFETCH(QByteArray, address);

  LineList FavList;
  // The lines go in by the order of the row, which is what makes the two rows with older and newer
  // swapped differ.
  for (const QByteArray& line : lines) FavList.append(Bytes(line));
  const std::optional<std::string> result =
      WebSearchAddress(FavList, engine, Bytes(subject), IsWebAddressRule);
  // An empty column stands for no result at all. A result holding an empty string would differ
  // from nullopt and fail.
  if (address.isEmpty())
    QCOMPARE(result, std::nullopt);
  else
    QCOMPARE(result, std::optional<std::string>(Bytes(address)));
}

QTEST_APPLESS_MAIN(TestWebSearch)
#include "tst_websearch.moc"
