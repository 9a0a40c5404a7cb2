// Changes told as lines: applied in one pass to the list as it is, found by
// their text where the list moved, and taken back to the very bytes and
// order they came from.

#include <QTest>

#include "LinksFixtures.h"
#include "store/LinksChange.h"

// Applies changes to a list of lines, takes them back, does them again, and checks the resulting
// texts and places each time. ApplyLinksChange returns the edits it really made, and InverseOf
// turns that record into the change that undoes it, so the record has to be kept between the two
// calls. New edits mostly go in with WhenGone::Skip, undoing and redoing with WhenGone::Restore.
// The types are declared to Qt's meta-type system because the tables carry them as columns.
Q_DECLARE_METATYPE(LinksChange)
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

using Lines = std::vector<std::string>;

// In its place.
LineEdit Replace(std::string before, std::string after, int at) { return {before, after, at, -1}; }
// No text after means the line goes away. `at` is where the line is expected, and the last value,
// the place to go to, stays -1.
LineEdit Remove(std::string before, int at) { return {before, std::nullopt, at, -1}; }
// No text before means a new line. The third value is unused, and `at` goes in the fourth as the
// place to insert; left at -1, the line goes to the end.
LineEdit Add(std::string after, int at = -1) { return {std::nullopt, after, -1, at}; }

const Lines kFive = {"a^1", "b^2", "c^3", "d^4", "e^5"};

}  // namespace

class TestLinksChange : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void applyAndTakeBack_data();
  void applyAndTakeBack();
  void whenGone();
  void followsTheSelectedLine_data();
  void followsTheSelectedLine();
  void largeChangeInOnePass();
};

// Places in a change count in the list as it was before any of its edits, so several edits can be
// written without allowing for each other.
void TestLinksChange::applyAndTakeBack_data() {
  QTest::addColumn<Lines>("lines");
  QTest::addColumn<LinksChange>("change");
  QTest::addColumn<Lines>("changed");

  QTest::newRow("a line replaced in its place")
      << kFive << LinksChange{"Tag changed", {Replace("c^3", "c^new", 2)}}
      << Lines{"a^1", "b^2", "c^new", "d^4", "e^5"};
  QTest::newRow("the first line removed")
      << kFive << LinksChange{"Deleted", {Remove("a^1", 0)}} << Lines{"b^2", "c^3", "d^4", "e^5"};
  QTest::newRow("the last line removed")
      << kFive << LinksChange{"Deleted", {Remove("e^5", 4)}} << Lines{"a^1", "b^2", "c^3", "d^4"};
  QTest::newRow("a line added at the end")
      << kFive << LinksChange{"Link captured", {Add("f^6")}} << Lines{"a^1", "b^2", "c^3", "d^4", "e^5", "f^6"};
  QTest::newRow("lines removed and one added")
      << kFive << LinksChange{"Folder added", {Remove("b^2", 1), Remove("d^4", 3), Add("x^9")}}
      << Lines{"a^1", "c^3", "e^5", "x^9"};
  // "c^3" is given as place 2 although removing "a^1" moves it up; the new line ends at place 1.
  QTest::newRow("a replaced line after a removed one")
      << kFive << LinksChange{"x", {Remove("a^1", 0), Replace("c^3", "c^new", 2)}}
      << Lines{"b^2", "c^new", "d^4", "e^5"};
  // The text alone fits places 1 and 3. The place decides, so the later "same" stays.
  QTest::newRow("one of two equal lines removed")
      << Lines{"a^1", "same", "b^2", "same"} << LinksChange{"Deleted", {Remove("same", 1)}}
      << Lines{"a^1", "b^2", "same"};
  QTest::newRow("both equal lines removed")
      << Lines{"same", "a^1", "same"} << LinksChange{"x", {Remove("same", 0), Remove("same", 2)}}
      << Lines{"a^1"};
  // Place 4 holds "e^5", so the text does not match there and "b^2" is found at place 1 instead.
  // The new line goes where the old one was found, not to place 4.
  QTest::newRow("a line looked for where it moved")
      << kFive << LinksChange{"Tag changed", {Replace("b^2", "b^new", 4)}}
      << Lines{"a^1", "b^new", "c^3", "d^4", "e^5"};
  // \xFF\xFE is not valid UTF-8, and the second line starts with the bytes of a byte-order mark.
  // Both must come through unconverted, or taking the change back could not restore them.
  QTest::newRow("bytes kept as they are")
      << Lines{"caf\xC3\xA9^\xFF\xFE", "\xEF\xBB\xBFx^y"}
      << LinksChange{"Tag changed", {Replace("caf\xC3\xA9^\xFF\xFE", "caf\xC3\xA9^\x01", 0)}}
      << Lines{"caf\xC3\xA9^\x01", "\xEF\xBB\xBFx^y"};
  QTest::newRow("the only line removed") << Lines{"a^1"} << LinksChange{"Deleted", {Remove("a^1", 0)}} << Lines{};
  QTest::newRow("a line added to an empty list") << Lines{} << LinksChange{"Note added", {Add("n^.text")}}
                                                 << Lines{"n^.text"};
}

