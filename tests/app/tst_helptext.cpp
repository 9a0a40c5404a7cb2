// The help panel's text.

#include <QtTest>
#include <string>

#include "app/HelpText.h"

// Pins the help text in two forms: the HelpLines table, line by line, and the single string
// HelpText() joins from it. Adding, removing or moving a line means updating the count, the blank
// line numbers and the indexes here together.
class TestHelpText : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void lines();
  void joinedText();
};

void TestHelpText::lines() {
  QCOMPARE(HelpLines.size(), std::size_t{61});
  for (size_t i = 0; i < HelpLines.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    const bool blank = number == 3 || number == 7 || number == 32 || number == 36 || number == 51 ||
                       number == 58 || number == 59;
    // A blank line holds exactly one space and is never empty; any other line needs at least one
    // character that is not a space.
    if (blank)
      QVERIFY2(HelpLines[i] == " ", qPrintable(QStringLiteral("line %1 is one space").arg(number)));
    else
      QVERIFY2(HelpLines[i].find_first_not_of(' ') != std::string_view::npos,
               qPrintable(QStringLiteral("line %1 has text").arg(number)));
    // A line break inside an entry would also upset the count of breaks in joinedText().
    QVERIFY(HelpLines[i].find_first_of("\r\n") == std::string_view::npos);
  }
  QCOMPARE(HelpLines[0],
           std::string_view("Hyperlinks from your clipboard will be added to bookmarks automatically."));
  QCOMPARE(HelpLines[3],
           std::string_view("\"Hot Corner\" is the top center of your screen. Not really a corner."));
  QCOMPARE(
      HelpLines[11],
      std::string_view("Alt+8, +9, +0 = sort bookmarks (by number of visits, date modified, date accessed)"));
  QVERIFY(HelpLines[22].starts_with("Alt+U = undo"));
  QVERIFY(HelpLines[23].starts_with("Alt+R = redo"));
  QVERIFY(HelpLines[24].starts_with("Alt+H = recent changes"));
  QVERIFY(HelpLines[25].starts_with("Alt+W = fetch"));
  QCOMPARE(HelpLines[42], std::string_view("Alt+J = resize and save image as JPG (size %, quality 10-100)"));
  QCOMPARE(HelpLines[56], std::string_view("Mouse wheel click = close image viewer"));
  QCOMPARE(HelpLines[59], std::string_view("====================================="));
  QVERIFY(HelpLines[60].find("freeware") != std::string_view::npos);
  QVERIFY(HelpLines[60].find("warranty") != std::string_view::npos);
}

void TestHelpText::joinedText() {
  const std::string text = HelpText();
  QVERIFY(text.starts_with("Hyperlinks from your clipboard"));
  QVERIFY(text.find("\n \n\"Hot Corner\"") != std::string::npos);
  // Breaks stand between lines only: 61 lines give 60, with none after the last.
  QCOMPARE(std::count(text.begin(), text.end(), '\n'), 60);
  QVERIFY(text.back() != '\n');
  QVERIFY(kProductPage.starts_with("https://"));
}

QTEST_APPLESS_MAIN(TestHelpText)
#include "tst_helptext.moc"
