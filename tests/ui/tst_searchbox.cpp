// The search box as typed into, its count button, the focus on hover, and
// the popular-tags panel.

#include <QEnterEvent>
#include <QTextBlock>

#include "app/ui/Layers.h"
#include "support/TestWindow.h"
#include "view/ui/SearchOps.h"
#include "view/ui/ViewOps.h"

namespace {

const char kLinks[] =
    "#20202A^-settings-Color-Main^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "#D0D0D0^-settings-Color-Main-Text^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "https://b.example/abc^music, rock^3^23.03.02 10:00:00^23.03.05 10:00:00\n"
    "https://a.example/abd^music jazz^9^23.03.01 10:00:00^23.03.09 10:00:00\n"
    "https://c.example/^Music^1^23.03.03 10:00:00^23.03.03 10:00:00\n"
    "https://d.example/^tag1 news^1^23.03.04 10:00:00^23.03.04 10:00:00\n"
    "https://e.example/^tag1 news^1^23.03.05 10:00:00^23.03.05 10:00:00\n";

}  // namespace

class TestSearchBox : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup();

  void typingFilters();
  void explorerOpenTypingDoesNotFilter();
  void countButtonClearsTheSearch();
  void hoverFocusesAtTheEnd();
  void typingReplacesThePlaceholder_data();
  void typingReplacesThePlaceholder();
  void popularTagsPanel();
  void popularTagClickSearches();

 private:
  TForm1& f() { return *w_->form; }
  std::unique_ptr<TestWindow> w_;
};

void TestSearchBox::init() {
  w_ = std::make_unique<TestWindow>();
  w_->start(kLinks);
  f().MemoSearch->setFocus();
  f().MemoSearch->clear();
}

void TestSearchBox::cleanup() { w_.reset(); }

void TestSearchBox::typingFilters() {
  QCOMPARE(f().state.ViewList.count(), 5);
  QTest::keyClicks(f().MemoSearch, QStringLiteral("ab"));
  QCOMPARE(f().state.ViewList.count(), 2);
  QTest::keyClick(f().MemoSearch, Qt::Key_C);
  QCOMPARE(f().state.ViewList.count(), 1);
  // Backspace changes the text but not the view, until the next key.
  QTest::keyClick(f().MemoSearch, Qt::Key_Backspace);
  QCOMPARE(f().MemoSearch->toPlainText(), QStringLiteral("ab"));
  QCOMPARE(f().state.ViewList.count(), 1);
  QTest::keyClick(f().MemoSearch, Qt::Key_Space);
  QCOMPARE(f().state.ViewList.count(), 1);
  QTest::keyClick(f().MemoSearch, Qt::Key_Left);
  QCOMPARE(f().state.ViewList.count(), 1);
  QTest::keyClick(f().MemoSearch, Qt::Key_Delete);  // deletes the space, searches "ab"
  QCOMPARE(f().state.ViewList.count(), 2);
  QCOMPARE(f().PanelSearchClose->caption(), QStringLiteral("   : 2  "));
}

void TestSearchBox::explorerOpenTypingDoesNotFilter() {
  ShowLayer(f(), Layer::Explorer, true);
  QTest::keyClicks(f().MemoSearch, QStringLiteral("abc"));
  QCOMPARE(f().state.ViewList.count(), 5);
}

void TestSearchBox::countButtonClearsTheSearch() {
  QTest::keyClicks(f().MemoSearch, QStringLiteral("abc"));
  QCOMPARE(f().state.ViewList.count(), 1);
  QTest::mouseClick(f().PanelSearchClose, Qt::RightButton);
  QCOMPARE(f().state.ViewList.count(), 5);
  QVERIFY(f().MemoSearch->toPlainText().isEmpty());
}

void TestSearchBox::hoverFocusesAtTheEnd() {
  f().MemoPath->setFocus();
  f().MemoSearch->setPlainText(QStringLiteral("music"));
  f().MemoSearch->selectAll();
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(f().MemoSearch, &enter);
  QVERIFY(f().MemoSearch->hasFocus());
  QVERIFY(f().MemoSearch->textCursor().atEnd());
  QVERIFY(!f().MemoSearch->textCursor().hasSelection());

  // The tag box likewise, but only while it is shown.
  QApplication::sendEvent(f().MemoTag, &enter);
  QVERIFY(f().MemoSearch->hasFocus());
  ShowLayer(f(), Layer::EditPanel, true);
  QApplication::sendEvent(f().MemoTag, &enter);
  QVERIFY(f().MemoTag->hasFocus());
}

