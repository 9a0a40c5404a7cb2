/*
 * Tests how the list of lines is sorted, searched and captioned. A line is one text with fields
 * split by carets: path, tag, count, date added and date of the last visit. Most tests build a
 * small LineList from byte arrays, run one function and compare the texts, while a few compare
 * line identities to show that sorting and filtering keep the same lines. Sorting draws on a
 * random generator for lines that tie, so its tests fix the seeds and compare groups of equal
 * lines instead of single rows. The remaining tests cover decisions made from the search text
 * alone, the row of the downloads folder and the captions.
 */
#include <QtTest>
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "store/LineList.h"
#include "view/TextCompare.h"
#include "view/ViewBuild.h"

// Lets the enum be a column type in the test table. It has to stand outside any namespace and
// before the first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(SearchPlan::Kind)

class TestViewBuild : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void sortOrders_data();
  void sortOrders();
  void sortKeepsLinesAndRejectsUnknownKey();
  void sortAgreesWithCompareTextAscii();
  void equalDatesShuffle();

  void planSearch_data();
  void planSearch();
  void filterLines_data();
  void filterLines();
  void filterSharesLines();

  void refreshIsHeld_data();
  void refreshIsHeld();
  void trimLeadingControl_data();
  void trimLeadingControl();
  void findDownloadsRow_data();
  void findDownloadsRow();
  void headerCaptions_data();
  void headerCaptions();
  void itemsFoundCaption();
};

namespace {

// The length is passed explicitly, so a zero byte inside the text would not cut it short.
std::string Bytes(const QByteArray& b) { return std::string(b.constData(), static_cast<size_t>(b.size())); }

// Row i of the list is entry i of the input, which the tests on row numbers rely on.
LineList MakeList(const QByteArrayList& lines) {
  LineList list;
  for (const QByteArray& line : lines) list.append(Bytes(line));
  return list;
}

std::vector<std::string> Texts(const LineList& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.count(); ++i) texts.emplace_back(list[i]);
  return texts;
}

// Lines joined by "|" are equal under the sort and may come in any order.
std::vector<std::multiset<std::string>> Groups(const QByteArrayList& expected) {
  // A multiset forgets the order inside a group but keeps repeated lines, so its size is also the
  // number of rows the group takes up.
  std::vector<std::multiset<std::string>> groups;
  for (const QByteArray& group : expected) {
    std::multiset<std::string> members;
    // "B^a|b^c" becomes one group of two lines. A test line therefore can't contain "|" itself.
    for (const QByteArray& line : group.split('|')) members.insert(Bytes(line));
    groups.push_back(members);
  }
  return groups;
}

}  // namespace

