/*
 * Checks ResampleLinear on small pictures painted in memory, whose scaled pixels can be worked out
 * by hand. Two helpers paint a checkerboard or a flat colour, and the slots compare size, format
 * and pixels of what comes back. Two of the slots run once for each row of a data slot, which
 * gives the source and target sizes. The slots share no state, so each can be run alone.
 */
#include <QtTest>

#include "images/Resample.h"

namespace {
// Black and white squares of one pixel.
QImage Checkerboard(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  return image;
}

QImage Flat(int width, int height, QRgb colour, QImage::Format format = QImage::Format_RGB32) {
  QImage image(width, height, format);
  // fill takes a raw pixel value, which matches QRgb in the 32-bit default; for other layouts
  // wideFormatsAreTakenIn converts the finished picture.
  image.fill(colour);
  return image;
}
}  // namespace

class TestResample : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void shrinkingAveragesEveryPixel_data();
  void shrinkingAveragesEveryPixel();
  void wideShrinkIsAnAverage();
  void flatColourStaysFlat_data();
  void flatColourStaysFlat();
  void enlargingInterpolates();
  void sameSizeIsACopy();
  void transparency();
  void wideFormatsAreTakenIn();
  void nothingToScale();
};

void TestResample::shrinkingAveragesEveryPixel_data() {
  QTest::addColumn<QSize>("source");
  QTest::addColumn<QSize>("target");
  QTest::addColumn<int>("slack");  // away from the edges
  // Triangle weights of 1, 3, 3, 1 in 8 give black and white half each, so the slack covers
  // rounding alone. By 3 they are 1, 2, 3, 2, 1 in 9, five against four on both axes, and the grey
  // lands near 126 or 129.
  QTest::newRow("by 2") << QSize(64, 48) << QSize(32, 24) << 1;
  // An odd span of the triangle weighs one colour a little more.
  QTest::newRow("by 3") << QSize(99, 99) << QSize(33, 33) << 3;
  QTest::newRow("by 2.5") << QSize(100, 60) << QSize(40, 24) << 3;
  // With the height unchanged only one axis averages: 25 parts of 49 against 24 give about 125 or
  // 130, just within 3 of 128.
  QTest::newRow("by 7 across only") << QSize(70, 20) << QSize(10, 20) << 3;
}

// A filter that skips pixels turns a one-pixel checkerboard into black or
// white; one that averages gives grey.
void TestResample::shrinkingAveragesEveryPixel() {
  QFETCH(QSize, source);
  QFETCH(QSize, target);
  QFETCH(int, slack);
  const QImage out =
      ResampleLinear(Checkerboard(source.width(), source.height()), target.width(), target.height());
  QCOMPARE(out.size(), target);
  QCOMPARE(out.format(), QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y) {
    for (int x = 0; x < out.width(); ++x) {
      const QRgb p = out.pixel(x, y);
      // Edge pixels may lie between 88 and 168, which still rules out plain black or white.
      const bool edge = x == 0 || y == 0 || x == out.width() - 1 || y == out.height() - 1;
      // At the edges the missing neighbours tilt the grey further.
      QVERIFY2(qAbs(qRed(p) - 128) <= (edge ? 40 : slack),
               qPrintable(QStringLiteral("%1,%2: %3").arg(x).arg(y).arg(qRed(p))));
      QCOMPARE(qGreen(p), qRed(p));
      QCOMPARE(qBlue(p), qRed(p));
    }
  }
}

// Down to one pixel, a symmetric ramp averages to its middle value.
void TestResample::wideShrinkIsAnAverage() {
  QImage ramp(256, 1, QImage::Format_RGB32);
  // Red rises as green falls, so a filter leaning to one side pushes them apart. Both average
  // 127.5, hence the tolerance of 1 around 128.
  for (int x = 0; x < 256; ++x) ramp.setPixel(x, 0, qRgb(x, 255 - x, 0));
  const QImage out = ResampleLinear(ramp, 1, 1);
  QVERIFY(qAbs(qRed(out.pixel(0, 0)) - 128) <= 1);
  QVERIFY(qAbs(qGreen(out.pixel(0, 0)) - 128) <= 1);
}

