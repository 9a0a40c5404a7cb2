// The bookmark view on the window: selection, scrolling, the view modes and
// the rules that keep or move the selection when the view is rebuilt.

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "app/ui/Form1.h"
#include "app/ui/Layers.h"
#include "platform/fake/FakeDesktop.h"
#include "store/FavRecord.h"
#include "store/ui/FavEditOps.h"
#include "view/HelperThread.h"
#include "view/ViewBuild.h"
#include "view/ui/ListMouse.h"
#include "view/ui/ViewOps.h"

namespace {

// Makes one links.txt line with count 0 and the same date twice. Day numbers count from 0 in
// months of 28 days, so that every date exists: day 30 gives month 1 + 30 / 28 = 2 and day 1 + 30
// % 28 = 3, "23.02.03". Later numbers give later dates; 335 is the last that stays within month
// 12.
std::string Line(const std::string& path, const std::string& tag, int day) {
  char date[32];
  std::snprintf(date, sizeof date, "23.%02d.%02d 10:00:00", 1 + day / 28, 1 + day % 28);
  return path + "^" + tag + "^0^" + date + "^" + date;
}

}  // namespace

// Each test has its own folder, fake desktop and window. init() makes only the first two; form_
// stays null until the test calls start() with its lines, because the window reads links.txt from
// the folder.
class TestViewOps : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup();

  void wheelScrollsByFourRows();
  void lastRowShowsTheLastTenRows();
  void scrollStripJumps();
  void popupToggles();
  void selectionKeptWhenSortedByPath();
  void filteredOutSelectionSelectsLastRow();
  void heldWhileSearchEndsInDashAndChar();
  void smallListIsNeverFiltered();
  void settingsView();
  void editedLineSortedBesideItsSave();
  void orderSortedAheadIsForItsListAndKey_data();
  void orderSortedAheadIsForItsListAndKey();

 private:
  void start(const std::vector<std::string>& lines);

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<FakeDesktop> fake_;
  // Declared last so that it is also destroyed first, before the desktop and the folder it was
  // built with.
  std::unique_ptr<TForm1> form_;
};

void TestViewOps::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  fake_ = std::make_unique<FakeDesktop>();
}

// The window goes first, while its desktop and folder still exist.
void TestViewOps::cleanup() {
  form_.reset();
  fake_.reset();
  dir_.reset();
}

void TestViewOps::start(const std::vector<std::string>& lines) {
  QFile file(dir_->filePath(QStringLiteral("links.txt")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  for (const std::string& line : lines) file.write((line + "\n").c_str());
  // Closed before the window is made, so that all lines are on disk when it reads them.
  file.close();
  // The path of a QTemporaryDir has no slash at its end, so one is added.
  form_ = std::make_unique<TForm1>(fake_->desktop(), dir_->path().toStdString() + "/");
  form_->show();
  // The start timer's handler is called directly, so tests can read the lists as soon as start()
  // returns.
  form_->TimerStartTimer();
}

// Names run from site100 upwards, so with up to 900 lines path order equals number order. The
// dates rise with the number too, and all tags are equal.
std::vector<std::string> Bookmarks(int n) {
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i)
    lines.push_back(Line("https://site" + std::to_string(100 + i) + ".example/", "t", i));
  return lines;
}

void TestViewOps::wheelScrollsByFourRows() {
  start(Bookmarks(100));
  TForm1& f = *form_;
  QCOMPARE(f.state.ViewList.count(), 100);
  const int selected = f.state.SelectedFav;
  // Opened so that the check below can show the wheel closing it.
  ShowLayer(f, Layer::EditPanel, true);
  ImageSearchMouseWheel(f, -120);
  QCOMPARE(f.state.ListTop, 4);
  QVERIFY(f.PanelInfo->isHidden());
  // One notch on to row 8 and one back to 4: both directions move by the same step.
  ImageSearchMouseWheel(f, -120);
  ImageSearchMouseWheel(f, 120);
  QCOMPARE(f.state.ListTop, 4);
  ImageSearchMouseWheel(f, 0);
  QCOMPARE(f.state.ListTop, 4);
  // The wheel moves the view and not the selection.
  QCOMPARE(f.state.SelectedFav, selected);
}

void TestViewOps::lastRowShowsTheLastTenRows() {
  start(Bookmarks(100));
  TForm1& f = *form_;
  QTest::mouseClick(f.PanelF6, Qt::RightButton);
  // 100 rows less the ten shown at the end.
  QCOMPARE(f.state.ListTop, 90);
  // SelectedFav is an index into FavList, which need not match a row of the view, so the lines are
  // compared and not the numbers.
  QCOMPARE(f.state.FavList[f.state.SelectedFav], f.state.ViewList[99]);
  QTest::mouseClick(f.PanelF6, Qt::MiddleButton);
  QCOMPARE(f.state.FavList[f.state.SelectedFav], f.state.ViewList[99]);
  QTest::mouseClick(f.PanelF6, Qt::LeftButton);
  QCOMPARE(f.state.ListTop, 0);
  QCOMPARE(f.state.FavList[f.state.SelectedFav], f.state.ViewList[0]);
  // Up from the first row wraps to the last.
  SelectViewRow(f, -1);
  QCOMPARE(f.state.FavList[f.state.SelectedFav], f.state.ViewList[99]);
}

void TestViewOps::scrollStripJumps() {
  start(Bookmarks(50));
  TForm1& f = *form_;
  const QImage& image = f.ImageSearch->image();
  // Two pixels inside the left edge of the scroll strip.
  const int x = image.width() - f.state.metrics.ScrollBarWidth + 2;
  const std::string selected(f.state.FavList[f.state.SelectedFav]);
  ImageSearchMouseDown(f, Qt::LeftButton, QPoint(x, image.height() / 2), {});
  // Half way down the strip is half way down the list: row 25 of 50. The selection does not
  // follow.
  QCOMPARE(f.state.ListTop, 25);
  QCOMPARE(f.state.FavList[f.state.SelectedFav], selected);
  // At the very bottom the strip gives way to the row under the pointer.
  ImageSearchMouseDown(f, Qt::LeftButton, QPoint(x, image.height() - 1), {});
  // A jump in proportion to the height would have gone almost to row 50; the top staying at 25
  // shows that the strip did not act.
  QCOMPARE(f.state.ListTop, 25);
}

void TestViewOps::popupToggles() {
  start(Bookmarks(6));
  TForm1& f = *form_;
  QVERIFY(f.PanelPopup->isHidden());
  // A key arrives at the focused box, as from the keyboard.
  QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_F12);
  QVERIFY(!f.PanelPopup->isHidden());
  QCOMPARE(f.PanelPopup->geometry(), QRect(0, 36, 144, 444));
  // The focus is looked up again, as opening the popup may have moved it.
  QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_F12);
  QVERIFY(f.PanelPopup->isHidden());
}