void TestViewBuild::sortOrders_data() {
  QTest::addColumn<QByteArray>("sortBy");
  QTest::addColumn<QByteArrayList>("lines");
  QTest::addColumn<QByteArrayList>("expected");

  // The tag does not break a tie: "B^a" and "b^c" have equal paths once case is folded and may
  // come in either order.
  QTest::newRow("path: letters fold, brackets and underscore last, UTF-8 raw")
      << QByteArray("path") << QByteArrayList{"_notes^a", "zebra^a",  "\xC3\xA9t\xC3\xA9^a",
                                              "abcd^a",   "Zebra^b",  "[x]^a",
                                              "abc^a",    "9lives^a", "B^a",
                                              "b^c"}
      << QByteArrayList{"9lives^a",        "abc^a", "abcd^a",   "B^a|b^c",
                        "Zebra^b|zebra^a", "[x]^a", "_notes^a", "\xC3\xA9t\xC3\xA9^a"};
  // The key is the tag with the path joined on and nothing between them. "bc^a" gives "a" + "bc"
  // and "c^ab" gives "ab" + "c", both "abc", so the two lines tie. "a^b" gives "ba" and comes
  // after "z^a" with "az".
  QTest::newRow("tag: tag directly followed by path")
      << QByteArray("tag") << QByteArrayList{"a^b", "c^ab", "z^a", "bc^a", "a^_x", "A^"}
      << QByteArrayList{"A^", "bc^a|c^ab", "z^a", "a^b", "a^_x"};
  // A count must be a plain number that fits in int. A leading space, trailing letters, an empty
  // field and 99999999999 all count as 0, while "+7" is read as 7. The line with -3 therefore
  // comes last, below the zeros.
  QTest::newRow("count: highest first, not a number is 0")
      << QByteArray("count")
      << QByteArrayList{"c^t^x",           "a^t^10",         "d^t^-3", "b^t^9",  "e^t^",
                        "f^t^99999999999", "g^t^2147483647", "h^t^+7", "i^t^ 5", "j^t^5x"}
      << QByteArrayList{
             "g^t^2147483647", "a^t^10", "b^t^9", "h^t^+7", "c^t^x|e^t^|f^t^99999999999|i^t^ 5|j^t^5x",
             "d^t^-3"};
  // A line with an empty date, or with no date field at all, lands between 20.01.02 and 19.12.31;
  // its order among the lines of 20.01.01 is left open. The 99.01.01 in the first line is the last
  // visit and must not lift that line to the top.
  QTest::newRow("datea: newest first, empty date among 20.01.01")
      << QByteArray("datea")
      << QByteArrayList{"a^t^0^19.12.31 23:59:59^99.01.01 00:00:00",
                        "b^t^0^^",
                        "c^t^0^23.04.01 10:00:00^",
                        "d^t^0^20.01.01 12:00:00",
                        "e^t^0^20.01.02 00:00:00",
                        "f",
                        "g^t^0^23.04.01 09:59:59"}
      << QByteArrayList{"c^t^0^23.04.01 10:00:00^", "g^t^0^23.04.01 09:59:59", "e^t^0^20.01.02 00:00:00",
                        "b^t^0^^|d^t^0^20.01.01 12:00:00|f", "a^t^0^19.12.31 23:59:59^99.01.01 00:00:00"};
  // What follows the added date has no influence: the lines b, c and g share one second and tie,
  // although c ends in a caret and g has two more fields. The zero date is accepted and sorts
  // lowest.
  QTest::newRow("datea: every date in the written form, one number per line")
      << QByteArray("datea")
      << QByteArrayList{"a^t^0^19.12.31 23:59:59^99.01.01 00:00:00", "b^t^0^23.04.01 10:00:00",
                        "c^t^0^23.04.01 10:00:00^",                  "d^t^0^23.04.01 09:59:59",
                        "e^t^0^99.12.31 00:00:00",                   "f^t^0^00.00.00 00:00:00",
                        "g^t^0^23.04.01 10:00:00^x^y"}
      << QByteArrayList{"e^t^0^99.12.31 00:00:00",
                        "b^t^0^23.04.01 10:00:00|c^t^0^23.04.01 10:00:00^|g^t^0^23.04.01 10:00:00^x^y",
                        "d^t^0^23.04.01 09:59:59", "a^t^0^19.12.31 23:59:59^99.01.01 00:00:00",
                        "f^t^0^00.00.00 00:00:00"};
  // The hour "9" has a single digit, so the dates are compared as text, and "9" stands above "10"
  // because "9" is greater than "1". Larger text comes first, yet when one date is the beginning
  // of another the shorter comes first, which puts the line with the trailing space last.
  QTest::newRow("datea: one date in another form sorts every line as text")
      << QByteArray("datea")
      << QByteArrayList{"a^t^0^23.04.01 10:00:00", "b^t^0^23.04.01 9:00:00", "c^t^0^23.04.01 10:00:01",
                        "d^t^0^23.04.01 10:00:00 "}
      << QByteArrayList{"b^t^0^23.04.01 9:00:00", "c^t^0^23.04.01 10:00:01", "a^t^0^23.04.01 10:00:00",
                        "d^t^0^23.04.01 10:00:00 "};
  // The added dates must be ignored: a has 99.01.01 there but sorts by its visit on 21.06.01 at
  // 08:00:00, one second behind d. The line without a visit ends up last.
  QTest::newRow("datem: by the last visit")
      << QByteArray("datem")
      << QByteArrayList{"a^t^0^99.01.01 00:00:00^21.06.01 08:00:00", "b^t^0^^23.01.01 00:00:00", "c^t^0^^",
                        "d^t^0^^21.06.01 08:00:01"}
      << QByteArrayList{"b^t^0^^23.01.01 00:00:00", "d^t^0^^21.06.01 08:00:01",
                        "a^t^0^99.01.01 00:00:00^21.06.01 08:00:00", "c^t^0^^"};
}

