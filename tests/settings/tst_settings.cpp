/*
 * Checks how settings are read out of the lines of links.txt, where a setting is an ordinary line
 * whose tag field is the key and whose first field is the value. SettingValue picks the winning
 * line for a key and returns its text untouched; ReadSettings builds on the same choice and turns
 * the texts into numbers, colours, redirect halves and a font name, with bounds and fallbacks. The
 * small parsers are tested first, then defaults, duplicates and key matching, then odd values, and
 * last the data files that ship with the program. Fonts are passed in as a predicate, so no result
 * depends on the machine's fonts.
 */
#include <QtTest>
#include <set>
#include <string>
#include <vector>

#include "settings/SettingKeys.h"
#include "settings/Settings.h"
#include "settings/Translation.h"
#include "view/ViewBuild.h"
#include "../support/SourceFiles.h"

namespace {

// Both dates are the same fixed one, so lines made here tie on date; tests about which duplicate
// wins use DatedLine instead.
std::string Line(std::string_view value, std::string_view tag) {
  return std::string(value) + "^" + std::string(tag) + "^0^23.04.01 10:00:00^23.04.01 10:00:00";
}

LineList MakeList(std::vector<std::string> texts) {
  LineList list;
  list.assign(std::move(texts));
  return list;
}

// Refuses Segoe UI, the fallback font, so the tests also show that the fallback is used without
// being asked for.
bool DejaVuOnly(const std::string& name) { return name == "DejaVu Sans"; }

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

class TestSettings : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void textToColor_data();
  void textToColor();
  void colorToText();
  void wholeNumber_data();
  void wholeNumber();
  void emptyListGivesDefaults();
  void duplicateKey_data();
  void duplicateKey();
  void duplicateKeyIgnoresEverySort();
  void keyIgnoresCase();
  void onlyTheTagFieldIsAKey();
  void sizeMainWindowValue_data();
  void sizeMainWindowValue();
  void hostileValuesBounded_data();
  void hostileValuesBounded();
  void textsKeptAsTheyAre();
  void redirect_data();
  void redirect();
  void fontRule_data();
  void fontRule();
  void starterData();
};

// A color holds red in its lowest byte and blue in the third, the reverse of the text: #F9B571 is
// 0x71B5F9. Text that does not start with # gives white, while a bad digit after the # makes the
// whole color black, not just its own byte.
void TestSettings::textToColor_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<uint>("color");
  QTest::newRow("lower-case red") << QStringLiteral("#ff0000") << 0x0000FFu;
  QTest::newRow("green") << QStringLiteral("#00FF00") << 0x00FF00u;
  QTest::newRow("blue in the high byte") << QStringLiteral("#0000ff") << 0xFF0000u;
  QTest::newRow("no hash is white") << QStringLiteral("FF0000") << 0xFFFFFFu;
  QTest::newRow("empty is white") << QString() << 0xFFFFFFu;
  QTest::newRow("leading space is white") << QStringLiteral(" #FF0000") << 0xFFFFFFu;
  QTest::newRow("lone hash is black") << QStringLiteral("#") << 0u;
  QTest::newRow("bad digits are black") << QStringLiteral("#GG0000") << 0u;
  QTest::newRow("bad last digit is black") << QStringLiteral("#12345G") << 0u;
  QTest::newRow("orange") << QStringLiteral("#F9B571") << 0x71B5F9u;
  QTest::newRow("trailing characters ignored") << QStringLiteral("#F9B571xyz") << 0x71B5F9u;
  // Digits are taken in pairs from the left and a pair may be cut short: AB is red, the lone C is
  // green 0x0C, and blue is 0. This is not the CSS short form, which would double each digit.
  QTest::newRow("short text joins what is there") << QStringLiteral("#ABC") << 0x000CABu;
  QTest::newRow("five digits") << QStringLiteral("#ABCDE") << 0x0ECDABu;
}

void TestSettings::textToColor() {
  QFETCH(QString, text);
  QFETCH(uint, color);
  QCOMPARE(TextToColor(text.toStdString()), color);
}

