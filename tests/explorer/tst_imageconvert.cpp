/*
 * Checks how the answer to a scaling prompt becomes a request, and how the side lengths and the
 * path of a scaled copy are worked out. ParseJpegPrompt reads "percent,quality" and ParsePngPrompt
 * a percent alone; both return the numbers together with an outcome that says whether to go on.
 * ScaledLength turns a length and a percent into pixels, and ScaledCopyPath derives the new name
 * from the source path. The tests pass in plain text and numbers, so they need no image on disk.
 */
#include <QtTest>

#include "explorer/ImageConvert.h"

namespace {
using Outcome = ConvertRequest::Outcome;
// The outcomes as ints, to fit the int columns of the tables below.
constexpr int kConvert = static_cast<int>(Outcome::Convert);
constexpr int kError = static_cast<int>(Outcome::OutOfRange);
constexpr int kMalformed = static_cast<int>(Outcome::Malformed);
}  // namespace

class TestImageConvert : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void jpegPrompt_data();
  void jpegPrompt();
  void pngPrompt_data();
  void pngPrompt();
  void scaledLength_data();
  void scaledLength();
  void copyPath_data();
  void copyPath();
};

void TestImageConvert::jpegPrompt_data() {
  QTest::addColumn<QString>("answer");
  QTest::addColumn<int>("outcome");
  QTest::addColumn<int>("percent");
  QTest::addColumn<int>("quality");
  QTest::newRow("pre-filled") << QStringLiteral("100,92") << kConvert << 100 << 92;
  QTest::newRow("double size, best quality") << QStringLiteral("200,100") << kConvert << 200 << 100;
  // Both lower bounds at once: 2 percent and quality 10. The PNG prompt starts at 3 percent.
  QTest::newRow("smallest accepted") << QStringLiteral("2,10") << kConvert << 2 << 10;
  // A number outside its range is reported as read, neither clamped to 200 nor replaced by the
  // default.
  QTest::newRow("percent too large") << QStringLiteral("201,92") << kError << 201 << 92;
  QTest::newRow("quality too low") << QStringLiteral("100,9") << kError << 100 << 9;
  QTest::newRow("negative percent") << QStringLiteral("-5,92") << kError << -5 << 92;
  // An answer needs exactly one comma. Without it even a usable percent is refused.
  QTest::newRow("no comma") << QStringLiteral("100") << kMalformed << 100 << 92;
  QTest::newRow("two commas") << QStringLiteral("50,80,1") << kMalformed << 100 << 92;
  // The second comma makes this malformed although nothing follows it; "50," with a single comma
  // is accepted below.
  QTest::newRow("trailing comma") << QStringLiteral("50,80,") << kMalformed << 100 << 92;
  QTest::newRow("empty answer") << QString() << kMalformed << 100 << 92;
  // Once there is one comma, a part that is no whole number takes its own default, 100 percent or
  // quality 92, and the other part still counts: "50.5,80" gives 100 and 80.
  QTest::newRow("a lone comma takes both defaults") << QStringLiteral(",") << kConvert << 100 << 92;
  QTest::newRow("words take the defaults") << QStringLiteral("half,good") << kConvert << 100 << 92;
  QTest::newRow("one default") << QStringLiteral("50,") << kConvert << 50 << 92;
  QTest::newRow("spaces around numbers") << QStringLiteral(" 50, 80 ") << kConvert << 50 << 80;
  QTest::newRow("a decimal point is no whole number") << QStringLiteral("50.5,80") << kConvert << 100 << 80;
  // The number is above 2147483647, so it takes the default like a word does and is not reported
  // as out of range.
  QTest::newRow("beyond 32 bits is no number") << QStringLiteral("99999999999,80") << kConvert << 100 << 80;
}

void TestImageConvert::jpegPrompt() {
  QFETCH(QString, answer);
  QFETCH(int, outcome);
  QFETCH(int, percent);
  QFETCH(int, quality);
  const ConvertRequest request = ParseJpegPrompt(answer.toStdString());
  QCOMPARE(static_cast<int>(request.outcome), outcome);
  // The numbers of a malformed answer are not checked; the 100 and 92 in those rows just fill the
  // columns.
  if (request.outcome != Outcome::Malformed) {
    QCOMPARE(request.percent, percent);
    QCOMPARE(request.quality, quality);
  }
}