void TestViewBuild::sortOrders() {
  QFETCH(QByteArray, sortBy);
  QFETCH(QByteArrayList, lines);
  QFETCH(QByteArrayList, expected);

  // Ties are put in random order, so several seeds are tried to show that the order between groups
  // does not depend on the draw.
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    LineList list = MakeList(lines);
    std::mt19937 random(seed);
    QVERIFY(SortFavList(list, Bytes(sortBy), random));
    const std::vector<std::string> got = Texts(list);
    // The first row of the current group. In the path case three single lines fill rows 0 to 2,
    // the pair "B^a|b^c" takes rows 3 and 4, and the next group starts at 5.
    size_t at = 0;
    for (const auto& group : Groups(expected)) {
      // Must come before the range below is formed, since that would otherwise run past the end of
      // the vector.
      QVERIFY2(at + group.size() <= got.size(), "fewer lines than expected");
      const std::multiset<std::string> members(got.begin() + static_cast<long>(at),
                                               got.begin() + static_cast<long>(at + group.size()));
      QVERIFY2(members == group, (*group.begin() + " not at row " + std::to_string(at)).c_str());
      at += group.size();
    }
    // The loop checks the rows it expects; this catches surplus rows after the last group.
    QCOMPARE(at, got.size());
  }
}

void TestViewBuild::sortKeepsLinesAndRejectsUnknownKey() {
  LineList list = MakeList({"b^t^1", "a^t^2", "c^t^3"});
  // The id of "a^t^2", taken before sorting so that the line can be recognised after it has moved
  // to row 0.
  const LineId a = list.ids()[1];
  std::mt19937 random(7);

  // An unknown key returns false and leaves the first row in place. Key names are case sensitive,
  // so "Path" is as unknown as an empty one.
  QVERIFY(!SortFavList(list, "", random));
  QVERIFY(!SortFavList(list, "Path", random));
  QCOMPARE(list[0], std::string("b^t^1"));

  QVERIFY(SortFavList(list, "path", random));
  QCOMPARE(list.ids()[0], a);  // moved, not copied
}