// The first line goes from text to color and back, and shows that output is in upper case whatever
// the input was. In 0x01020304 the top byte is ignored and 04, the lowest byte, comes out first as
// red.
void TestSettings::colorToText() {
  QCOMPARE(ColorToText(TextToColor("#f9b571")), std::string("#F9B571"));
  QCOMPARE(ColorToText(0x0000FF), std::string("#FF0000"));
  QCOMPARE(ColorToText(0x000000), std::string("#000000"));
  QCOMPARE(ColorToText(0xFFFFFF), std::string("#FFFFFF"));
  QCOMPARE(ColorToText(0x01020304), std::string("#040302"));
}

// The whole text must be one decimal number with at most one sign; spaces, units or a second sign
// give the fallback, not the part that could be read. The test passes -1 as the fallback, so no
// row may expect a real -1.
void TestSettings::wholeNumber_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("value");
  QTest::newRow("plain") << QStringLiteral("150") << 150;
  QTest::newRow("negative") << QStringLiteral("-5") << -5;
  QTest::newRow("plus sign") << QStringLiteral("+7") << 7;
  QTest::newRow("letters") << QStringLiteral("abc") << -1;
  QTest::newRow("empty") << QString() << -1;
  QTest::newRow("leading space") << QStringLiteral(" 5") << -1;
  QTest::newRow("trailing space") << QStringLiteral("5 ") << -1;
  QTest::newRow("trailing letters") << QStringLiteral("12px") << -1;
  QTest::newRow("fraction") << QStringLiteral("1.5") << -1;
  QTest::newRow("hexadecimal") << QStringLiteral("0x10") << -1;
  QTest::newRow("sign alone") << QStringLiteral("-") << -1;
  QTest::newRow("plus alone") << QStringLiteral("+") << -1;
  QTest::newRow("two signs") << QStringLiteral("+-5") << -1;
  QTest::newRow("largest") << QStringLiteral("2147483647") << 2147483647;
  // 2147483648 does not fit an int, so the literal is negated as long long and then narrowed.
  QTest::newRow("smallest") << QStringLiteral("-2147483648") << int(-2147483648LL);
  QTest::newRow("too large") << QStringLiteral("2147483648") << -1;
  // This is a digit in Unicode but not in ASCII, and must not be taken as a 3.
  QTest::newRow("non-ASCII digit") << QStringLiteral("\u0663") << -1;
}

void TestSettings::wholeNumber() {
  QFETCH(QString, text);
  QFETCH(int, value);
  QCOMPARE(ReadWholeNumber(text.toStdString(), -1), value);
}

// With no lines at all each setting gets its own default. The hexadecimal values below are in the
// color's byte order, so 0x71B5F9 stands for #F9B571.
void TestSettings::emptyListGivesDefaults() {
  const Settings s = ReadSettings(LineList(), DejaVuOnly);
  // Missing colour lines take the starter file's colours: a dark window
  // with light text, never white on white.
  QCOMPARE(s.ColorMain, TextToColor("#1E1F22"));
  QCOMPARE(s.ColorMainText, TextToColor("#BCBEC4"));
  QCOMPARE(s.ColorFolder, TextToColor("#E8C46A"));
  QCOMPARE(s.ColorTopText, TextToColor("#DFE1E5"));
  QCOMPARE(s.ColorOrange, Color(0x71B5F9));
  QCOMPARE(s.ColorGreen, Color(0x8CE19F));
  QCOMPARE(s.ColorRed, Color(0x6F6FFF));
  QCOMPARE(s.ColorPurple, Color(0xFF6FC6));
  QCOMPARE(s.ColorLavender, Color(0xFFB7B7));
  QCOMPARE(s.ColorWhite, Color(0xFAFAFA));
  QCOMPARE(s.FontSize, 0);
  QCOMPARE(s.SizeLine, 0);
  QCOMPARE(s.SizeRow, 0);
  QCOMPARE(s.SizeMainWindow, 80);
  QCOMPARE(s.SizeTop, 42);
  // The predicate rejects this name, so the default is returned without a check that it is
  // installed.
  QCOMPARE(s.FontName, std::string("Segoe UI"));
  QVERIFY(s.EnableHotCorner.empty());
  QVERIFY(s.EnableNotifications.empty());
  QVERIFY(s.Redirect1From.empty() && s.Redirect1To.empty());
  QVERIFY(s.Redirect2From.empty() && s.Redirect2To.empty());
  QVERIFY(SettingValue(LineList(), SettingKey::SearchF1).empty());
}

