#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtTest>

#include "../support/HostilePictures.h"
#include "images/ImageDecode.h"
#include "images/Resample.h"

namespace {
// A smooth picture, so that differences in scaling show as small numbers.
QImage Gradient(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb(x * 255 / (width - 1), y * 255 / (height - 1), 128));
  return image;
}

QString Save(const QImage& image, const QString& path, const char* format) {
  QImageWriter writer(path, format);
  writer.setQuality(95);
  return writer.write(image) ? path : QString();
}

int LargestDifference(const QImage& a, const QImage& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      largest = qMax(largest, qMax(qAbs(qRed(p) - qRed(q)),
                                   qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)))));
    }
  return largest;
}

// The viewer's decode of `path` for a full-HD screen in a child process
// that may take only `headroomMb` more address space than it already has:
// 'o' when a picture of the upright size `source` came, 'w' when one of
// another size came, 'r' when it was refused, 'k' when the child died.
char DecodeWithin(const QString& path, long headroomMb, QSize source) {
  const pid_t child = ::fork();
  if (child == 0) {
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) +
                       (static_cast<rlim_t>(headroomMb) << 20);
    const rlimit limit{cap, cap};
    ::setrlimit(RLIMIT_AS, &limit);
    const ViewerPicture picture = DecodeForViewer(path.toStdString(), 1920, 1080);
    if (!picture.ok()) ::_exit('r');
    ::_exit(picture.sourceSize == source && picture.image.size() == QSize(1080, 1080) ? 'o' : 'w');
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 'k';
  return static_cast<char>(WEXITSTATUS(status));
}
}  // namespace

class TestImageDecode : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void jpegDecodeSize_data();
  void jpegDecodeSize();
  void viewerPicture_data();
  void viewerPicture();
  void contentDecidesWhenTheNameMisleads();
  void undecodable();
  void hostileFiles_data();
  void hostileFiles();
};

void TestImageDecode::jpegDecodeSize_data() {
  QTest::addColumn<QSize>("source");
  QTest::addColumn<QSize>("drawn");
  QTest::addColumn<QSize>("decoded");
  QTest::newRow("photo on a full-HD viewer: 3/8")
      << QSize(6000, 4000) << QSize(1620, 1080) << QSize(2250, 1500);
  QTest::newRow("3/8 just covers the height") << QSize(4000, 3000) << QSize(1400, 1050) << QSize(1500, 1125);
  QTest::newRow("an eighth") << QSize(8000, 8000) << QSize(1000, 1000) << QSize(1000, 1000);
  QTest::newRow("odd sides round up") << QSize(801, 601) << QSize(100, 75) << QSize(101, 76);
  QTest::newRow("drawn at full size") << QSize(800, 600) << QSize(800, 600) << QSize(800, 600);
  QTest::newRow("enlarged") << QSize(100, 50) << QSize(1920, 960) << QSize(100, 50);
  QTest::newRow("7/8") << QSize(800, 800) << QSize(700, 700) << QSize(700, 700);
}

void TestImageDecode::jpegDecodeSize() {
  QFETCH(QSize, source);
  QFETCH(QSize, drawn);
  QFETCH(QSize, decoded);
  QCOMPARE(JpegDecodeSize(source, drawn), decoded);
}

void TestImageDecode::viewerPicture_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QSize>("source");
  QTest::addColumn<QSize>("viewer");
  QTest::addColumn<QRect>("drawn");
  QTest::newRow("JPEG at a reduced decode")
      << QStringLiteral("a.jpg") << QSize(1600, 1200) << QSize(500, 500) << QRect(0, 62, 500, 375);
  QTest::newRow("JPEG of odd sides") << QStringLiteral("b.jpg") << QSize(1001, 777) << QSize(300, 400)
                                     << QRect(0, 84, 300, 232);
  QTest::newRow("PNG enlarged") << QStringLiteral("c.png") << QSize(40, 80) << QSize(600, 400)
                                << QRect(200, 0, 200, 400);
  QTest::newRow("BMP at its own size")
      << QStringLiteral("d.bmp") << QSize(320, 200) << QSize(320, 200) << QRect(0, 0, 320, 200);
  // Read straight at the size drawn by its own reader.
  QTest::newRow("WebP at a reduced read")
      << QStringLiteral("e.webp") << QSize(800, 600) << QSize(400, 400) << QRect(0, 50, 400, 300);
}