void TestLinksChange::applyAndTakeBack() {
  QFETCH(Lines, lines);
  QFETCH(LinksChange, change);
  QFETCH(Lines, changed);

  LineList list = MakeList(lines);
  const LinksChange made = ApplyLinksChange(list, change, WhenGone::Skip);
  QCOMPARE(Texts(list), changed);
  // Every edit in these rows finds its line, so none may be missing from the record.
  QCOMPARE(made.edits.size(), change.edits.size());

  // The inverse is built from `made` and not from `change`: an added line may be requested with
  // place -1, and only the record tells where it landed.
  const LinksChange back = InverseOf(made, "Undone");
  QCOMPARE(back.command, std::string("Undone"));
  ApplyLinksChange(list, back, WhenGone::Restore);
  QCOMPARE(Texts(list), lines);

  // And done again: the same lines in the same order as the first time.
  ApplyLinksChange(list, InverseOf(InverseOf(made, ""), "Redone"), WhenGone::Restore);
  QCOMPARE(Texts(list), changed);
}

// The steps share one list, so each starts from what the step before left behind.
void TestLinksChange::whenGone() {
  // Someone else changed the line meanwhile: an edit meant for it lands
  // nowhere, while taking a change back brings its line back all the same.
  LineList list = MakeList({"a^1", "b^other", "c^3"});
  const LinksChange edit{"Tag changed", {Replace("b^2", "b^new", 1)}};
  QVERIFY(ApplyLinksChange(list, edit, WhenGone::Skip).empty());
  QCOMPARE(Texts(list), (Lines{"a^1", "b^other", "c^3"}));

  // The same edit that Skip dropped now adds its new line. It names no place to go, so the line
  // lands at the end, place 3.
  const LinksChange made = ApplyLinksChange(list, edit, WhenGone::Restore);
  QCOMPARE(Texts(list), (Lines{"a^1", "b^other", "c^3", "b^new"}));
  QCOMPARE(made.edits.size(), size_t(1));
  // Nothing was replaced, so the record holds a plain addition. Its inverse then removes "b^new"
  // without bringing back a "b^2" that was not there.
  QVERIFY(!made.edits[0].before);
  QCOMPARE(made.edits[0].to, 3);
  // With a place to go, it goes there.
  const LinksChange placed = ApplyLinksChange(list, LinksChange{"", {{"x", "b^back", 9, 1}}}, WhenGone::Restore);
  QCOMPARE(Texts(list)[1], std::string("b^back"));
  QCOMPARE(placed.edits[0].to, 1);

  // A line to remove that is gone already: nothing to do either way.
  QVERIFY(ApplyLinksChange(list, LinksChange{"Deleted", {Remove("zz", 0)}}, WhenGone::Restore).empty());
  // A new line is added whatever the rule.
  QCOMPARE(ApplyLinksChange(list, LinksChange{"Added", {Add("n", 0)}}, WhenGone::Skip).edits.size(), size_t(1));
  QCOMPARE(Texts(list).front(), std::string("n"));
}

// The selected line is "c^3" at place 2 in all rows but the last, where -1 stands for no selection
// and has to stay -1.
void TestLinksChange::followsTheSelectedLine_data() {
  QTest::addColumn<LinksChange>("change");
  QTest::addColumn<int>("selected");
  QTest::addColumn<int>("after");

  QTest::newRow("removed") << LinksChange{"", {Remove("c^3", 2)}} << 2 << -1;
  QTest::newRow("replaced: its new line") << LinksChange{"", {Replace("c^3", "c^x", 2)}} << 2 << 2;
  QTest::newRow("a line above removed") << LinksChange{"", {Remove("a^1", 0)}} << 2 << 1;
  // A line inserted at place 0 pushes the selected one from 2 to 3.
  QTest::newRow("a line above added") << LinksChange{"", {Add("n", 0)}} << 2 << 3;
  QTest::newRow("a line below removed") << LinksChange{"", {Remove("e^5", 4)}} << 2 << 2;
  QTest::newRow("none selected") << LinksChange{"", {Remove("a^1", 0)}} << -1 << -1;
}

void TestLinksChange::followsTheSelectedLine() {
  QFETCH(LinksChange, change);
  QFETCH(int, selected);
  QFETCH(int, after);
  LineList list = MakeList(kFive);
  // Passed by pointer: it holds the selected place going in and that line's new place coming out,
  // or -1 once the line is removed.
  int follow = selected;
  ApplyLinksChange(list, change, WhenGone::Skip, &follow);
  QCOMPARE(follow, after);
}

void TestLinksChange::largeChangeInOnePass() {
  // An import of many lines taken back: every line found at its place.
  LineList list = BigList('a', 2'000'000);
  const Lines before = Texts(list);
  LinksChange import{"Imported", {}};
  // Each addition leaves its place open, so all of them go to the end in the order given.
  for (int i = 0; i < 20'000; ++i) import.edits.push_back(Add("https://new.example/" + std::to_string(i)));
  const LinksChange made = ApplyLinksChange(list, import, WhenGone::Skip);
  QCOMPARE(list.count(), static_cast<int>(before.size()) + 20'000);
  // The recorded places count the lines added before in the same change. With n lines at the
  // start, the last addition is at n + 19,999.
  QCOMPARE(made.edits.back().to, list.count() - 1);
  ApplyLinksChange(list, InverseOf(made, "Undone"), WhenGone::Restore);
  QCOMPARE(Texts(list), before);
}

QTEST_APPLESS_MAIN(TestLinksChange)
#include "tst_linkschange.moc"