namespace {

// Count and first date are fixed, so lines made here differ just in value, key and last date, the
// parts that decide between duplicates.
std::string DatedLine(std::string_view value, std::string_view tag, std::string_view dateM) {
  return std::string(value) + "^" + std::string(tag) + "^0^23.01.01 10:00:00^" + std::string(dateM);
}

}  // namespace

// Each pair is given in both orders where order could matter, since a rule such as first or last
// line wins would pass one order and fail the other.
void TestSettings::duplicateKey_data() {
  QTest::addColumn<QString>("first");
  QTest::addColumn<QString>("second");
  QTest::addColumn<QString>("winner");
  const auto row = [](const char* name, const std::string& a, const std::string& b, const std::string& w) {
    QTest::newRow(name) << Q(a) << Q(b) << Q(w);
  };
  const std::string older = DatedLine("#FF0000", SettingKey::ColorMain, "23.04.01 10:00:00");
  const std::string newer = DatedLine("#00FF00", SettingKey::ColorMain, "23.04.02 10:00:00");
  row("the later date wins, listed last", older, newer, "#00FF00");
  row("the later date wins, listed first", newer, older, "#00FF00");
  const std::string red = DatedLine("#FF0000", SettingKey::ColorMain, "23.04.01 10:00:00");
  const std::string green = DatedLine("#00FF00", "-settings-color-main", "23.04.01 10:00:00");
  // Dates are equal, so the line texts are compared: "#F..." is greater than "#0...", and red
  // wins. The green line spells the key in lower case and still counts as a duplicate.
  row("same date: the greater line wins", red, green, "#FF0000");
  row("same date, other order", green, red, "#FF0000");
  // A missing date is the earliest of all.
  row("undated loses", "#123456^-settings-Color-Main", older, "#FF0000");
  // Equal up to the count field: still one winner.
  row("lines differ past the path", DatedLine("#0000FF", SettingKey::ColorMain, "23.04.01 10:00:00"),
      "#0000FF^-settings-Color-Main^7^23.01.01 10:00:00^23.04.01 10:00:00", "#0000FF");
}

// An unrelated line stands between the duplicates, so the search has to go on past the first
// match. SettingValue and ReadSettings are both checked because they must agree on the winner.
void TestSettings::duplicateKey() {
  QFETCH(QString, first);
  QFETCH(QString, second);
  QFETCH(QString, winner);
  const LineList list =
      MakeList({first.toStdString(), Line("https://a.example/", "web"), second.toStdString()});
  QCOMPARE(Q(SettingValue(list, SettingKey::ColorMain)), winner);
  QCOMPARE(ReadSettings(list, DejaVuOnly).ColorMain, TextToColor(winner.toStdString()));
}

// The winner may depend on the lines themselves but not on their places in the list, or a setting
// would change when the user sorts the window.
void TestSettings::duplicateKeyIgnoresEverySort() {
  // Duplicates with equal dates, the case that flipped: the date sorts
  // order such ties at random.
  const std::string date = "23.04.01 10:00:00";
  LineList list = MakeList({
      DatedLine("#202020", SettingKey::ColorMain, date),
      DatedLine("https://b.example/", "web", "23.03.01 10:00:00"),
      DatedLine("#303030", SettingKey::ColorMain, date),
      DatedLine("#101010", "-SETTINGS-COLOR-MAIN", date),
      DatedLine("60", SettingKey::SizeMainWindow, date),
      DatedLine("https://a.example/", "web", "23.03.02 10:00:00"),
      DatedLine("70", SettingKey::SizeMainWindow, date),
      DatedLine("https://s%s.example/", SettingKey::SearchF1, date),
      DatedLine("https://r%s.example/", SettingKey::SearchF1, date),
  });
  // The list is captured by reference, so each call reads the order of that moment. A failing
  // QVERIFY2 returns from the lambda alone; the failure is recorded and the loop goes on.
  const auto check = [&list](const char* when) {
    const Settings s = ReadSettings(list, DejaVuOnly);
    QVERIFY2(s.ColorMain == TextToColor("#303030"), when);
    QVERIFY2(s.SizeMainWindow == 70, when);
    QVERIFY2(SettingValue(list, SettingKey::SearchF1) == "https://s%s.example/", when);
  };
  check("before sorting");
  // The fixed seed makes a failure repeatable. Twenty rounds of five sorts give 100 orders, each
  // sort starting from what the last one left.
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round)
    for (const char* sortBy : {"path", "tag", "count", "datea", "datem"}) {
      QVERIFY(SortFavList(list, sortBy, random));
      check(sortBy);
    }
}