void TestViewOps::selectionKeptWhenSortedByPath() {
  start(Bookmarks(20));
  TForm1& f = *form_;
  QTest::mouseClick(f.PanelCompareFavPath, Qt::LeftButton);
  SelectViewRow(f, 7);
  // Kept as text, since the refresh may give the line another index.
  const std::string selected(f.state.FavList[f.state.SelectedFav]);
  RefreshView(f);
  QCOMPARE(f.state.FavList[f.state.SelectedFav], selected);
  // With a date order the first row is selected after a rebuild.
  QTest::mouseClick(f.PanelCompareFavDateM, Qt::LeftButton);
  SelectViewRow(f, 7);
  RefreshView(f);
  QCOMPARE(f.state.FavList[f.state.SelectedFav], f.state.ViewList[0]);
}

void TestViewOps::filteredOutSelectionSelectsLastRow() {
  start(Bookmarks(20));
  TForm1& f = *form_;
  QTest::mouseClick(f.PanelCompareFavTag, Qt::LeftButton);
  SelectViewRow(f, 3);  // site103
  // Matches site110 to site119, ten rows, and so hides the selected site103.
  f.MemoSearch->setPlainText(QStringLiteral("site11"));
  RefreshView(f);
  QCOMPARE(f.state.ViewList.count(), 10);
  QCOMPARE(f.state.FavList[f.state.SelectedFav], f.state.ViewList[9]);
}

void TestViewOps::heldWhileSearchEndsInDashAndChar() {
  start(Bookmarks(20));
  TForm1& f = *form_;
  const int shown = f.state.ViewList.count();
  f.MemoSearch->setPlainText(QStringLiteral("site11-x"));
  // Set directly and not by a click on a header, so that only the refresh below could act on it.
  f.state.SortBy = "path";
  RefreshView(f);
  QCOMPARE(f.state.SortBy, std::string("path"));
  // All rows are still there: the refresh did not filter while the text ends in a dash and one
  // character.
  QCOMPARE(f.state.ViewList.count(), shown);
  // The headers still frame the date column (no language.txt here).
  QCOMPARE(f.PanelCompareFavDateA->caption(), QStringLiteral("==  =="));
  // The sort key already says "path", yet its header has no frame, because the held refresh left
  // the headers alone too.
  QCOMPARE(f.PanelCompareFavPath->caption(), QString());
}

void TestViewOps::smallListIsNeverFiltered() {
  start(Bookmarks(5));
  TForm1& f = *form_;
  QCOMPARE(f.state.FavList.count(), 5);
  // Five lines are too few for a view: ViewList is empty even before the search, and the search
  // leaves it so, though site101 is in the list.
  QCOMPARE(f.state.ViewList.count(), 0);
  RunSearch(f, "site101");
  QCOMPARE(f.state.ViewList.count(), 0);
}

