/*
 * Checks the arithmetic that turns a window size and the user's size settings into pixel measures,
 * with tables of inputs and exact expected integers. ComputeUnits comes first and gives the grid
 * units, font height and title height; ComputeRowMetrics then takes the same Metrics and fills in
 * column positions, row height and rows per page from it. RoundHalfEven is tested by itself
 * because ties in the other tables depend on it. Many rows sit on a tie or a bound, so a change of
 * rounding or of the order of operations shows up as a difference of one pixel.
 */
#include <QtTest>
#include <climits>

#include "settings/Metrics.h"

class TestMetrics : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void roundHalfEven_data();
  void roundHalfEven();
  void units_data();
  void units();
  void columns_data();
  void columns();
  void rows_data();
  void rows();
  void sizeRowShiftsRowHeight();
};

void TestMetrics::roundHalfEven_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<int>("rounded");
  QTest::newRow("12.5") << 12.5 << 12;
  QTest::newRow("13.5") << 13.5 << 14;
  QTest::newRow("0.5") << 0.5 << 0;
  QTest::newRow("1.5") << 1.5 << 2;
  QTest::newRow("-2.5") << -2.5 << -2;
  QTest::newRow("-3.5") << -3.5 << -4;
  QTest::newRow("-0.4") << -0.4 << 0;
  QTest::newRow("-0.6") << -0.6 << -1;
  QTest::newRow("just below a half") << 2.4999999 << 2;
  QTest::newRow("just above a half") << 2.5000001 << 3;
  QTest::newRow("36.288") << 36.288 << 36;
  // 30.3 x 36 is 1090.8, the count column at UnitX 36 in the columns table; 30.3 x 5 is 151.5 and
  // goes to the even 152.
  QTest::newRow("30.3 x 36") << 30.3 * 36 << 1091;
  QTest::newRow("30.3 x 5 is a tie") << 30.3 * 5 << 152;
  // Values outside the range of int are held at its ends, since converting such a double to int
  // directly is undefined in C++.
  QTest::newRow("too large") << 1e12 << INT_MAX;
  QTest::newRow("too small") << -1e12 << INT_MIN;
}

void TestMetrics::roundHalfEven() {
  QFETCH(double, value);
  QFETCH(int, rounded);
  QCOMPARE(RoundHalfEven(value), rounded);
}

void TestMetrics::units_data() {
  QTest::addColumn<int>("w");
  QTest::addColumn<int>("h");
  QTest::addColumn<int>("fontSize");
  QTest::addColumn<int>("sizeTop");
  QTest::addColumn<int>("unitX");
  QTest::addColumn<int>("unitY");
  QTest::addColumn<int>("fontHeight");
  QTest::addColumn<int>("titleHeight");
  // 18.5 rounds to the even 18; T is round(36.288).
  QTest::newRow("1536x864") << 1536 << 864 << 0 << 42 << 36 << 37 << 18 << 36;
  // round(33) = 33, then H > W makes it round(26.4).
  QTest::newRow("portrait 864x1536") << 864 << 1536 << 0 << 42 << 20 << 66 << 26 << 65;
  QTest::newRow("FontSize -4") << 1536 << 864 << -4 << 42 << 36 << 37 << 14 << 36;
  QTest::newRow("FontSize 10") << 1536 << 864 << 10 << 42 << 36 << 37 << 28 << 36;
  // FontSize is added before the portrait factor: (33 + 10) x 0.8 = 34.4, so 34. Added afterwards
  // it would give 36.
  QTest::newRow("portrait FontSize 10") << 864 << 1536 << 10 << 42 << 20 << 66 << 34 << 65;
  // Equal sides do not count as portrait: half of 43 is 21.5, which rounds to the even 22 and is
  // not reduced further.
  QTest::newRow("square is not portrait") << 1000 << 1000 << 0 << 42 << 23 << 43 << 22 << 42;
  QTest::newRow("SizeTop 200") << 1536 << 864 << 0 << 200 << 36 << 37 << 18 << 173;
  // 1250 x 42 / 1000 is 52.5, a tie that goes to the even 52.
  QTest::newRow("title height tie") << 1500 << 1250 << 0 << 42 << 35 << 54 << 27 << 52;
  QTest::newRow("tiny window") << 40 << 20 << 0 << 42 << 0 << 0 << 0 << 1;
  // The product of height and SizeTop is far beyond int here, so it has to be formed in a wider
  // type before the division by 1000.
  QTest::newRow("huge SizeTop") << 1536 << 864 << 0 << INT_MAX << 36 << 37 << 18 << 1855425871;
}