void TestSettings::keyIgnoresCase() {
  // The long s upper-cases to a plain S: the key match is full Unicode
  // upper-casing of both sides, the same as every tag lookup.
  const LineList list = MakeList({Line("3", "-SETTINGS-FONT-SIZE"), Line("5", "-settings-size-row"),
                                  Line("4", "-\u017Fettings-Size-Line")});
  const Settings s = ReadSettings(list, DejaVuOnly);
  QCOMPARE(s.FontSize, 3);
  QCOMPARE(s.SizeRow, 5);
  QCOMPARE(s.SizeLine, 4);
  QCOMPARE(SettingValue(list, SettingKey::SizeLine), std::string("4"));
  // The key passed in by the caller is folded as well, not just the one in the line.
  QCOMPARE(SettingValue(list, "-SETTINGS-FONT-SIZE"), std::string("3"));
}

// The key must be the entire second field. The other lines hold it as a path, with a trailing
// space, or in the third field, and their values 60 and 61 lie within the allowed range, so
// picking one of them would be seen at once.
void TestSettings::onlyTheTagFieldIsAKey() {
  const LineList list = MakeList({
      Line("55", SettingKey::SizeTop) + "^sixth^seventh",  // extra fields are ignored
      "-settings-Size-Top",                                // a path, not a tag
      "60^-settings-Size-Top ^0^d^d",                      // the space belongs to the tag
      "61^web^-settings-Size-Top^d^d",                     // the key in another field
  });
  QCOMPARE(ReadSettings(list, DejaVuOnly).SizeTop, 55);
  QCOMPARE(SettingValue(list, SettingKey::SizeTop), std::string("55"));
}

// Two rules apply in turn. Text that is no number gives the default 80; a number is then held
// within 40 to 100, so -5 becomes 40 and not 80.
void TestSettings::sizeMainWindowValue_data() {
  QTest::addColumn<QString>("value");
  QTest::addColumn<int>("size");
  QTest::newRow("letters") << QStringLiteral("abc") << 80;
  QTest::newRow("empty") << QString() << 80;
  QTest::newRow("negative held to the least") << QStringLiteral("-5") << 40;
  QTest::newRow("beyond the editor bound, within the screen") << QStringLiteral("100") << 100;
  QTest::newRow("beyond the screen") << QStringLiteral("150") << 100;
}

void TestSettings::sizeMainWindowValue() {
  QFETCH(QString, value);
  QFETCH(int, size);
  const LineList list = MakeList({Line(value.toStdString(), SettingKey::SizeMainWindow)});
  QCOMPARE(ReadSettings(list, DejaVuOnly).SizeMainWindow, size);
}

void TestSettings::hostileValuesBounded_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("value");
  QTest::addColumn<int>("read");
  const auto key = [](std::string_view k) { return Q(std::string(k)); };
  QTest::newRow("font size 300") << key(SettingKey::FontSize) << QStringLiteral("300") << 20;
  QTest::newRow("font size 100000") << key(SettingKey::FontSize) << QStringLiteral("100000") << 20;
  QTest::newRow("font size -50") << key(SettingKey::FontSize) << QStringLiteral("-50") << -6;
  QTest::newRow("font size in range") << key(SettingKey::FontSize) << QStringLiteral("14") << 14;
  QTest::newRow("line 99999") << key(SettingKey::SizeLine) << QStringLiteral("99999") << 6;
  QTest::newRow("line -3") << key(SettingKey::SizeLine) << QStringLiteral("-3") << 0;
  QTest::newRow("row 5000") << key(SettingKey::SizeRow) << QStringLiteral("5000") << 20;
  QTest::newRow("top 1") << key(SettingKey::SizeTop) << QStringLiteral("1") << 25;
  QTest::newRow("top 9999") << key(SettingKey::SizeTop) << QStringLiteral("9999") << 200;
  // 0x221F1E is the starter #1E1F22 in the color's byte order. TextToColor alone would give black
  // here and white for the row without a #; ReadSettings tells an unreadable color apart from a
  // real black or white and replaces it.
  QTest::newRow("colour #zzzzzz") << key(SettingKey::ColorMain) << QStringLiteral("#zzzzzz") << 0x221F1E;
  QTest::newRow("colour without #") << key(SettingKey::ColorMain) << QStringLiteral("FF0000") << 0x221F1E;
  QTest::newRow("colour #") << key(SettingKey::ColorMain) << QStringLiteral("#") << 0x221F1E;
  QTest::newRow("colour read") << key(SettingKey::ColorMain) << QStringLiteral("#ff0000") << 0x0000FF;
  QTest::newRow("short colour read as ever") << key(SettingKey::ColorMain) << QStringLiteral("#ABC") << 0x000CAB;
}

