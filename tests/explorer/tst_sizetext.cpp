/*
 * Table-driven checks of how byte counts, ages and timestamps become text. Each _data slot fills a
 * table, and Qt Test calls the slot of the matching name once per row, which fetches the columns
 * by name. To keep the expected literals the same on each machine, the separator is passed in and
 * the time zone is set first; the system locale enters in one check alone, where both sides use
 * it.
 */
#include <QLocale>
#include <QtTest>
#include <cstdlib>
#include <ctime>

#include "explorer/FileTime.h"
#include "explorer/SizeText.h"

class TestSizeText : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void sizeText_data();
  void sizeText();
  void decimalPoint();
  void bytesText_data();
  void bytesText();
  void wholeDays_data();
  void wholeDays();
  void localTexts();
};

void TestSizeText::initTestCase() {
  // Local dates below are written for UTC.
  qputenv("TZ", "UTC");
  // Runs once before the other slots. The C library takes up the new TZ here, and localTexts
  // depends on it.
  tzset();
}

void TestSizeText::sizeText_data() {
  QTest::addColumn<qint64>("n");
  QTest::addColumn<QString>("text");
  QTest::newRow("folder") << qint64(-1) << QString();
  QTest::newRow("zero") << qint64(0) << QStringLiteral("0.00 B");
  // A unit gives way to the next only above 1000 of it: 1000 stays in B, while 1001 becomes 1.001
  // KB and prints as 1.00 KB.
  QTest::newRow("1000 is not above 1000") << qint64(1000) << QStringLiteral("1000.00 B");
  QTest::newRow("1001") << qint64(1001) << QStringLiteral("1.00 KB");
  QTest::newRow("1500") << qint64(1500) << QStringLiteral("1.50 KB");
  // 1005 / 1000 as a double lies just below 1.005, so printing it straight with two decimals would
  // give 1.00.
  QTest::newRow("half rounds away from zero") << qint64(1005) << QStringLiteral("1.01 KB");
  QTest::newRow("1004") << qint64(1004) << QStringLiteral("1.00 KB");
  QTest::newRow("1000000") << qint64(1000000) << QStringLiteral("1000.00 KB");
  QTest::newRow("1000001") << qint64(1000001) << QStringLiteral("1.00 MB");
  // The unit is picked before rounding: 999.999 KB rounds to 1000.00 KB and does not move on to
  // 1.00 MB.
  QTest::newRow("rounding carries") << qint64(999999) << QStringLiteral("1000.00 KB");
  QTest::newRow("1500000") << qint64(1500000) << QStringLiteral("1.50 MB");
  QTest::newRow("5000000000") << qint64(5000000000) << QStringLiteral("5.00 GB");
  QTest::newRow("terabytes") << qint64(2345000000000) << QStringLiteral("2.35 TB");
  // TB is the last unit, so the number in front of it just grows.
  QTest::newRow("largest") << qint64(9223372036854775807) << QStringLiteral("9223372.04 TB");
  QTest::newRow("vanished path") << qint64(-2) << QStringLiteral("-2.00 B");
}

void TestSizeText::sizeText() {
  QFETCH(qint64, n);
  QFETCH(QString, text);
  QCOMPARE(QString::fromStdString(SizeText(n, ".")), text);
}

void TestSizeText::decimalPoint() {
  QCOMPARE(QString::fromStdString(SizeText(1500, ",")), QStringLiteral("1,50 KB"));
  QCOMPARE(DecimalPointOf(QLocale(QLocale::German)), std::string(","));
  QCOMPARE(DecimalPointOf(QLocale(QLocale::English)), std::string("."));
  // Without a separator the system locale's is used.
  QCOMPARE(SizeText(1500), SizeText(1500, DecimalPointOf(QLocale::system())));
}

void TestSizeText::bytesText_data() {
  QTest::addColumn<qint64>("n");
  QTest::addColumn<QString>("text");
  QTest::newRow("zero") << qint64(0) << QStringLiteral("0 bytes");
  QTest::newRow("999") << qint64(999) << QStringLiteral("999 bytes");
  // Spaces follow the same above-1000 rule as the units: 1000 gets none, 1001 and 1000000 get one,
  // 1000001 gets two.
  QTest::newRow("1000 keeps its digits together") << qint64(1000) << QStringLiteral("1000 bytes");
  QTest::newRow("1001") << qint64(1001) << QStringLiteral("1 001 bytes");
  QTest::newRow("1000000") << qint64(1000000) << QStringLiteral("1000 000 bytes");
  QTest::newRow("1000001") << qint64(1000001) << QStringLiteral("1 000 001 bytes");
  QTest::newRow("1500000") << qint64(1500000) << QStringLiteral("1 500 000 bytes");
  QTest::newRow("5000000000") << qint64(5000000000) << QStringLiteral("5 000 000 000 bytes");
  QTest::newRow("1000000000000") << qint64(1000000000000) << QStringLiteral("1000 000 000 000 bytes");
  QTest::newRow("above a terabyte") << qint64(12345678901234) << QStringLiteral("12 345 678 901 234 bytes");
  // Four spaces are the limit, so the digits left of the last four groups stay together, here
  // 9223372.
  QTest::newRow("beyond the pattern")
      << qint64(9223372036854775807) << QStringLiteral("9223372 036 854 775 807 bytes");
  QTest::newRow("minus one") << qint64(-1) << QStringLiteral("-1 bytes");
}

void TestSizeText::bytesText() {
  QFETCH(qint64, n);
  QFETCH(QString, text);
  QCOMPARE(QString::fromStdString(BytesText(n)), text);
}

void TestSizeText::wholeDays_data() {
  QTest::addColumn<qint64>("nowMs");
  QTest::addColumn<qint64>("time");
  QTest::addColumn<qint64>("days");
  // In seconds, as the time column is; nowMs is in milliseconds, hence the factor of 1000 in the
  // rows.
  const qint64 t = 1677747907;
  QTest::newRow("same moment") << t * 1000 << t << qint64(0);
  QTest::newRow("a millisecond short of a day") << (t + 86400) * 1000 - 1 << t << qint64(0);
  QTest::newRow("one day") << (t + 86400) * 1000 << t << qint64(1);
  // 302400 seconds are 3.5 days; the half is dropped, not rounded.
  QTest::newRow("three and a half days") << (t + 3 * 86400 + 43200) * 1000 << t << qint64(3);
  QTest::newRow("future counts up too") << t * 1000 << t + 2 * 86400 << qint64(2);
}

void TestSizeText::wholeDays() {
  QFETCH(qint64, nowMs);
  QFETCH(qint64, time);
  QTEST(qint64(WholeDaysBetween(nowMs, time)), "days");
}

void TestSizeText::localTexts() {
  // 2 March 2023, 09:05:07 UTC.
  QCOMPARE(QString::fromStdString(LocalDateText(1677747907)), QStringLiteral("2023.03.02"));
  QCOMPARE(QString::fromStdString(LocalStampText(1677747907)), QStringLiteral("2023.03.02 - 09-05-07"));
  QCOMPARE(QString::fromStdString(LocalDateText(0)), QStringLiteral("1970.01.01"));
}

QTEST_APPLESS_MAIN(TestSizeText)
#include "tst_sizetext.moc"