void TestMetrics::units() {
  QFETCH(int, w);
  QFETCH(int, h);
  QFETCH(int, fontSize);
  QFETCH(int, sizeTop);
  const Metrics m = ComputeUnits(w, h, fontSize, sizeTop);
  QTEST(m.UnitX, "unitX");
  QTEST(m.UnitY, "unitY");
  QTEST(m.FontHeight, "fontHeight");
  QTEST(m.TitleHeight, "titleHeight");
}

// The two ties go opposite ways: 30.3 x 5 = 151.5 rises to 152, while 30.3 x 15 = 454.5 falls to
// 454. The number column is cut instead of rounded: a quarter of 15 is 3.75 and gives 3.
void TestMetrics::columns_data() {
  QTest::addColumn<int>("unitX");
  QTest::addColumn<int>("numberX");
  QTest::addColumn<int>("pathX");
  QTest::addColumn<int>("tagX");
  QTest::addColumn<int>("countX");
  QTest::addColumn<int>("dateAX");
  QTest::addColumn<int>("dateMX");
  QTest::newRow("UnitX 36") << 36 << 9 << 65 << 756 << 1091 << 1152 << 1332;
  QTest::newRow("UnitX 5, count column on a tie") << 5 << 1 << 9 << 105 << 152 << 160 << 185;
  QTest::newRow("UnitX 15, count column on a tie") << 15 << 3 << 27 << 315 << 454 << 480 << 555;
  QTest::newRow("UnitX 0") << 0 << 0 << 0 << 0 << 0 << 0 << 0;
}

void TestMetrics::columns() {
  QFETCH(int, unitX);
  Metrics m;
  m.UnitX = unitX;
  // Set by hand so that ComputeRowMetrics is tested apart from ComputeUnits. The scroll bar stays
  // 36 wide in every row of the table, so its width does not follow UnitX.
  m.TitleHeight = 36;
  ComputeRowMetrics(m, 864, 21, 0);
  QTEST(m.ColumnNumberX, "numberX");
  QTEST(m.ColumnPathX, "pathX");
  QTEST(m.ColumnTagX, "tagX");
  QTEST(m.ColumnCountX, "countX");
  QTEST(m.ColumnDateAX, "dateAX");
  QTEST(m.ColumnDateMX, "dateMX");
  QCOMPARE(m.FolderRowX, m.ColumnNumberX);
  QCOMPARE(m.ScrollBarWidth, 36);
}

void TestMetrics::rows_data() {
  QTest::addColumn<int>("h");
  QTest::addColumn<int>("textHeight");
  QTest::addColumn<int>("sizeRow");
  QTest::addColumn<int>("rowHeight");
  QTest::addColumn<int>("rowsPerPage");
  QTest::newRow("25.2 rounds down") << 864 << 21 << 0 << 25 << 32;
  QTest::newRow("28.8 rounds up, SizeRow -4") << 864 << 24 << -4 << 25 << 32;
  QTest::newRow("SizeRow 10") << 864 << 21 << 10 << 35 << 22;
  QTest::newRow("short window") << 40 << 21 << 0 << 25 << -1;
  // A row height of zero or less would divide by zero and stop row stepping.
  QTest::newRow("zero text height") << 864 << 0 << 0 << 1 << 862;
  QTest::newRow("row size far below the bound") << 864 << 21 << -100 << 1 << 862;
}

void TestMetrics::rows() {
  QFETCH(int, h);
  QFETCH(int, textHeight);
  QFETCH(int, sizeRow);
  Metrics m = ComputeUnits(1536, h, 0, 42);
  ComputeRowMetrics(m, h, textHeight, sizeRow);
  QTEST(m.RowHeight, "rowHeight");
  QTEST(m.RowsPerPage, "rowsPerPage");
}

// SizeRow is added after rounding, so each step moves the row by exactly one pixel. From the base
// of 25 the range used here gives 21 to 35, clear of the lower bound of 1, where the equality
// would stop holding.
void TestMetrics::sizeRowShiftsRowHeight() {
  Metrics base = ComputeUnits(1536, 864, 0, 42);
  ComputeRowMetrics(base, 864, 21, 0);
  for (int sizeRow = -4; sizeRow <= 10; ++sizeRow) {
    Metrics m = ComputeUnits(1536, 864, 0, 42);
    ComputeRowMetrics(m, 864, 21, sizeRow);
    QCOMPARE(m.RowHeight, base.RowHeight + sizeRow);
    QCOMPARE(m.RowsPerPage, 864 / m.RowHeight - 2);
  }
}

QTEST_APPLESS_MAIN(TestMetrics)
#include "tst_metrics.moc"