// A hand-edited links.txt can hold any text in a settings line; the window
// reads each size within what a screen can show and each colour it cannot
// read as the starter colour, while the line itself keeps its text.
void TestSettings::hostileValuesBounded() {
  QFETCH(QString, key);
  QFETCH(QString, value);
  QFETCH(int, read);
  const LineList list = MakeList({Line(value.toStdString(), key.toStdString())});
  const Settings s = ReadSettings(list, DejaVuOnly);
  const std::string k = key.toStdString();
  // Picks the field that belongs to the key under test. Keys not named here fall through to
  // ColorMain, so a row for another key needs its own branch. The cast is exact, as a color of
  // three bytes fits an int.
  const int got = k == SettingKey::FontSize  ? s.FontSize
                  : k == SettingKey::SizeLine ? s.SizeLine
                  : k == SettingKey::SizeRow  ? s.SizeRow
                  : k == SettingKey::SizeTop  ? s.SizeTop
                                              : static_cast<int>(s.ColorMain);
  QCOMPARE(got, read);
  // The raw text comes back even where the number was bounded: for font size 300 the setting reads
  // 20 and the line still says 300.
  QCOMPARE(SettingValue(list, k), value.toStdString());
}

// The switches stay plain text, with neither case nor spaces changed, so code that tests them for
// yes must allow for such spellings itself.
void TestSettings::textsKeptAsTheyAre() {
  const LineList list =
      MakeList({Line("Yes", SettingKey::EnableHotCorner), Line(" yes ", SettingKey::EnableNotifications)});
  const Settings s = ReadSettings(list, DejaVuOnly);
  QCOMPARE(s.EnableHotCorner, std::string("Yes"));
  QCOMPARE(s.EnableNotifications, std::string(" yes "));
}

// A value counts if it has exactly one star, and its halves are kept as written, spaces included.
// With no star or with two, both halves are empty; with one star an empty half does not clear the
// other, so *new gives an empty from and new as to.
void TestSettings::redirect_data() {
  QTest::addColumn<QString>("value");
  QTest::addColumn<QString>("from");
  QTest::addColumn<QString>("to");
  QTest::newRow("both halves") << QStringLiteral("old*new") << QStringLiteral("old") << QStringLiteral("new");
  QTest::newRow("spaces kept") << QStringLiteral(" a * b ") << QStringLiteral(" a ") << QStringLiteral(" b ");
  QTest::newRow("three parts") << QStringLiteral("a*b*c") << QString() << QString();
  QTest::newRow("no star") << QStringLiteral("abc") << QString() << QString();
  QTest::newRow("empty") << QString() << QString() << QString();
  QTest::newRow("empty to") << QStringLiteral("old*") << QStringLiteral("old") << QString();
  QTest::newRow("empty from") << QStringLiteral("*new") << QString() << QStringLiteral("new");
}

