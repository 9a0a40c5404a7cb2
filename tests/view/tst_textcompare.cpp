/*
 * Pins down the text order used for sorting and the caseless search for one text inside another.
 * The order is checked through two routes, a direct comparison and a comparison of sort keys, and
 * both must give the sign written in the table. The search is checked on texts that have first
 * been put in upper case, the form in which it receives them here. Both tables hold raw UTF-8
 * bytes, since the order folds ASCII letters only while the search also folds letters beyond
 * ASCII.
 */
#include <QtTest>
#include <string>

#include "store/TextCase.h"
#include "view/TextCompare.h"

class TestTextCompare : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void compareOrder_data();
  void compareOrder();
  void containsNoCase_data();
  void containsNoCase();
};

namespace {
// Reduces a comparison result to -1, 0 or 1, since only its sign matters: 5 gives 1 - 0 = 1 and -3
// gives 0 - 1 = -1.
int Sign(int v) { return (v > 0) - (v < 0); }
}  // namespace

void TestTextCompare::compareOrder_data() {
  QTest::addColumn<QByteArray>("a");
  QTest::addColumn<QByteArray>("b");
  QTest::addColumn<int>("sign");

  QTest::newRow("underscore after upper Zebra") << QByteArray("_notes") << QByteArray("Zebra") << 1;
  // The underscore (0x5F) lies between "Z" (0x5A) and "z" (0x7A). It comes after both only if
  // letters are folded to upper case; folding to lower case would put it before them. The bracket
  // and backquote rows depend on the same choice.
  QTest::newRow("underscore after lower zebra") << QByteArray("_notes") << QByteArray("zebra") << 1;
  QTest::newRow("prefix first") << QByteArray("abc") << QByteArray("abcd") << -1;
  QTest::newRow("longer after prefix") << QByteArray("abcd") << QByteArray("abc") << 1;
  QTest::newRow("case folds") << QByteArray("B") << QByteArray("b") << 0;
  QTest::newRow("case folds in words") << QByteArray("Hello World") << QByteArray("hELLO wORLD") << 0;
  // The first byte, 0xC3, must count as unsigned; as a signed char it would be negative and sort
  // before "z".
  QTest::newRow("e-acute after z") << QByteArray("\xC3\xA9") << QByteArray("z") << 1;
  QTest::newRow("e-acute after Z") << QByteArray("\xC3\xA9") << QByteArray("Z") << 1;
  // Both letters start with 0xC3, so the second bytes decide: 0xA9 is above 0x89. If case were
  // folded here, the result would be 0.
  QTest::newRow("e-acute not folded") << QByteArray("\xC3\xA9") << QByteArray("\xC3\x89") << 1;
  QTest::newRow("digit before letter") << QByteArray("9") << QByteArray("a") << -1;
  QTest::newRow("bracket after Z") << QByteArray("[") << QByteArray("Z") << 1;
  QTest::newRow("bracket after z") << QByteArray("[") << QByteArray("z") << 1;
  QTest::newRow("backquote after z") << QByteArray("`") << QByteArray("z") << 1;
  QTest::newRow("brace after z") << QByteArray("{") << QByteArray("z") << 1;
  QTest::newRow("empty first") << QByteArray("") << QByteArray("a") << -1;
  QTest::newRow("both empty") << QByteArray("") << QByteArray("") << 0;
}

// CompareTextAscii and the byte order of AsciiSortKey must agree, since the
// sorts use the keys.
void TestTextCompare::compareOrder() {
  QFETCH(QByteArray, a);
  QFETCH(QByteArray, b);
  QFETCH(int, sign);
  const std::string_view av(a.constData(), static_cast<size_t>(a.size()));
  const std::string_view bv(b.constData(), static_cast<size_t>(b.size()));

  QCOMPARE(Sign(CompareTextAscii(av, bv)), sign);
  // Swapping the arguments must flip the sign, so each row also tests the opposite order, and a 0
  // must stay 0.
  QCOMPARE(Sign(CompareTextAscii(bv, av)), -sign);
  QCOMPARE(Sign(AsciiSortKey(av).compare(AsciiSortKey(bv))), sign);
}

void TestTextCompare::containsNoCase_data() {
  QTest::addColumn<QByteArray>("haystack");
  QTest::addColumn<QByteArray>("needle");
  QTest::addColumn<bool>("contained");

  QTest::newRow("other case") << QByteArray("https://Example.org^News") << QByteArray("example.ORG") << true;
  // Carets are ordinary characters to the search, so a match may run across the fields of a line.
  QTest::newRow("across carets") << QByteArray("a^news^3") << QByteArray("s^3") << true;
  QTest::newRow("two words one space") << QByteArray("a  b") << QByteArray("a b") << false;
  QTest::newRow("absent") << QByteArray("http://x.org") << QByteArray("https://") << false;
  // The literal is split because a hex escape takes in every hex digit that follows, and the "e"
  // would become part of it. The sharp s turns into "SS" in upper case, which makes the text equal
  // to the needle.
  QTest::newRow("unicode case") << QByteArray(
                                       "Stra\xC3\x9F"
                                       "e")
                                << QByteArray("STRASSE") << true;
  // An empty needle is found nowhere, unlike with std::string::find, which would report position
  // 0.
  QTest::newRow("empty needle") << QByteArray("anything") << QByteArray("") << false;
  QTest::newRow("empty both") << QByteArray("") << QByteArray("") << false;
  QTest::newRow("needle longer") << QByteArray("ab") << QByteArray("abc") << false;
}

void TestTextCompare::containsNoCase() {
  QFETCH(QByteArray, haystack);
  QFETCH(QByteArray, needle);
  QFETCH(bool, contained);
  // Both texts are put in upper case before the call, so the row shows what the two functions do
  // together.
  const std::string h =
      ToUpperUtf8(std::string_view(haystack.constData(), static_cast<size_t>(haystack.size())));
  const std::string n = ToUpperUtf8(std::string_view(needle.constData(), static_cast<size_t>(needle.size())));
  QCOMPARE(ContainsNoCase(h, n), contained);
}

QTEST_APPLESS_MAIN(TestTextCompare)
#include "tst_textcompare.moc"