// The picture comes at the drawn size and looks as the whole picture
// scaled by the linear filter would.
void TestImageDecode::viewerPicture() {
  QFETCH(QString, name);
  QFETCH(QSize, source);
  QFETCH(QSize, viewer);
  QFETCH(QRect, drawn);
  QTemporaryDir dir;
  const QString path = Save(Gradient(source.width(), source.height()), dir.filePath(name),
                            QFileInfo(name).suffix().toLatin1().constData());
  QVERIFY(!path.isEmpty());

  const ViewerPicture picture = DecodeForViewer(path.toStdString(), viewer.width(), viewer.height());
  QVERIFY2(picture.ok(), picture.error.c_str());
  QCOMPARE(picture.sourceSize, source);
  QCOMPARE(QRect(picture.fit.x, picture.fit.y, picture.fit.width, picture.fit.height), drawn);
  QCOMPARE(picture.image.size(), drawn.size());
  const QImage reference = ResampleLinear(QImage(path), drawn.width(), drawn.height());
  QVERIFY(LargestDifference(picture.image, reference) <= 8);
}

void TestImageDecode::contentDecidesWhenTheNameMisleads() {
  QTemporaryDir dir;
  const QString path = Save(Gradient(30, 20), dir.filePath(QStringLiteral("really-a-png.jpg")), "png");
  QVERIFY(DecodeImage(path.toStdString()).ok());
  QCOMPARE(DecodeForViewer(path.toStdString(), 60, 40).image.size(), QSize(60, 40));
}

void TestImageDecode::undecodable() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("broken.jpg"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("\xFF\xD8\xFF not really a picture");
  file.close();
  for (const QString& p : {path, dir.filePath(QStringLiteral("missing.png"))}) {
    const DecodedImage decoded = DecodeImage(p.toStdString());
    QVERIFY(!decoded.ok());
    QVERIFY(!decoded.error.empty());
    const ViewerPicture picture = DecodeForViewer(p.toStdString(), 800, 600);
    QVERIFY(!picture.ok());
    QVERIFY(!picture.error.empty());
  }
}

void TestImageDecode::hostileFiles_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<char>("outcome");
  QTest::addColumn<QSize>("sourceSize");
  // Opening a pipe for reading waits for a writer that never comes.
  QTest::newRow("a pipe named like a picture") << QStringLiteral("pipe") << 'r' << QSize();
  // A quarter of a megabyte that inflates to 8192 × 8192 pixels: 268 MB
  // held whole.
  QTest::newRow("PNG holding 8192 x 8192") << QStringLiteral("png") << 'o' << QSize(8192, 8192);
  // Decoded at an eighth, still 268 MB held whole; read row by row, a few.
  QTest::newRow("JPEG claiming 65500 x 65500") << QStringLiteral("jpeg") << 'o' << QSize(65500, 65500);
  // Every coefficient of a progressive picture is kept until its last
  // scan: 12 GB here, beyond what a picture may take.
  QTest::newRow("progressive JPEG claiming 65500 x 65500")
      << QStringLiteral("progressive") << 'r' << QSize(65500, 65500);
}

// Each shows or is refused in the memory a screenful needs, and the
// refusal says which file.
void TestImageDecode::hostileFiles() {
  QFETCH(QString, kind);
  QFETCH(char, outcome);
  QFETCH(QSize, sourceSize);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("hostile.png"));
  if (kind == QLatin1String("pipe")) QVERIFY(MakePipe(path));
  if (kind == QLatin1String("png")) QVERIFY(WriteHugePng(path, 8192));
  if (kind == QLatin1String("jpeg")) QVERIFY(WriteJpegClaiming(path, 65500, false));
  if (kind == QLatin1String("progressive")) QVERIFY(WriteJpegClaiming(path, 65500, true));
  QVERIFY(QFileInfo(path).size() < 1'000'000);

  QCOMPARE(DecodeWithin(path, 160, sourceSize), outcome);
  if (outcome == 'r')
    QVERIFY(QString::fromStdString(DecodeForViewer(path.toStdString(), 1920, 1080).error).contains(path));
}

QTEST_GUILESS_MAIN(TestImageDecode)
#include "tst_imagedecode.moc"