// Many lines sharing long beginnings and differing in length, case, bytes
// outside ASCII and zero bytes: the sorted list is in CompareTextAscii order.
void TestViewBuild::sortAgreesWithCompareTextAscii() {
  // The second and third entries differ in case alone, so paths built on them are equal for their
  // whole beginning, and the order is decided far into the text.
  const std::string prefixes[] = {"", "https://www.youtube.com/watch?v=", "HTTPS://WWW.YOUTUBE.COM/WATCH?V=",
                                  "https://www.youtube.com/watch?v=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                                  std::string(300, 'n')};
  // The zero byte is built with a count, because a string made from the literal "\0" would be
  // empty.
  const std::string pieces[] = {"a", "A", "b", "_", "z", "\xC3\xA9", std::string(1, '\0'), "0"};
  std::mt19937 make(99);
  LineList list;
  for (int i = 0; i < 3000; ++i) {
    // The 5 here and the 8 below are the sizes of the two arrays and must change with them.
    std::string path = prefixes[make() % 5];
    const int length = static_cast<int>(make() % 40);
    for (int k = 0; k < length; ++k) path += pieces[make() % 8];
    std::string tag;
    for (int k = static_cast<int>(make() % 3); k > 0; --k) tag += pieces[make() % 8];
    // No prefix or piece contains a caret, so the first caret in a line is the one added here and
    // splits path from tag.
    list.append(path + "^" + tag);
  }
  const auto path = [](std::string_view line) { return line.substr(0, line.find('^')); };
  // Rebuilds the key of the tag sort. It returns a new string because tag plus path does not occur
  // as one stretch of the line, while the lambda above can return a view into it.
  const auto tagThenPath = [&](std::string_view line) {
    return std::string(line.substr(line.find('^') + 1)) + std::string(path(line));
  };

  std::mt19937 random(1);
  QVERIFY(SortFavList(list, "path", random));
  // Comparing neighbours is enough, as the order carries over from pair to pair. Equal keys are
  // allowed, hence <= 0.
  for (int i = 0; i + 1 < list.count(); ++i)
    QVERIFY2(CompareTextAscii(path(list[i]), path(list[i + 1])) <= 0, std::to_string(i).c_str());
  // Sorts the list already ordered by path, so this also shows that an earlier sort does not
  // disturb the next one.
  QVERIFY(SortFavList(list, "tag", random));
  for (int i = 0; i + 1 < list.count(); ++i)
    QVERIFY2(CompareTextAscii(tagThenPath(list[i]), tagThenPath(list[i + 1])) <= 0,
             std::to_string(i).c_str());
  QCOMPARE(list.count(), 3000);
}

// Lines of the same second come out in a new order at each sort.
void TestViewBuild::equalDatesShuffle() {
  // Eight lines share the same second in both date fields, so one list serves for both date keys.
  // The ninth is a day newer.
  QByteArrayList lines;
  for (int i = 0; i < 8; ++i)
    lines << QByteArray("https://site.org/") + QByteArray::number(i) +
                 "^t^0^23.04.01 10:00:00^23.04.01 10:00:00";
  lines << "newer^t^0^23.04.02 00:00:00^23.04.02 00:00:00";

  for (const char* sortBy : {"datea", "datem"}) {
    LineList list = MakeList(lines);
    // Created once for each key and used on through the runs; seeding it again in every run would
    // repeat the same draws.
    std::mt19937 random(42);
    std::set<std::vector<std::string>> orders;
    for (int run = 0; run < 6; ++run) {
      QVERIFY(SortFavList(list, sortBy, random));
      // Shuffling must stay inside the tie, so the newer line keeps row 0 in every run.
      QCOMPARE(list[0], std::string("newer^t^0^23.04.02 00:00:00^23.04.02 00:00:00"));
      orders.insert(Texts(list));
    }
    // Eight lines have 40320 orders, but a repeat among six runs is still possible, so the test
    // asks for just more than one.
    QVERIFY2(orders.size() > 1, sortBy);
  }
}

void TestViewBuild::planSearch_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<int>("favCount");
  QTest::addColumn<SearchPlan::Kind>("kind");
  QTest::addColumn<QByteArray>("planText");

  using K = SearchPlan::Kind;
  QTest::newRow("empty") << QByteArray("") << 6 << K::NormalView << QByteArray("https://");
  QTest::newRow("placeholder") << QByteArray("Search") << 6 << K::NormalView << QByteArray("https://");
  // The limit on small lists applies to typed text; an empty field gives the normal view even with
  // two lines.
  QTest::newRow("empty, small list") << QByteArray("") << 2 << K::NormalView << QByteArray("https://");
  // The shortest text is measured in bytes, not letters: "a" is one byte and changes nothing,
  // while the single letter in the next row has two and filters.
  QTest::newRow("one ASCII byte") << QByteArray("a") << 6 << K::Unchanged << QByteArray("");
  QTest::newRow("one letter, two bytes")
      << QByteArray("\xC3\xA9") << 6 << K::Filter << QByteArray("\xC3\xA9");
  // Searching starts at six lines: with five the view stays as it is.
  QTest::newRow("five lines") << QByteArray("news") << 5 << K::Unchanged << QByteArray("");
  QTest::newRow("six lines") << QByteArray("news") << 6 << K::Filter << QByteArray("news");
  // The ending "-f" asks for a file search and is cut off, so "news-f" leaves "news". A space
  // before it stays, and "-F" is ordinary text to filter by.
  QTest::newRow("file search") << QByteArray("news-f") << 6 << K::FindFiles << QByteArray("news");
  QTest::newRow("file search keeps space")
      << QByteArray("news -f") << 6 << K::FindFiles << QByteArray("news ");
  QTest::newRow("upper F") << QByteArray("news-F") << 6 << K::Filter << QByteArray("news-F");
  QTest::newRow("other suffix") << QByteArray("news-x") << 6 << K::Filter << QByteArray("news-x");
  QTest::newRow("file search, small list") << QByteArray("news-f") << 5 << K::Unchanged << QByteArray("");
  QTest::newRow("leading space kept") << QByteArray(" news") << 6 << K::Filter << QByteArray(" news");
}

void TestViewBuild::planSearch() {
  QFETCH(QByteArray, text);
  QFETCH(int, favCount);
  QFETCH(SearchPlan::Kind, kind);
  QFETCH(QByteArray, planText);

  const SearchPlan plan = PlanSearch(Bytes(text), favCount);
  QCOMPARE(plan.kind, kind);
  // With Unchanged the plan's text has no meaning, so the empty texts in those rows are not
  // compared.
  if (kind != SearchPlan::Kind::Unchanged) QCOMPARE(plan.text, Bytes(planText));
}

