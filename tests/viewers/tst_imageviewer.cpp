/*
 * Tests the calculations and decisions behind the image viewer, using plain numbers and texts
 * without a window or a picture. Scaling turns the sizes of picture and viewer into a centred
 * rectangle, or into nothing when a size is not positive. The caption is put together from a set
 * of facts about the picture. Mouse buttons and wheel movements are turned into viewer actions,
 * and paths are sorted into pictures and others. The tests are independent of each other and share
 * no state.
 */
#include <QtTest>

#include "viewers/ImageViewer.h"

class TestImageViewer : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void fit_data();
  void fit();
  void nothingToFit();
  void caption();
  void isImagePath_data();
  void isImagePath();
  void click_data();
  void click();
  void wheel();
};

void TestImageViewer::fit_data() {
  QTest::addColumn<QSize>("source");
  QTest::addColumn<QSize>("viewer");
  QTest::addColumn<QRect>("drawn");
  // The height limits: 4000 * 1050 / 3000 = 1400 wide, which leaves (1920 - 1400) / 2 = 260 on
  // each side.
  QTest::newRow("photo on a wide viewer")
      << QSize(4000, 3000) << QSize(1920, 1050) << QRect(260, 0, 1400, 1050);
  // 1000 * 1050 / 2000 = 525 wide. The margin (1920 - 525) / 2 = 697.5 is cut to 697.
  QTest::newRow("portrait: by height, centred across")
      << QSize(1000, 2000) << QSize(1920, 1050) << QRect(697, 0, 525, 1050);
  // Here the width limits: 1000 * 1920 / 4000 = 480 high, with (1050 - 480) / 2 = 285 above.
  QTest::newRow("panorama: by width, centred down")
      << QSize(4000, 1000) << QSize(1920, 1050) << QRect(0, 285, 1920, 480);
  QTest::newRow("exactly the viewer's size")
      << QSize(1920, 1050) << QSize(1920, 1050) << QRect(0, 0, 1920, 1050);
  // Pictures are scaled up as well as down: 50 * 1920 / 100 = 960 high, with 45 above.
  QTest::newRow("small picture is enlarged")
      << QSize(100, 50) << QSize(1920, 1050) << QRect(0, 45, 1920, 960);
  // 3 * 100 / 7 = 42.86 is cut to 42 and not rounded to 43; the margin is then (100 - 42) / 2 =
  // 29.
  QTest::newRow("sizes truncate") << QSize(3, 7) << QSize(100, 100) << QRect(29, 0, 42, 100);
  // 100000 × 25000 does not fit in 32 bits.
  QTest::newRow("64-bit products") << QSize(100000, 1000) << QSize(30000, 25000)
                                   << QRect(0, 12350, 30000, 300);
  // 1 * 1920 / 10000 is cut to 0, which would draw nothing, so the height is raised to 1. The
  // margin is (1050 - 1) / 2, cut to 524.
  QTest::newRow("hair-thin picture keeps one pixel")
      << QSize(10000, 1) << QSize(1920, 1050) << QRect(0, 524, 1920, 1);
}

void TestImageViewer::fit() {
  QFETCH(QSize, source);
  QFETCH(QSize, viewer);
  QFETCH(QRect, drawn);
  const std::optional<ImageFit> fit =
      FitImage(source.width(), source.height(), viewer.width(), viewer.height());
  // Ends the test before the next line reads an empty optional.
  QVERIFY(fit.has_value());
  QCOMPARE(QRect(fit->x, fit->y, fit->width, fit->height), drawn);
}

void TestImageViewer::nothingToFit() {
  // A zero on any of the first three sizes, or a negative viewer height, gives no rectangle. For
  // the picture this matters doubly, as its sizes are what the scale is divided by.
  QVERIFY(!FitImage(0, 100, 1920, 1050));
  QVERIFY(!FitImage(100, 0, 1920, 1050));
  QVERIFY(!FitImage(100, 100, 0, 1050));
  QVERIFY(!FitImage(100, 100, 1920, -1));
}

void TestImageViewer::caption() {
  ImageCaptionFacts facts;
  facts.name = "cat.jpg";
  facts.width = 4000;
  facts.height = 3000;
  facts.sizeText = "2.10 MB";
  facts.dateText = "2023.04.01";
  facts.days = 12;
  // Rows count from 0 and the caption from 1, so row 2 is shown as "3 of 12".
  facts.row = 2;
  facts.count = 12;
  const std::string text = ImageCaption(facts);
  QCOMPARE(
      QString::fromStdString(text),
      QStringLiteral("  cat.jpg    /    4000x3000    /    2.10 MB    /    2023.04.01  =  12 days ago    /"
                     "    3 of 12 "));
  // While loading, the word takes the place of the picture's dimensions, even though width and
  // height are still set. The file size after it stays.
  facts.loading = true;
  QVERIFY(QString::fromStdString(ImageCaption(facts)).startsWith(QStringLiteral("  cat.jpg    /    Loading    /    2.10 MB")));
}

