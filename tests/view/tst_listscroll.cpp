/*
 * Checks the arithmetic that places a scrolled list: which row a key lands on, which row stands at
 * the top, which row is drawn last, and how pixel heights and rows map onto each other. Each data
 * method fills a table that Qt Test feeds, row by row, to the test of the same name. One test
 * chains the functions in the order they depend on each other: wrap the row, derive a top from it,
 * clamp that top, then use it for drawing and the marker.
 */
#include <QtTest>

#include "view/ListScroll.h"

class TestListScroll : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void wrapRow_data();
  void wrapRow();
  void scrollTopForRow_data();
  void scrollTopForRow();
  void clampListTop_data();
  void clampListTop();
  void lastDrawnRow_data();
  void lastDrawnRow();
  void endOfLongList();
  void scrollMarkerTop();
  void scrollStripRow_data();
  void scrollStripRow();
};

// Leaving the list at one end lands on the other end, however far the overshoot, so this is no
// modulo: 57 in 10 rows gives 0, not 7, and -20 gives 9, not 0.
void TestListScroll::wrapRow_data() {
  QTest::addColumn<int>("i");
  QTest::addColumn<int>("count");
  QTest::addColumn<int>("row");
  QTest::newRow("inside") << 5 << 10 << 5;
  QTest::newRow("down from the last") << 10 << 10 << 0;
  QTest::newRow("far past the end") << 57 << 10 << 0;
  QTest::newRow("up from the first") << -1 << 10 << 9;
  QTest::newRow("far below 0") << -20 << 10 << 9;
  QTest::newRow("one row") << 1 << 1 << 0;
}

void TestListScroll::wrapRow() {
  QFETCH(int, i);
  QFETCH(int, count);
  QFETCH(int, row);
  QCOMPARE(WrapRow(i, count), row);
}

void TestListScroll::scrollTopForRow_data() {
  QTest::addColumn<int>("i");
  QTest::addColumn<int>("listTop");
  QTest::addColumn<int>("rowsPerPage");
  QTest::addColumn<int>("newTop");
  // 30 * 0.85 = 25.5 rounds to the even 26; 10 * 0.85 = 8.5 rounds to 8.
  QTest::newRow("30 rows: +26 stays") << 36 << 10 << 30 << 10;
  // Once the row is too far down, the new top is i - 8, which leaves eight rows above it: 37 - 8 =
  // 29.
  QTest::newRow("30 rows: +27 scrolls") << 37 << 10 << 30 << 29;
  QTest::newRow("10 rows: +8 stays") << 18 << 10 << 10 << 10;
  QTest::newRow("10 rows: +9 scrolls") << 19 << 10 << 10 << 11;
  QTest::newRow("row 40 while 0..30 shown") << 40 << 0 << 30 << 32;
  QTest::newRow("top row stays") << 10 << 10 << 30 << 10;
  QTest::newRow("above the top") << 9 << 10 << 30 << 1;
  // No clamping happens at this stage: 3 - 8 = -5 comes back as it is, and ClampListTop has to
  // raise it to 0.
  QTest::newRow("near the start goes negative") << 3 << 50 << 30 << -5;
}

void TestListScroll::scrollTopForRow() {
  QFETCH(int, i);
  QFETCH(int, listTop);
  QFETCH(int, rowsPerPage);
  QFETCH(int, newTop);
  QCOMPARE(ScrollTopForRow(i, listTop, rowsPerPage), newTop);
}

void TestListScroll::clampListTop_data() {
  QTest::addColumn<int>("listTop");
  QTest::addColumn<int>("count");
  QTest::addColumn<int>("clamped");
  QTest::newRow("3 rows, scrolled down") << 4 << 3 << 0;
  QTest::newRow("3 rows, scrolled up") << -4 << 3 << 0;
  QTest::newRow("inside") << 40 << 100 << 40;
  // The largest top is count - 10, whatever the page size: 100 - 10 = 90. For 3 rows that bound
  // would be -7, so the lower limit 0 wins.
  QTest::newRow("past the end keeps 10 rows") << 95 << 100 << 90;
  QTest::newRow("negative") << -5 << 100 << 0;
  QTest::newRow("empty list") << 7 << 0 << 0;
}