void TestResample::flatColourStaysFlat_data() {
  QTest::addColumn<QSize>("source");
  QTest::addColumn<QSize>("target");
  QTest::newRow("odd shrink") << QSize(37, 23) << QSize(11, 7);
  QTest::newRow("odd enlarge") << QSize(3, 5) << QSize(101, 77);
  QTest::newRow("mixed") << QSize(40, 3) << QSize(7, 90);
  QTest::newRow("one pixel") << QSize(1, 1) << QSize(5, 3);
}

void TestResample::flatColourStaysFlat() {
  QFETCH(QSize, source);
  QFETCH(QSize, target);
  // Channels close to 0 and 255 show up weights that do not sum to one, as well as rounding that
  // drifts or overflows.
  const QRgb colour = qRgb(201, 3, 254);
  const QImage out =
      ResampleLinear(Flat(source.width(), source.height(), colour), target.width(), target.height());
  QCOMPARE(out.size(), target);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) QCOMPARE(out.pixel(x, y), colour);
}

void TestResample::enlargingInterpolates() {
  QImage pair(2, 1, QImage::Format_RGB32);
  pair.setPixel(0, 0, qRgb(0, 0, 0));
  pair.setPixel(1, 0, qRgb(255, 255, 255));
  // Weighing by pixel centres gives roughly 0, 0, 32, 96, 159, 223, 255, 255: five rises, with the
  // ends held at the source colours.
  const QImage out = ResampleLinear(pair, 8, 1);
  QCOMPARE(qRed(out.pixel(0, 0)), 0);
  QCOMPARE(qRed(out.pixel(7, 0)), 255);
  int steps = 0;
  for (int x = 1; x < 8; ++x) {
    QVERIFY(qRed(out.pixel(x, 0)) >= qRed(out.pixel(x - 1, 0)));
    if (qRed(out.pixel(x, 0)) > qRed(out.pixel(x - 1, 0))) ++steps;
  }
  QVERIFY2(steps >= 3, "a ramp, not a jump");  // nearest-neighbour would make one step
}

void TestResample::sameSizeIsACopy() {
  QImage source = Checkerboard(5, 4);
  // QImage's == ignores texts, so their removal needs the separate check below.
  source.setText(QStringLiteral("Comment"), QStringLiteral("from the file"));
  const QImage out = ResampleLinear(source, 5, 4);
  QCOMPARE(out, source);
  QVERIFY(out.textKeys().isEmpty());
}

void TestResample::transparency() {
  // Left half opaque red, right half fully transparent.
  QImage source(40, 10, QImage::Format_ARGB32);
  // The green under zero alpha would tint the seam if colours were averaged before being
  // multiplied by alpha.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 40; ++x) source.setPixel(x, y, x < 20 ? qRgba(255, 0, 0, 255) : qRgba(0, 255, 0, 0));
  const QImage out = ResampleLinear(source, 10, 5);
  QCOMPARE(out.format(), QImage::Format_ARGB32_Premultiplied);
  QCOMPARE(out.pixel(0, 2), qRgba(255, 0, 0, 255));
  QCOMPARE(qAlpha(out.pixel(9, 2)), 0);
  // The seam is half covered and red only: the invisible green does not bleed in.
  const QRgb seam = out.pixel(5, 2);
  // Pixel 5 lies over source columns 20 to 23, which are fully transparent. Its alpha is above
  // zero only because the filter reaches back to the red columns 18 and 19.
  QVERIFY(qAlpha(seam) > 0 && qAlpha(seam) < 255);
  QCOMPARE(qGreen(seam), 0);
}

void TestResample::wideFormatsAreTakenIn() {
  const QImage wide = Flat(30, 30, qRgb(10, 20, 30)).convertToFormat(QImage::Format_RGBX64);
  const QImage grey = Flat(30, 30, qRgb(90, 90, 90)).convertToFormat(QImage::Format_Grayscale8);
  QCOMPARE(ResampleLinear(wide, 7, 9).pixel(3, 4), qRgb(10, 20, 30));
  QCOMPARE(ResampleLinear(grey, 7, 9).pixel(3, 4), qRgb(90, 90, 90));
}

void TestResample::nothingToScale() {
  // A null source and a target side of zero or less both give a null image.
  QVERIFY(ResampleLinear(QImage(), 10, 10).isNull());
  QVERIFY(ResampleLinear(Checkerboard(4, 4), 0, 10).isNull());
  QVERIFY(ResampleLinear(Checkerboard(4, 4), 10, -1).isNull());
}

QTEST_GUILESS_MAIN(TestResample)
#include "tst_resample.moc"
