// The help panel's text.

#include <QtTest>
#include <string>

#include "app/HelpText.h"

class TestHelpText : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void lines();
  void joinedText();
};

void TestHelpText::lines() {
  QCOMPARE(HelpLines.size(), std::size_t{58});
  for (size_t i = 0; i < HelpLines.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    const bool blank = number == 3 || number == 7 || number == 29 || number == 33 || number == 48 ||
                       number == 55 || number == 56;
    if (blank)
      QVERIFY2(HelpLines[i] == " ", qPrintable(QStringLiteral("line %1 is one space").arg(number)));
    else
      QVERIFY2(HelpLines[i].find_first_not_of(' ') != std::string_view::npos,
               qPrintable(QStringLiteral("line %1 has text").arg(number)));
    QVERIFY(HelpLines[i].find_first_of("\r\n") == std::string_view::npos);
  }
  QCOMPARE(HelpLines[0],
           std::string_view("Hyperlinks from your clipboard will be added to bookmarks automatically."));
  QCOMPARE(HelpLines[3],
           std::string_view("\"Hot Corner\" is the top center of your screen. Not really a corner."));
  QCOMPARE(
      HelpLines[11],
      std::string_view("Alt+8, +9, +0 = sort bookmarks (by number of visits, date modified, date accessed)"));
  QCOMPARE(HelpLines[39], std::string_view("Alt+J = resize and save image as JPG (size %, quality 10-100)"));
  QCOMPARE(HelpLines[53], std::string_view("Mouse wheel click = close image viewer"));
  QCOMPARE(HelpLines[56], std::string_view("====================================="));
  QVERIFY(HelpLines[57].find("freeware") != std::string_view::npos);
  QVERIFY(HelpLines[57].find("warranty") != std::string_view::npos);
}

void TestHelpText::joinedText() {
  const std::string text = HelpText();
  QVERIFY(text.starts_with("Hyperlinks from your clipboard"));
  QVERIFY(text.find("\n \n\"Hot Corner\"") != std::string::npos);
  QCOMPARE(std::count(text.begin(), text.end(), '\n'), 57);
  QVERIFY(text.back() != '\n');
  QVERIFY(kProductPage.starts_with("https://"));
}

QTEST_APPLESS_MAIN(TestHelpText)
#include "tst_helptext.moc"