void TestSearchBox::typingReplacesThePlaceholder_data() {
  QTest::addColumn<QString>("boxText");
  QTest::addColumn<int>("caret");  // -1: at the end, as pointing at the box puts it
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("result");
  QTest::newRow("after the placeholder") << "Search" << -1 << "ab" << "ab";
  QTest::newRow("inside the placeholder") << "Search" << 3 << "ab" << "ab";
  QTest::newRow("a search that reads Search-x") << "Search-" << -1 << "x" << "Search-x";
  // With the explorer open typing searches nothing, so the box may come to
  // hold "Search" by the user's own hand: that text is theirs.
  QTest::newRow("the user's own Search") << "Sea" << -1 << "rchlight" << "Searchlight";
}

void TestSearchBox::typingReplacesThePlaceholder() {
  QFETCH(QString, boxText);
  QFETCH(int, caret);
  QFETCH(QString, typed);
  QFETCH(QString, result);
  if (boxText == QLatin1String("Sea")) ShowLayer(f(), Layer::Explorer, true);
  f().MemoSearch->setPlainText(boxText);
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(f().MemoSearch, &enter);
  if (caret >= 0) {
    QTextCursor cursor = f().MemoSearch->textCursor();
    cursor.setPosition(caret);
    f().MemoSearch->setTextCursor(cursor);
  }
  QTest::keyClicks(f().MemoSearch, typed);
  QCOMPARE(f().MemoSearch->toPlainText(), result);

  // A key that types nothing leaves the placeholder be.
  f().MemoSearch->setPlainText(QStringLiteral("Search"));
  QTest::keyClick(f().MemoSearch, Qt::Key_Left);
  QCOMPARE(f().MemoSearch->toPlainText(), QStringLiteral("Search"));
}

void TestSearchBox::popularTagsPanel() {
  ShowPopularTags(f());
  EditBox* memo = f().MemoPopular;
  QVERIFY(memo->isVisible());
  // "Music" and "music" are two words; words used once are left out.
  QCOMPARE(memo->toPlainText(), QStringLiteral(" tag1=2\n news=2\n music=2"));
  // At the right edge, from the top of the list area down to the bottom of
  // the window, above the search row and the sort header.
  const int width = qRound(f().height() * 0.4);
  QCOMPARE(memo->geometry(), QRect(f().width() - width, 0, width, f().height() - f().PanelTop->height()));
  const QPoint overSearch = f().PanelSearch->mapTo(f().PanelLists, QPoint(f().PanelSearch->width() - 5, 5));
  QWidget* top = f().PanelLists->childAt(overSearch);
  QVERIFY(top == memo || memo->isAncestorOf(top));
  QVERIFY(memo->isReadOnly());
  QCOMPARE(memo->textCursor().position(), 0);
  QCOMPARE(memo->palette().color(QPalette::Base), QColor(Qt::black));
  QCOMPARE(memo->palette().color(QPalette::Text), QColor(0xD0, 0xD0, 0xD0));
}

void TestSearchBox::popularTagClickSearches() {
  ShowPopularTags(f());
  EditBox* memo = f().MemoPopular;
  const QRect third = memo->cursorRect(QTextCursor(memo->document()->findBlockByNumber(2)));
  QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, third.center() + QPoint(10, 0));
  QCOMPARE(f().MemoSearch->toPlainText(), QStringLiteral("music"));
  // Every line holding "music" in any letter case.
  QCOMPARE(f().state.ViewList.count(), 3);
  QVERIFY(memo->isVisible());

  // An empty panel: a click does nothing.
  memo->clear();
  QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(f().MemoSearch->toPlainText(), QStringLiteral("music"));
}

QTEST_MAIN(TestSearchBox)
#include "tst_searchbox.moc"