void TestListScroll::clampListTop() {
  QFETCH(int, listTop);
  QFETCH(int, count);
  QFETCH(int, clamped);
  QCOMPARE(ClampListTop(listTop, count), clamped);
}

void TestListScroll::lastDrawnRow_data() {
  QTest::addColumn<int>("listTop");
  QTest::addColumn<int>("rowsPerPage");
  QTest::addColumn<int>("count");
  QTest::addColumn<int>("last");
  // The last row is listTop + rowsPerPage, held to count - 1. Here rows 0 to 30 make 31 rows on a
  // page of 30.
  QTest::newRow("full page draws one more row") << 0 << 30 << 100 << 30;
  QTest::newRow("end of the list") << 90 << 30 << 100 << 99;
  QTest::newRow("short list") << 0 << 30 << 3 << 2;
  QTest::newRow("one row") << 0 << 30 << 1 << 0;
}

void TestListScroll::lastDrawnRow() {
  QFETCH(int, listTop);
  QFETCH(int, rowsPerPage);
  QFETCH(int, count);
  QFETCH(int, last);
  QCOMPARE(LastDrawnRow(listTop, rowsPerPage, count), last);
}

// 100 rows, 30 per page, the key for the last row: rows 91..100 (1-based)
// at the top and the marker at 90 percent of the height.
void TestListScroll::endOfLongList() {
  // The -1 wraps to 99, which is more than 26 rows below 0, so the top becomes 91 and the clamp
  // lowers it to 90. The marker follows as 600 * 90 / 100 = 540.
  const int count = 100;
  const int row = WrapRow(-1, count);
  const int listTop = ClampListTop(ScrollTopForRow(row, 0, 30), count);
  QCOMPARE(listTop, 90);
  QCOMPARE(LastDrawnRow(listTop, 30, count), 99);
  QCOMPARE(ScrollMarkerTop(600, listTop, count), 540);
}

void TestListScroll::scrollMarkerTop() {
  QCOMPARE(ScrollMarkerTop(700, 0, 50), 0);
  QCOMPARE(ScrollMarkerTop(700, 1, 3), 233);  // integer division truncates
  // A million rows on a tall image: the product needs more than 32 bits.
  QCOMPARE(ScrollMarkerTop(2160, 999990, 1000000), 2159);
  // An empty list must give 0 instead of dividing by its count.
  QCOMPARE(ScrollMarkerTop(700, 0, 0), 0);
}

void TestListScroll::scrollStripRow_data() {
  QTest::addColumn<int>("y");
  QTest::addColumn<int>("count");
  QTest::addColumn<int>("h");
  QTest::addColumn<int>("row");
  QTest::newRow("top") << 0 << 50 << 500 << 0;
  QTest::newRow("middle") << 250 << 50 << 500 << 25;         // 12499 / 500 = 24.998
  QTest::newRow("half rounds to even") << 1 << 3 << 4 << 0;  // (3 - 1) / 4 = 0.5
  QTest::newRow("1.5 rounds to even") << 7 << 1 << 4 << 2;   // (7 - 1) / 4 = 1.5
  // (499 * 50 - 1) / 500 = 49.898 rounds up to 50, which equals count, so the result is not
  // limited to zero-based row indexes.
  QTest::newRow("bottom of 50 rows") << 499 << 50 << 500 << 50;
  QTest::newRow("last pixel of 50 rows") << 500 << 50 << 500 << 50;
  // y times count needs more than 32 bits.
  QTest::newRow("millions of rows") << 540 << 5000000 << 1080 << 2500000;
}

void TestListScroll::scrollStripRow() {
  QFETCH(int, y);
  QFETCH(int, count);
  QFETCH(int, h);
  QFETCH(int, row);
  QCOMPARE(ScrollStripRow(y, count, h), row);
}

QTEST_APPLESS_MAIN(TestListScroll)
#include "tst_listscroll.moc"