void TestViewBuild::filterLines_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QByteArrayList>("expected");

  QTest::newRow("normal view") << QByteArray("https://")
                               << QByteArrayList{"https://a.org^news^1^23.01.01 10:00:00^23.01.01 10:00:00",
                                                 "HTTPS://B.ORG^Mail", "http://d.org^see https://d.org/new",
                                                 "note about https:// links^.text"};
  // The match runs from the path over the caret into the tag, in any case.
  QTest::newRow("any case") << QByteArray("b.Org^mAIL") << QByteArrayList{"HTTPS://B.ORG^Mail"};
  QTest::newRow("dates and carets") << QByteArray("^1^23.01.01")
                                    << QByteArrayList{
                                           "https://a.org^news^1^23.01.01 10:00:00^23.01.01 10:00:00"};
  QTest::newRow("full case mapping") << QByteArray("STRASSE")
                                     << QByteArrayList{
                                            "/home/u/Stra\xC3\x9F"
                                            "e^.dir"};
  QTest::newRow("words are one text")
      << QByteArray("about https") << QByteArrayList{"note about https:// links^.text"};
  QTest::newRow("words not adjacent") << QByteArray("note links") << QByteArrayList{};
  QTest::newRow("empty text") << QByteArray("") << QByteArrayList{};
}

void TestViewBuild::filterLines() {
  QFETCH(QByteArray, text);
  QFETCH(QByteArrayList, expected);

  // The lines of c.org and e.org match no row of the table, so a filter that lets too much through
  // shows up.
  const LineList FavList = MakeList(
      {"https://a.org^news^1^23.01.01 10:00:00^23.01.01 10:00:00", "http://c.org^news", "HTTPS://B.ORG^Mail",
       "/home/u/Stra\xC3\x9F"
       "e^.dir",
       "http://d.org^see https://d.org/new", "ftp://e.org^files", "note about https:// links^.text"});
  std::vector<std::string> want;
  for (const QByteArray& line : expected) want.push_back(Bytes(line));
  // Compares vectors, so the kept lines must also stay in the order of the full list.
  QCOMPARE(Texts(FilterLines(FavList, Bytes(text))), want);
}

void TestViewBuild::filterSharesLines() {
  const LineList FavList = MakeList({"https://a.org^x", "http://b.org^x", "https://c.org^x"});
  const LineList ViewList = FilterLines(FavList, "https://");
  QCOMPARE(ViewList.count(), 2);
  // Equal text would not be enough here: row 0 of the view must be the very line at row 0 of the
  // full list, and row 1 the one at row 2, as the http line between them is dropped.
  QVERIFY(ViewList.sameLine(0, FavList, 0));
  QVERIFY(ViewList.sameLine(1, FavList, 2));
}

// A hyphen as the last byte but one holds the refresh, as in "news-f", and so does a hyphen that
// is the whole text. "news-" is not held, and "news-fx" no longer is, since the hyphen is then
// third from the end.
void TestViewBuild::refreshIsHeld_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<bool>("held");
  QTest::newRow("empty") << QByteArray("") << false;
  QTest::newRow("hyphen alone") << QByteArray("-") << true;
  QTest::newRow("one letter") << QByteArray("a") << false;
  QTest::newRow("ends in hyphen") << QByteArray("news-") << false;
  QTest::newRow("hyphen and one more") << QByteArray("news-f") << true;
  QTest::newRow("two hyphens") << QByteArray("--") << true;
  QTest::newRow("hyphen earlier") << QByteArray("news-fx") << false;
}

void TestViewBuild::refreshIsHeld() {
  QFETCH(QByteArray, text);
  QFETCH(bool, held);
  QCOMPARE(RefreshIsHeld(Bytes(text)), held);
}

void TestViewBuild::trimLeadingControl_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QByteArray>("trimmed");
  // Only the beginning is trimmed; the space at the end stays.
  QTest::newRow("spaces and breaks") << QByteArray(" \t\r\n news ") << QByteArray("news ");
  // The cut is at the space character: 0x1F goes, while "!" (0x21) is the first byte that stays.
  QTest::newRow("control bytes") << QByteArray("\x01\x1F!x") << QByteArray("!x");
  // Bytes from 0x80 up are negative where char is signed, so a plain comparison with the space
  // would wrongly remove them.
  QTest::newRow("UTF-8 kept") << QByteArray("\xC3\xA9t\xC3\xA9") << QByteArray("\xC3\xA9t\xC3\xA9");
  QTest::newRow("only blanks") << QByteArray("  \n") << QByteArray("");
}

void TestViewBuild::trimLeadingControl() {
  QFETCH(QByteArray, text);
  QFETCH(QByteArray, trimmed);
  QCOMPARE(TrimLeadingControl(Bytes(text)), Bytes(trimmed));
}