void TestImageViewer::isImagePath_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("isFolder");
  QTest::addColumn<bool>("image");
  QTest::newRow("jpg") << QStringLiteral("/p/a.jpg") << false << true;
  QTest::newRow("JPEG by containment") << QStringLiteral("/p/photo.JPEG") << false << true;
  QTest::newRow("tiff") << QStringLiteral("/p/scan.TIFF") << false << true;
  QTest::newRow("text") << QStringLiteral("/p/a.txt") << false << false;
  // The folder flag overrides the name, however much it looks like a picture.
  QTest::newRow("folder named like a picture") << QStringLiteral("/p/shots.jpg") << true << false;
  // The ending is looked for in the last part of the path alone; otherwise the dot in "x.png"
  // would count.
  QTest::newRow("dot in the folder, none in the name") << QStringLiteral("/p/x.png/readme") << false << false;
  // A name that starts with its only dot has no ending, so ".png" is a hidden file and not a
  // picture.
  QTest::newRow("hidden file") << QStringLiteral("/p/.png") << false << false;
}

void TestImageViewer::isImagePath() {
  QFETCH(QString, path);
  QFETCH(bool, isFolder);
  QFETCH(bool, image);
  QCOMPARE(IsImagePath(path.toStdString(), isFolder), image);
}

void TestImageViewer::click_data() {
  QTest::addColumn<int>("button");
  QTest::addColumn<QPoint>("point");
  QTest::addColumn<int>("action");
  const int left = static_cast<int>(ViewerButton::Left);
  QTest::newRow("middle closes") << static_cast<int>(ViewerButton::Middle) << QPoint(500, 500)
                                 << static_cast<int>(ViewerAction::Close);
  // With the left button this point would lie in the left half and mean Previous; for the right
  // button it means Random.
  QTest::newRow("right is random") << static_cast<int>(ViewerButton::Right) << QPoint(10, 10)
                                   << static_cast<int>(ViewerAction::Random);
  // The test uses a viewer 1000 wide. The corner is open at its edges: x = 941 and y = 59 are
  // inside, while x = 940 and y = 60 in the next two rows are outside and mean Next.
  QTest::newRow("top-right corner closes")
      << left << QPoint(941, 59) << static_cast<int>(ViewerAction::Close);
  QTest::newRow("just left of the corner: next")
      << left << QPoint(940, 0) << static_cast<int>(ViewerAction::Next);
  QTest::newRow("just below the corner: next")
      << left << QPoint(999, 60) << static_cast<int>(ViewerAction::Next);
  // The halves meet at 1000 / 2 = 500: 499 still goes back, and 500 already goes forward.
  QTest::newRow("left half: previous")
      << left << QPoint(499, 300) << static_cast<int>(ViewerAction::Previous);
  QTest::newRow("middle line: next") << left << QPoint(500, 300) << static_cast<int>(ViewerAction::Next);
  QTest::newRow("other buttons: nothing")
      << static_cast<int>(ViewerButton::Other) << QPoint(10, 10) << static_cast<int>(ViewerAction::None);
}

void TestImageViewer::click() {
  QFETCH(int, button);
  QFETCH(QPoint, point);
  QFETCH(int, action);
  // 1000 is the viewer's width, on which both the corner and the halves depend. The height is not
  // needed, as the corner is measured from the top.
  QCOMPARE(
      static_cast<int>(ImageViewerClickAction(static_cast<ViewerButton>(button), point.x(), point.y(), 1000)),
      action);
}

void TestImageViewer::wheel() {
  // The direction alone decides, not the distance: 120, one notch of a common wheel, goes back,
  // and even -1 goes forward. A movement of 0 does nothing.
  QCOMPARE(ImageViewerWheelAction(120), ViewerAction::Previous);
  QCOMPARE(ImageViewerWheelAction(-1), ViewerAction::Next);
  QCOMPARE(ImageViewerWheelAction(0), ViewerAction::None);
}

QTEST_APPLESS_MAIN(TestImageViewer)
#include "tst_imageviewer.moc"
