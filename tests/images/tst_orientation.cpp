// Photos as phones store them, sideways with an orientation tag, come out
// upright in the viewer and in both scaled copies, for all eight values.

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtTest>

#include "../support/PhotoFixture.h"
#include "images/ImageDecode.h"
#include "images/ImageSave.h"
#include "images/Orientation.h"

namespace {
// Four quarters of four colours: each of the eight orientations puts them
// in a different order, and a wrong turn shows.
const QRgb kQuarters[2][2] = {{qRgb(220, 30, 30), qRgb(30, 200, 40)}, {qRgb(30, 40, 220), qRgb(230, 220, 40)}};

QImage UprightPicture(int width, int height, bool grey) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const QRgb c = kQuarters[y * 2 / height][x * 2 / width];
      image.setPixel(x, y, grey ? qRgb(qGray(c), qGray(c), qGray(c)) : c);
    }
  return image;
}

QByteArray Jpeg(const QImage& image, bool grey) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(95);
  if (!writer.write(grey ? image.convertToFormat(QImage::Format_Grayscale8) : image)) return {};
  return bytes;
}

bool Near(QRgb a, QRgb b) {
  return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) < 40;
}

// The centre of each quarter of `image` has the colour of that quarter of
// the upright picture.
QString WrongQuarter(const QImage& image, const QImage& upright) {
  for (int qy = 0; qy < 2; ++qy)
    for (int qx = 0; qx < 2; ++qx) {
      const QRgb got = image.pixel(image.width() * (2 * qx + 1) / 4, image.height() * (2 * qy + 1) / 4);
      const QRgb want = upright.pixel(upright.width() * (2 * qx + 1) / 4, upright.height() * (2 * qy + 1) / 4);
      if (!Near(got, want)) return QStringLiteral("quarter %1,%2: %3 for %4").arg(qx).arg(qy).arg(got, 0, 16).arg(want, 0, 16);
    }
  return {};
}
}  // namespace

class TestOrientation : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void exifOrientation_data();
  void exifOrientation();
  void upright_data();
  void upright();
};

void TestOrientation::exifOrientation_data() {
  QTest::addColumn<QByteArray>("app1");
  QTest::addColumn<int>("orientation");
  const auto marker = [](int value, bool bigEndian) {
    const QByteArray jpeg = WithOrientation(QByteArray::fromHex("ffd8ffd9"), value, bigEndian);
    return jpeg.mid(6, jpeg.size() - 8);  // the marker's content, after its length
  };
  QTest::newRow("Motorola 6") << marker(6, true) << 6;
  QTest::newRow("Intel 8") << marker(8, false) << 8;
  QTest::newRow("0 is no orientation") << marker(0, true) << 1;
  QTest::newRow("9 is no orientation") << marker(9, false) << 1;
  QTest::newRow("cut inside the entry") << marker(6, true).left(20) << 1;
  QTest::newRow("no TIFF order mark") << QByteArray("Exif\0\0XX\0*\0\0\0\x08", 14) << 1;
  QTest::newRow("not EXIF") << QByteArray("http://ns.adobe.com/xap/1.0/") << 1;
  QByteArray far = marker(3, true);
  far[13] = '\x7f';  // the first folder far past the end
  QTest::newRow("folder past the end") << far << 1;
}

void TestOrientation::exifOrientation() {
  QFETCH(QByteArray, app1);
  QFETCH(int, orientation);
  QCOMPARE(ExifOrientation(std::string_view(app1.constData(), static_cast<size_t>(app1.size()))), orientation);
}

void TestOrientation::upright_data() {
  QTest::addColumn<int>("orientation");
  QTest::addColumn<bool>("grey");
  for (int o = 1; o <= 8; ++o) QTest::addRow("%d", o) << o << false;
  // A grey JPEG is read by Qt's reader, which reports the tag itself.
  QTest::newRow("6, grey") << 6 << true;
  QTest::newRow("7, grey") << 7 << true;
}

// The stored pixels and the tag of each orientation give the upright
// picture: drawn on the viewer at the size fitted to the upright picture,
// and in both copies, which carry no tag of their own.
void TestOrientation::upright() {
  QFETCH(int, orientation);
  QFETCH(bool, grey);
  QTemporaryDir dir;
  const QImage upright = UprightPicture(64, 32, grey);
  const QString path = dir.filePath(QStringLiteral("phone.jpg"));
  {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(WithOrientation(Jpeg(StoredFor(upright, orientation), grey), orientation, orientation % 2 == 0));
  }

  const ViewerPicture picture = DecodeForViewer(path.toStdString(), 200, 200);
  QVERIFY2(picture.ok(), picture.error.c_str());
  QCOMPARE(picture.sourceSize, QSize(64, 32));
  QCOMPARE(QRect(picture.fit.x, picture.fit.y, picture.fit.width, picture.fit.height), QRect(0, 50, 200, 100));
  QCOMPARE(picture.image.size(), QSize(200, 100));
  QVERIFY2(WrongQuarter(picture.image, upright).isEmpty(), qPrintable(WrongQuarter(picture.image, upright)));

  const ImageSaveResult jpeg = SaveJpeg(path.toStdString(), 100, 95);
  QVERIFY2(jpeg.ok, jpeg.error.c_str());
  const ImageSaveResult png = SavePng(path.toStdString(), 50);
  QVERIFY2(png.ok, png.error.c_str());
  for (const auto& [copy, size] : {std::pair{jpeg.outputPath, QSize(64, 32)}, std::pair{png.outputPath, QSize(32, 16)}}) {
    QImageReader reader(QString::fromStdString(copy));
    QCOMPARE(reader.transformation(), QImageIOHandler::TransformationNone);
    const QImage image = reader.read();
    QCOMPARE(image.size(), size);
    QVERIFY2(WrongQuarter(image, upright).isEmpty(), qPrintable(QString::fromStdString(copy) + WrongQuarter(image, upright)));
  }
}

QTEST_GUILESS_MAIN(TestOrientation)
#include "tst_orientation.moc"