void TestViewOps::settingsView() {
  std::vector<std::string> lines = Bookmarks(10);
  lines.push_back(Line("2", "-settings-Size-Line", 1));
  lines.push_back(Line("#101010", "-settings-Color-Main", 2));
  start(lines);
  TForm1& f = *form_;
  // The explorer is opened first so that the click has something to close.
  ShowLayer(f, Layer::Explorer, true);
  QTest::mouseClick(f.PanelShowSettings, Qt::LeftButton);
  QVERIFY(f.PanelFiles->isHidden());
  QCOMPARE(f.state.SortBy, std::string("tag"));
  QCOMPARE(f.MemoSearch->toPlainText(), QStringLiteral("-settings-"));
  QCOMPARE(f.state.ViewList.count(), 2);
  // In tag order "Color" comes before "Size", so the selected first row is the line added last.
  QCOMPARE(f.MemoTag->rawText(), QStringLiteral("-settings-Color-Main"));
  QTest::mouseClick(f.PanelShowDirs, Qt::LeftButton);
  // No folder bookmark: the last row, and here no row at all.
  QCOMPARE(f.state.ViewList.count(), 0);
}

// With a helper thread, the refresh after a save takes the order sorted
// during the save.
void TestViewOps::editedLineSortedBesideItsSave() {
  start(Bookmarks(20));
  TForm1& f = *form_;
  f.listHelper = std::make_unique<HelperThread>();  // also where one core is all
  QTest::mouseClick(f.PanelCompareFavTag, Qt::LeftButton);
  SelectViewRow(f, 12);
  const std::string edited(SplitFavFields(f.state.FavList[f.state.SelectedFav])[0]);
  // "a" sorts before the "t" of all other lines, so the edited line has to move from row 12 to row
  // 0.
  QVERIFY(SetFavTag(f, "a"));
  // The line now leads the tag order, and stays selected.
  QCOMPARE(std::string(SplitFavFields(f.state.ViewList[0])[0]), edited);
  QCOMPARE(f.state.FavList[f.state.SelectedFav], f.state.ViewList[0]);
  QFile file(dir_->filePath(QStringLiteral("links.txt")));
  QVERIFY(file.open(QIODevice::ReadOnly));
  QVERIFY(file.readAll().contains(QByteArray::fromStdString(edited + "^a^")));
}

// An order sorted beside a save is taken only by a refresh of the same
// lines by the same key; otherwise the list is sorted afresh.
void TestViewOps::orderSortedAheadIsForItsListAndKey_data() {
  QTest::addColumn<bool>("lineReplaced");
  QTest::addColumn<bool>("keyChanged");
  QTest::newRow("as sorted ahead") << false << false;
  QTest::newRow("a line replaced since") << true << false;
  QTest::newRow("another key since") << false << true;
}

// Plays both halves of a save by hand: it sorts ahead, changes the list or the key if the row asks
// for it, then hands the order to RefreshView(). Whatever changed, the result must equal a plain
// sort of the list as it is now.
void TestViewOps::orderSortedAheadIsForItsListAndKey() {
  QFETCH(bool, lineReplaced);
  QFETCH(bool, keyChanged);
  start(Bookmarks(20));
  TForm1& f = *form_;
  f.listHelper = std::make_unique<HelperThread>();
  QTest::mouseClick(f.PanelCompareFavTag, Qt::LeftButton);
  // The tag "b" puts this line ahead of all the "t" lines, so the list needs sorting again; by
  // path it would come last, so the two keys give clearly different orders.
  f.state.FavList.replace(3, Line("https://zz.example/", "b", 3));
  const std::optional<SortBeside> sort = NextSort(f);
  QVERIFY(sort);
  std::optional<LineIds> ids = sort->sort(f.state.FavList);
  QVERIFY(ids);
  // Version and key are noted before the changes below, which is how the refresh can tell that the
  // order no longer fits.
  SortedLines sorted{f.state.FavList.version(), sort->key, std::move(*ids)};
  // Tag "a" now belongs at the top, so an order sorted before this change would put the line in
  // the wrong place.
  if (lineReplaced) f.state.FavList.replace(15, Line("https://aa.example/", "a", 15));
  if (keyChanged) f.state.SortBy = "path";
  // A copy is sorted, so the window's own list is still unsorted when the refresh gets it.
  LineList expected = f.state.FavList;
  QVERIFY(SortFavList(expected, f.state.SortBy, f.state.random));
  RefreshView(f, std::move(sorted));
  QCOMPARE(f.state.FavList.count(), expected.count());
  for (int i = 0; i < expected.count(); ++i) QCOMPARE(f.state.FavList[i], expected[i]);
}

QTEST_MAIN(TestViewOps)
#include "tst_viewops.moc"
