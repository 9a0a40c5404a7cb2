// The editors of settings lines in the list: which editor a tag gets, the
// number prompt's bounds and defaults, and the yes/no toggle.

#include <QTest>

#include "view/SettingEditors.h"

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// for the slot it is named after, which then runs once per row. No state is kept between runs.
class TestSettingEditors : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void editorForTag_data();
  void editorForTag();
  void boundedNumber_data();
  void boundedNumber();
  void toggle();
};

void TestSettingEditors::editorForTag_data() {
  QTest::addColumn<QByteArray>("tag");
  QTest::addColumn<int>("editor");  // -1: none
  QTest::addColumn<int>("defaultValue");
  QTest::addColumn<int>("lower");
  QTest::addColumn<int>("upper");
  QTest::addColumn<bool>("sizesWindow");

  // The editors go into the table as int, so that the same column can also hold -1 for a tag
  // without an editor.
  const int color = int(SettingEditor::ColorDialog), font = int(SettingEditor::FontDialog),
            number = int(SettingEditor::NumberPrompt), toggle = int(SettingEditor::Toggle);
  QTest::newRow("colour") << QByteArray("-settings-Color-Main") << color << 0 << 0 << 0 << false;
  QTest::newRow("any colour, any case")
      << QByteArray("-SETTINGS-color-top-text") << color << 0 << 0 << 0 << false;
  QTest::newRow("font name") << QByteArray("-settings-Font-Name") << font << 0 << 0 << 0 << false;
  // Font-Name opens the font dialog but Font-Size asks for a number, so the shared beginning
  // "-settings-Font-" must not decide the editor.
  QTest::newRow("font size") << QByteArray("-settings-Font-Size") << number << 0 << -4 << 10 << false;
  QTest::newRow("row size") << QByteArray("-settings-Size-Row") << number << 0 << -4 << 10 << false;
  QTest::newRow("line size") << QByteArray("-settings-Size-Line") << number << 1 << 1 << 6 << false;
  QTest::newRow("top size") << QByteArray("-settings-Size-Top") << number << 42 << 25 << 200 << false;
  QTest::newRow("window size") << QByteArray("-settings-Size-Main-Window") << number << 80 << 40 << 90
                               << true;
  QTest::newRow("hot corner") << QByteArray("-settings-Enable-Hot-Corner") << toggle << 0 << 0 << 0 << false;
  QTest::newRow("notifications") << QByteArray("-settings-Enable-Notifications") << toggle << 0 << 0 << 0
                                 << false;
  // Text after a known tag is ignored: this tag still gets the 42, 25 and 200 of Size-Top.
  QTest::newRow("a prefix is enough")
      << QByteArray("-settings-Size-Top-extra") << number << 42 << 25 << 200 << false;
  QTest::newRow("search engine") << QByteArray("-settings-Search-F1") << -1 << 0 << 0 << 0 << false;
  QTest::newRow("redirect") << QByteArray("-settings-Redirect1") << -1 << 0 << 0 << 0 << false;
  QTest::newRow("bookmark") << QByteArray("news") << -1 << 0 << 0 << 0 << false;
  QTest::newRow("not at the start") << QByteArray("x-settings-Color-Main") << -1 << 0 << 0 << 0 << false;
}

void TestSettingEditors::editorForTag() {
  QFETCH(QByteArray, tag);
  QFETCH(int, editor);
  QFETCH(int, defaultValue);
  QFETCH(int, lower);
  QFETCH(int, upper);
  QFETCH(bool, sizesWindow);
  const SettingEditorRow* row = FindSettingEditor(tag.toStdString());
  if (editor == -1) {
    // A null pointer means no editor, and the return keeps the checks below from reading through
    // it.
    QVERIFY(!row);
    return;
  }
  QVERIFY(row);
  QCOMPARE(int(row->editor), editor);
  // Default, bounds and sizesWindow are compared for number prompts alone, so the zeros in the
  // colour, font and toggle rows are fillers that nothing checks.
  if (row->editor != SettingEditor::NumberPrompt) return;
  QCOMPARE(row->defaultValue, defaultValue);
  QCOMPARE(row->lower, lower);
  QCOMPARE(row->upper, upper);
  QCOMPARE(row->sizesWindow, sizesWindow);
}

void TestSettingEditors::boundedNumber_data() {
  QTest::addColumn<bool>("confirmed");
  QTest::addColumn<QByteArray>("entered");
  QTest::addColumn<int>("result");

  // Top size: default 42, bounds 25 and 200.
  QTest::newRow("within") << true << QByteArray("100") << 100;
  // A number outside the bounds moves to the nearer one: 300 becomes 200, and 3 in the next row
  // becomes 25.
  QTest::newRow("above") << true << QByteArray("300") << 200;
  QTest::newRow("below") << true << QByteArray("3") << 25;
  QTest::newRow("not a number") << true << QByteArray("abc") << 42;
  QTest::newRow("empty") << true << QByteArray("") << 42;
  // The whole text must be a number, so "50px" gives the default 42 and not 50.
  QTest::newRow("digits then letters") << true << QByteArray("50px") << 42;
  QTest::newRow("spaces around") << true << QByteArray(" 50 ") << 50;
  // A number too large for int counts as unreadable and gives 42, not the upper bound 200.
  QTest::newRow("beyond 32 bits") << true << QByteArray("99999999999") << 42;
  // This one does parse, so it is raised to 25 instead of falling back to 42.
  QTest::newRow("negative") << true << QByteArray("-7") << 25;
  // Without a confirmation the text has no effect; a confirmed 300 would give 200.
  QTest::newRow("cancelled") << false << QByteArray("300") << 42;
}

void TestSettingEditors::boundedNumber() {
  QFETCH(bool, confirmed);
  QFETCH(QByteArray, entered);
  QFETCH(int, result);
  // A cancelled prompt is passed as nullopt, which is distinct from a confirmed empty text, though
  // both end in the default.
  const std::optional<std::string> answer =
      confirmed ? std::optional<std::string>(entered.toStdString()) : std::nullopt;
  QCOMPARE(BoundedNumber(answer, 42, 25, 200), result);
}

void TestSettingEditors::toggle() {
  QCOMPARE(ToggledValue("yes"), std::string("no"));
  QCOMPARE(ToggledValue("no"), std::string("yes"));
  // The match with "yes" is exact: another case, an empty value or a trailing space all count as
  // not yes and turn into "yes".
  QCOMPARE(ToggledValue("Yes"), std::string("yes"));
  QCOMPARE(ToggledValue(""), std::string("yes"));
  QCOMPARE(ToggledValue("yes "), std::string("yes"));
}

// No application object is created, so a test added here can't rely on one. The .moc include below
// is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_APPLESS_MAIN(TestSettingEditors)
#include "tst_settingeditors.moc"