void TestViewBuild::findDownloadsRow_data() {
  QTest::addColumn<QByteArrayList>("lines");
  QTest::addColumn<int>("row");
  QTest::newRow("downloads folder") << QByteArrayList{"/home/u/Music^.dir", "/home/u/Downloads^.dir"} << 1;
  // Row 0 has the right name but not the tag ".dir", so it is passed over. The match at row 2 wins
  // over the plain folder at row 1.
  QTest::newRow("any case, only folder lines")
      << QByteArrayList{"/home/u/downloads^notes", "/home/u/Music^.dir", "/mnt/DOWNLOADS^.dir"} << 2;
  // ".DIR" does not mark a folder. No downloads folder is left, and the answer falls back to the
  // first folder line, here row 1.
  QTest::newRow("tag case is exact") << QByteArrayList{"/home/u/Downloads^.DIR", "/home/u/Music^.dir"} << 1;
  // Neither a folder inside Downloads nor a name that merely ends in it counts, so the fallback
  // gives row 0.
  QTest::newRow("last component only")
      << QByteArrayList{"/home/u/Music^.dir", "/home/u/Downloads/old^.dir", "/x/MyDownloads^.dir"} << 0;
  QTest::newRow("no slash") << QByteArrayList{"/m^.dir", "Downloads^.dir"} << 1;
  // Without any folder line the result is -1; ".dirs" is not taken for ".dir".
  QTest::newRow("no folder lines") << QByteArrayList{"https://x.org/downloads^.dirs", "a^b"} << -1;
  QTest::newRow("empty view") << QByteArrayList{} << -1;
}

void TestViewBuild::findDownloadsRow() {
  QFETCH(QByteArrayList, lines);
  QFETCH(int, row);
  QCOMPARE(FindDownloadsRow(MakeList(lines)), row);
}

void TestViewBuild::headerCaptions_data() {
  QTest::addColumn<QByteArray>("sortBy");
  QTest::addColumn<QByteArrayList>("captions");
  QTest::newRow("path") << QByteArray("path")
                        << QByteArrayList{"== Path ==", "Tag", "N.", "Added", "Accessed"};
  QTest::newRow("tag") << QByteArray("tag") << QByteArrayList{"Path", "== Tag ==", "N.", "Added", "Accessed"};
  // The count column is marked with a single "= " in front, while the others get "== " on both
  // sides.
  QTest::newRow("count") << QByteArray("count") << QByteArrayList{"Path", "Tag", "= N.", "Added", "Accessed"};
  QTest::newRow("datea") << QByteArray("datea")
                         << QByteArrayList{"Path", "Tag", "N.", "== Added ==", "Accessed"};
  QTest::newRow("datem") << QByteArray("datem")
                         << QByteArrayList{"Path", "Tag", "N.", "Added", "== Accessed =="};
  QTest::newRow("unknown") << QByteArray("size") << QByteArrayList{"Path", "Tag", "N.", "Added", "Accessed"};
}

void TestViewBuild::headerCaptions() {
  QFETCH(QByteArray, sortBy);
  QFETCH(QByteArrayList, captions);
  // std::less<> lets find take the string_view key directly, without building a std::string for
  // it.
  const std::map<std::string, std::string, std::less<>> texts{{"sort-by-path", "Path"},
                                                              {"sort-by-tag", "Tag"},
                                                              {"date-added", "Added"},
                                                              {"date-accessed", "Accessed"}};
  const auto translate = [&](std::string_view key) {
    // An unknown key gives an empty text, so a wrong key shows up as a wrong caption. "N." has no
    // entry here and can't come from the translation.
    const auto it = texts.find(key);
    return it == texts.end() ? std::string() : it->second;
  };
  const std::array<std::string, 5> got = HeaderCaptions(Bytes(sortBy), translate);
  for (int i = 0; i < 5; ++i) QCOMPARE(got[static_cast<size_t>(i)], Bytes(captions[i]));
}

void TestViewBuild::itemsFoundCaption() {
  QCOMPARE(ItemsFoundCaption("items found", 12), std::string("   items found: 12  "));
  // An empty label leaves the colon, the number and the outer spaces in place.
  QCOMPARE(ItemsFoundCaption("", 0), std::string("   : 0  "));
}

QTEST_APPLESS_MAIN(TestViewBuild)
#include "tst_viewbuild.moc"