void TestSettings::redirect() {
  QFETCH(QString, value);
  QFETCH(QString, from);
  QFETCH(QString, to);
  // Redirect1 gets the value under test; Redirect2 a fixed one, so that the
  // two are seen to be read independently.
  const LineList list =
      MakeList({Line(value.toStdString(), SettingKey::Redirect1), Line("x*y", SettingKey::Redirect2)});
  const Settings s = ReadSettings(list, DejaVuOnly);
  QCOMPARE(Q(s.Redirect1From), from);
  QCOMPARE(Q(s.Redirect1To), to);
  QCOMPARE(s.Redirect2From, std::string("x"));
  QCOMPARE(s.Redirect2To, std::string("y"));
}

void TestSettings::fontRule_data() {
  QTest::addColumn<QString>("value");
  QTest::addColumn<QString>("font");
  QTest::newRow("installed") << QStringLiteral("DejaVu Sans") << QStringLiteral("DejaVu Sans");
  QTest::newRow("unknown") << QStringLiteral("No Such Font") << QStringLiteral("Segoe UI");
  QTest::newRow("empty") << QString() << QStringLiteral("Segoe UI");
}

// The name is used if the predicate accepts it; otherwise, and for an empty name, the font is
// Segoe UI.
void TestSettings::fontRule() {
  QFETCH(QString, value);
  QFETCH(QString, font);
  const LineList list = MakeList({Line(value.toStdString(), SettingKey::FontName)});
  int asked = 0;
  const auto installed = [&asked](const std::string& name) {
    ++asked;
    // A list that claims every name, the empty one included: the empty
    // name must still not count as installed.
    return name == "DejaVu Sans" || name.empty();
  };
  QCOMPARE(Q(ReadSettings(list, installed).FontName), font);
  // The bound is one call and not exactly one, because an empty name can be turned down without
  // asking. It also keeps ReadSettings from repeating a font lookup that may be slow.
  QVERIFY(asked <= 1);
}

// Reads the real data files, so an edit to them that drops a needed line fails here rather than in
// the running program.
void TestSettings::starterData() {
  const QString linksPath = SourceFile(QStringLiteral("data/links.txt"));
  const QString languagePath = SourceFile(QStringLiteral("data/language.txt"));
  // Both paths are checked before loading, so a file that was not found is reported apart from one
  // that could not be read.
  QVERIFY(!linksPath.isEmpty());
  QVERIFY(!languagePath.isEmpty());

  // language.txt and links.txt share their line rules, so the language
  // loader reads both.
  LangLines links;
  QVERIFY(LoadLanguageFile(linksPath.toStdString(), links));
  QVERIFY(links.size() > 5);
  const LineList FavList = MakeList(links);

  const Settings s = ReadSettings(FavList, DejaVuOnly);
  // These values differ from the built-in defaults, 0 for the line size, empty for the switches
  // and Segoe UI for the font, so they prove that the file's lines were read. The two sizes after
  // them equal the defaults and show that file and code agree.
  QCOMPARE(s.SizeLine, 1);
  QCOMPARE(s.EnableHotCorner, std::string("yes"));
  QCOMPARE(s.EnableNotifications, std::string("no"));
  QCOMPARE(s.FontName, std::string("DejaVu Sans"));
  QCOMPARE(s.SizeMainWindow, 80);
  QCOMPARE(s.SizeTop, 42);
  QVERIFY(s.ColorMain != s.ColorMainText);
  QVERIFY(s.Redirect1From.empty() && s.Redirect2From.empty());
  // A search setting without %s fails, and so does one that is missing, because SettingValue then
  // gives an empty text. The key's data() serves as the failure message, which needs the key to
  // end in a null character.
  for (std::string_view key : SettingKey::Search)
    QVERIFY2(SettingValue(FavList, key).find("%s") != std::string::npos, key.data());

  LangLines LangList;
  QVERIFY(LoadLanguageFile(languagePath.toStdString(), LangList));
  // An empty translation counts as missing, and the message names the key that lacks it. A key
  // added to this list needs its line in data/language.txt as well.
  for (const char* key :
       {"folders", "settings", "sort-by-path", "sort-by-tag", "date-added", "date-accessed", "items-found",
        "delete-link", "arrow-back", "size", "time", "new-folder", "new-file", "add-to-bookmarks", "resize",
        "delete", "error-renaming", "jpg-explanation", "png-explanation"})
    QVERIFY2(!Translate(LangList, key).empty(), key);
}

QTEST_APPLESS_MAIN(TestSettings)
#include "tst_settings.moc"