void TestImageConvert::pngPrompt_data() {
  QTest::addColumn<QString>("answer");
  QTest::addColumn<int>("outcome");
  QTest::addColumn<int>("percent");
  QTest::newRow("pre-filled") << QStringLiteral("100") << kConvert << 100;
  QTest::newRow("2 is too small for PNG") << QStringLiteral("2") << kError << 2;
  QTest::newRow("3 is the least") << QStringLiteral("3") << kConvert << 3;
  QTest::newRow("200 is the most") << QStringLiteral("200") << kConvert << 200;
  QTest::newRow("201 is too large") << QStringLiteral("201") << kError << 201;
  // Text that is no number is not malformed at this prompt: it converts at 100 percent.
  QTest::newRow("not a number means 100") << QStringLiteral("big") << kConvert << 100;
  // The text is read as a whole, so the 50 before the comma is not picked out.
  QTest::newRow("a comma is no number") << QStringLiteral("50,80") << kConvert << 100;
  QTest::newRow("empty means 100") << QString() << kConvert << 100;
}

void TestImageConvert::pngPrompt() {
  QFETCH(QString, answer);
  QFETCH(int, outcome);
  QFETCH(int, percent);
  const ConvertRequest request = ParsePngPrompt(answer.toStdString());
  QCOMPARE(static_cast<int>(request.outcome), outcome);
  QCOMPARE(request.percent, percent);
}

void TestImageConvert::scaledLength_data() {
  QTest::addColumn<int>("length");
  QTest::addColumn<int>("percent");
  QTest::addColumn<int>("scaled");
  QTest::newRow("half of 4000") << 4000 << 50 << 2000;
  QTest::newRow("quarter of 3000") << 3000 << 25 << 750;
  // 333 * 50 / 100 = 166.5 lies halfway and goes to the even 166; rounding halves up would give
  // 167. In the next row 167.5 goes to the even 168.
  QTest::newRow("166.5 rounds to even") << 333 << 50 << 166;
  QTest::newRow("167.5 rounds to even") << 335 << 50 << 168;
  // 7 * 50 / 100 = 3.5 is an exact half too, and its even neighbour is 4.
  QTest::newRow("above the half") << 7 << 50 << 4;
  QTest::newRow("double") << 640 << 200 << 1280;
  // 10 * 3 / 100 = 0.3 would round to 0, and so would the 0.5 of the next row. The result is
  // raised to 1, since an image needs at least one pixel on each side.
  QTest::newRow("never below one pixel") << 10 << 3 << 1;
  QTest::newRow("half of one pixel") << 1 << 50 << 1;
}

void TestImageConvert::scaledLength() {
  QFETCH(int, length);
  QFETCH(int, percent);
  QFETCH(int, scaled);
  QCOMPARE(ScaledLength(length, percent), scaled);
}

void TestImageConvert::copyPath_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QString>("jpeg");
  QTest::addColumn<QString>("png");
  QTest::newRow("last extension replaced")
      << QStringLiteral("/p/photo.jpeg") << QStringLiteral("/p/photo-j1.jpg")
      << QStringLiteral("/p/photo-p1.png");
  // The suffix is added again and not counted up, so the new path differs from that of the source.
  QTest::newRow("a copy of a copy") << QStringLiteral("/p/photo-j1.jpg")
                                    << QStringLiteral("/p/photo-j1-j1.jpg")
                                    << QStringLiteral("/p/photo-j1-p1.png");
  QTest::newRow("only the last extension")
      << QStringLiteral("/p/a.tar.gif") << QStringLiteral("/p/a.tar-j1.jpg")
      << QStringLiteral("/p/a.tar-p1.png");
  // The dot belongs to the folder. Cutting at the last dot of the whole path would give
  // "/p/v1-j1.jpg", in another folder.
  QTest::newRow("dot in a folder name")
      << QStringLiteral("/p/v1.2/scan") << QStringLiteral("/p/v1.2/scan-j1.jpg")
      << QStringLiteral("/p/v1.2/scan-p1.png");
  // A dot that opens the name starts no extension, so nothing is cut off; otherwise the copy would
  // be called "-j1.jpg".
  QTest::newRow("hidden name keeps its dot")
      << QStringLiteral("/p/.png") << QStringLiteral("/p/.png-j1.jpg") << QStringLiteral("/p/.png-p1.png");
  QTest::newRow("non-ASCII name") << QStringLiteral("/p/\u00e9t\u00e9.PNG")
                                  << QStringLiteral("/p/\u00e9t\u00e9-j1.jpg")
                                  << QStringLiteral("/p/\u00e9t\u00e9-p1.png");
}

void TestImageConvert::copyPath() {
  QFETCH(QString, source);
  QFETCH(QString, jpeg);
  QFETCH(QString, png);
  // Going by the rows, the suffix brings the mark and the new extension together, and the two
  // calls differ in nothing else.
  QCOMPARE(QString::fromStdString(ScaledCopyPath(source.toStdString(), kJpegCopySuffix)), jpeg);
  QCOMPARE(QString::fromStdString(ScaledCopyPath(source.toStdString(), kPngCopySuffix)), png);
}

QTEST_APPLESS_MAIN(TestImageConvert)
#include "tst_imageconvert.moc"
