// The help panel: the "?" button shows and hides it with the help text
// written afresh, and the product line opens the product's page.

#include <QScrollBar>

#include "app/HelpText.h"
#include "support/TestWindow.h"

namespace {

const char kLinks[] =
    "#20202A^-settings-Color-Main^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "#D0D0D0^-settings-Color-Main-Text^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "https://a.example/^docs^9^23.03.01 10:00:00^23.03.09 10:00:00\n";

}  // namespace

class TestHelpPanel : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup();

  void aboutButtonToggles();
  void productLineOpensThePage();

 private:
  // Usable only between init() and cleanup(), while w_ holds a started window.
  TForm1& f() { return *w_->form; }
  std::unique_ptr<TestWindow> w_;
};

// Each test gets a new window, so a panel left open or text typed in one can't reach the next.
void TestHelpPanel::init() {
  w_ = std::make_unique<TestWindow>();
  w_->start(kLinks);
}

void TestHelpPanel::cleanup() { w_.reset(); }

void TestHelpPanel::aboutButtonToggles() {
  EditBox* memo = f().MemoMessage;
  QTest::mouseClick(f().PanelAbout, Qt::LeftButton);
  QVERIFY(f().PanelMessage->isVisible());
  // The panel takes the full width, and the height less that of PanelTop.
  QCOMPARE(f().PanelMessage->geometry(), QRect(0, 0, f().width(), f().height() - f().PanelTop->height()));
  const QStringList lines = memo->rawText().split(u'\n');
  // Must come before the loop: QCOMPARE leaves the test on a mismatch, so the index can't run past
  // the end of HelpLines.
  QCOMPARE(lines.size(), qsizetype(HelpLines.size()));
  for (int i = 0; i < lines.size(); ++i)
    QCOMPARE(lines[i],
             QString::fromUtf8(HelpLines[size_t(i)].data(), qsizetype(HelpLines[size_t(i)].size())));
  // The numbers count lines from 1, so 3 looks at lines[2]. A blank line of the help holds one
  // space and is not empty.
  for (int blank : {3, 7, 32, 36, 51, 58, 59}) QCOMPARE(lines[blank - 1], QStringLiteral(" "));
  QCOMPARE(memo->textCursor().position(), 0);
  QCOMPARE(memo->verticalScrollBar()->value(), 0);

  // What the user typed or scrolled is gone at the next opening.
  memo->moveCursor(QTextCursor::End);
  // The cursor stands at the end here, so both the text and the caret differ from a fresh opening,
  // and the checks after reopening have something to find.
  memo->insertPlainText(QStringLiteral("scribbled"));
  memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
  // Makes sure the text is long enough to scroll; otherwise the later check for 0 would hold
  // without any reset.
  QVERIFY(memo->verticalScrollBar()->value() > 0);
  // The right button hides the panel here, while the left one opens it before and after.
  QTest::mouseClick(f().PanelAbout, Qt::RightButton);
  QVERIFY(f().PanelMessage->isHidden());
  QTest::mouseClick(f().PanelAbout, Qt::LeftButton);
  QVERIFY(f().PanelMessage->isVisible());
  QVERIFY(!memo->rawText().contains(QStringLiteral("scribbled")));
  QCOMPARE(memo->rawText().split(u'\n').size(), qsizetype(HelpLines.size()));
  QCOMPARE(memo->textCursor().position(), 0);
  QCOMPARE(memo->verticalScrollBar()->value(), 0);
}

void TestHelpPanel::productLineOpensThePage() {
  QTest::mouseClick(f().PanelAbout, Qt::LeftButton);
  QCOMPARE(f().PanelSite->caption(), QStringLiteral("Tagvane 2023.04"));
  w_->fake.opener.result = false;  // no browser: the panel goes all the same
  QTest::mouseClick(f().PanelSite, Qt::LeftButton);
  // Comparing the whole list also shows that the page was asked for just once, although the opener
  // reported failure.
  QCOMPARE(w_->fake.opener.urls, std::vector<std::string>{std::string(kProductPage)});
  QVERIFY(f().PanelMessage->isHidden());
}

QTEST_MAIN(TestHelpPanel)
#include "tst_helppanel.moc"
