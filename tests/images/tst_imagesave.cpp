/*
 * Checks the scaled JPEG and PNG copies that SaveJpeg and SavePng write beside a source picture.
 * Each test builds its source in a temporary folder of its own, makes the copy, then looks at the
 * result, the folder's entries and the bytes on disk. Small parsers for JPEG markers and PNG
 * chunks read what the encoder really wrote, which a decoded QImage would not tell. The memory
 * test runs the save in a forked child with a capped address space, so the parent learns of it
 * only through the exit status and the files left behind.
 */
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "../support/HostilePictures.h"
#include "explorer/ImageConvert.h"
#include "images/ImageSave.h"
#include "images/Resample.h"

namespace {
// A file that cannot be opened reads as empty, just like an empty file. A test that expects little
// or no content must therefore check separately that the save succeeded.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Big-endian, as JPEG and PNG store their numbers. The uchar casts matter where char is signed:
// 0xEA 0x60 gives 60000, while a sign-extended 0xEA would give a negative number. The caller makes
// sure that both bytes exist.
int Be16(const QByteArray& bytes, qsizetype at) {
  return (static_cast<uchar>(bytes[at]) << 8) | static_cast<uchar>(bytes[at + 1]);
}

// The upper half is made unsigned before the shift, since a top bit of 1 would not fit in an int.
quint32 Be32(const QByteArray& bytes, qsizetype at) {
  return (quint32(Be16(bytes, at)) << 16) | quint32(Be16(bytes, at + 2));
}

// What the frame header of a JPEG file says, read from its markers.
struct JpegFrame {
  // Stays 0 when no frame header is found, so a comparison with a real marker fails.
  int marker = 0;  // 0xC0 baseline, 0xC2 progressive, ...
  int width = 0;
  int height = 0;
  int components = 0;
  // Kept in the order of the file. Stays empty when there is no table with 8-bit entries.
  QList<int> firstQuantTable;  // the 64 entries of the first table
};

// Walks the segments before the picture data, each made of 0xFF, a marker byte, a two-byte length
// and a body. It stops at the start of scan, at a byte that is not 0xFF, or when fewer than four
// bytes are left.
JpegFrame ReadJpegFrame(const QByteArray& bytes) {
  JpegFrame frame;
  qsizetype at = 2;  // after the start-of-image marker
  while (at + 4 <= bytes.size() && static_cast<uchar>(bytes[at]) == 0xFF) {
    const int marker = static_cast<uchar>(bytes[at + 1]);
    const int length = Be16(bytes, at + 2);
    const qsizetype body = at + 4;
    // The upper four bits of a table's first byte give its precision, 0 meaning one byte per
    // entry. The 64 entries follow that byte. A segment may hold several tables; the first one is
    // enough here.
    if (marker == 0xDB && frame.firstQuantTable.isEmpty() && (static_cast<uchar>(bytes[body]) >> 4) == 0) {
      for (int i = 0; i < 64; ++i) frame.firstQuantTable.append(static_cast<uchar>(bytes[body + 1 + i]));
    }
    // The frame headers lie in 0xC0 to 0xCF, but three codes in that range are something else:
    // 0xC4 holds Huffman tables, 0xC8 is reserved and 0xCC sets arithmetic coding.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      frame.marker = marker;
      // The body starts with a byte of sample precision; then come the height, the width and the
      // number of components, with the height first.
      frame.height = Be16(bytes, body + 1);
      frame.width = Be16(bytes, body + 3);
      frame.components = static_cast<uchar>(bytes[body + 5]);
    }
    if (marker == 0xDA) break;  // start of scan: the headers are over
    // The length counts its own two bytes but not the marker's two: a segment of length 67 takes
    // 69 bytes.
    at += 2 + length;
  }
  return frame;
}

// The chunk names of a PNG file in order, and its header's fields.
struct PngInfo {
  QStringList chunks;
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  int colourType = 0;
};

// Walks the chunks to the end of the file. Names that repeat, such as IDAT, are listed each time.
PngInfo ReadPng(const QByteArray& bytes) {
  PngInfo info;
  qsizetype at = 8;  // after the signature
  while (at + 8 <= bytes.size()) {
    const auto length = static_cast<qsizetype>(Be32(bytes, at));
    const QString name = QString::fromLatin1(bytes.mid(at + 4, 4));
    info.chunks.append(name);
    if (name == QLatin1String("IHDR")) {
      // The chunk's data begins 8 bytes in, after its length and name. IHDR holds the width, the
      // height, then one byte each for bit depth and colour type.
      info.width = static_cast<int>(Be32(bytes, at + 8));
      info.height = static_cast<int>(Be32(bytes, at + 12));
      info.bitDepth = static_cast<uchar>(bytes[at + 16]);
      info.colourType = static_cast<uchar>(bytes[at + 17]);
    }
    // A chunk's length counts its data alone; 12 more bytes are the length field, the name and the
    // checksum. IHDR with 13 bytes of data takes 25.
    at += 12 + length;
  }
  return info;
}

// A colourful picture: a gradient with a few hard edges.
QImage Picture(int width, int height, QImage::Format format = QImage::Format_RGB32) {
  // Drawn in ARGB32 and converted at the end, because setPixel on a palette image takes an index,
  // not a colour.
  QImage image(width, height, QImage::Format_ARGB32);
  // Red grows from left to right and green from top to bottom. Blue jumps between 0 and 200 every
  // 8 columns, which makes the hard edges. The qMax keeps a picture one pixel wide or high from
  // dividing by zero.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(
          x, y, qRgb((x * 255) / qMax(1, width - 1), (y * 255) / qMax(1, height - 1), (x / 8 % 2) * 200));
  return image.convertToFormat(format);
}

// Returns the path so that a call can stand where the source is named; an empty string means that
// the format could not be written.
QString Save(const QImage& image, const QString& path, const char* format) {
  QImageWriter writer(path, format);
  return writer.write(image) ? path : QString();
}

// Hidden files are listed too, so a leftover temporary file with a leading dot would show. Folders
// are left out, which the test of failures relies on.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Encodes in memory, both for sources of a chosen quality and scan type and for the bytes a copy
// is compared with. Empty on failure.
QByteArray EncodeJpeg(const QImage& image, int quality, bool progressive) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(quality);
  writer.setProgressiveScanWrite(progressive);
  return writer.write(image) ? bytes : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // Comparing the count also catches a write that stopped short.
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Where the frame header (start of frame, baseline) of a JPEG begins; -1
// when there is none.
qsizetype FrameHeaderAt(const QByteArray& bytes) {
  // The same walk as in ReadJpegFrame, but it keeps the offset, which the damage in brokenJpeg is
  // measured from. A progressive file has 0xC2 here and is not matched.
  qsizetype at = 2;
  while (at + 4 <= bytes.size() && static_cast<uchar>(bytes[at]) == 0xFF) {
    if (static_cast<uchar>(bytes[at + 1]) == 0xC0) return at;
    at += 2 + Be16(bytes, at + 2);
  }
  return -1;
}
// Whether `save` succeeds in a child process that may take only
// `headroomMb` more address space than it already has.
bool SucceedsWithin(long headroomMb, const std::function<bool()>& save) {
  // The limit is set in the child only, so the test process keeps its full address space. The
  // child leaves through _exit, which skips the exit handlers and buffered output it inherited
  // from the parent.
  const pid_t child = ::fork();
  if (child == 0) {
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      // The first number in statm is the whole address space in pages. If it cannot be read, the
      // cap is the headroom alone.
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    // A headroom of 160 adds 160 << 20 = 167772160 bytes to what is already mapped. The casts come
    // before the arithmetic so that it is done in rlim_t.
    const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) +
                       (static_cast<rlim_t>(headroomMb) << 20);
    const rlimit limit{cap, cap};
    ::setrlimit(RLIMIT_AS, &limit);
    ::_exit(save() ? 0 : 1);
  }
  int status = 0;
  // A child killed by a signal counts as a failure, just like one whose save returned false.
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}  // namespace

class TestImageSave : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void jpegCopy_data();
  void jpegCopy();
  void jpegQualityReachesTheEncoder();
  void jpegKeepsTheColourProfile();
  void jpegOfAJpegAsOfAnyPicture_data();
  void jpegOfAJpegAsOfAnyPicture();
  void brokenJpeg_data();
  void brokenJpeg();
  void pngCopy_data();
  void pngCopy();
  void pngIsDeflatedHard();
  void transparentPartsTurnWhite();
  void readsGif();
  void replacesAnOldCopyWhole();
  void copyOfACopy();
  void refusesToWriteOverTheSource();
  void failures();
  void copiesOfAHugePngHoldAFewRows();
};

void TestImageSave::jpegCopy_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<int>("format");
  QTest::addColumn<int>("percent");
  QTest::addColumn<QSize>("copySize");
  QTest::newRow("half of a PNG") << QStringLiteral("photo.png") << QSize(400, 300)
                                 << static_cast<int>(QImage::Format_RGB32) << 50 << QSize(200, 150);
  // Half of 333 is 166.5; the tie goes to the even 166, not up to 167.
  QTest::newRow("333 at 50 rounds to even")
      << QStringLiteral("sq.png") << QSize(333, 333) << static_cast<int>(QImage::Format_RGB32) << 50
      << QSize(166, 166);
  QTest::newRow("double of a JPEG") << QStringLiteral("small.jpeg") << QSize(30, 20)
                                    << static_cast<int>(QImage::Format_RGB32) << 200 << QSize(60, 40);
  QTest::newRow("grey picture stays a colour JPEG")
      << QStringLiteral("grey.png") << QSize(64, 64) << static_cast<int>(QImage::Format_Grayscale8) << 100
      << QSize(64, 64);
  // 2 percent of 3 × 2 is 0.06 × 0.04, yet no side of a copy goes below 1.
  QTest::newRow("tiny picture keeps a pixel") << QStringLiteral("dot.bmp") << QSize(3, 2)
                                              << static_cast<int>(QImage::Format_RGB32) << 2 << QSize(1, 1);
  QTest::newRow("TIFF") << QStringLiteral("scan.tif") << QSize(80, 40)
                        << static_cast<int>(QImage::Format_RGB32) << 25 << QSize(20, 10);
  QTest::newRow("WebP") << QStringLiteral("shot.webp") << QSize(90, 60)
                        << static_cast<int>(QImage::Format_RGB32) << 50 << QSize(45, 30);
}

void TestImageSave::jpegCopy() {
  QFETCH(QString, name);
  QFETCH(QSize, size);
  QFETCH(int, format);
  QFETCH(int, percent);
  QFETCH(QSize, copySize);
  QTemporaryDir dir;
  const QString source = dir.filePath(name);
  const QByteArray suffix = QFileInfo(name).suffix().toLatin1();
  // The suffix doubles as the format to write. If Qt cannot write that format, the test fails here
  // and not later in the save.
  QVERIFY(!Save(Picture(size.width(), size.height(), static_cast<QImage::Format>(format)), source,
                suffix == "jpeg" ? "jpeg" : suffix.constData())
               .isEmpty());
  const QByteArray before = ReadAll(source);

  const ImageSaveResult result = SaveJpeg(source.toStdString(), percent, 80);
  QVERIFY2(result.ok, result.error.c_str());
  // Only the last suffix is replaced, and the copy is named .jpg whatever the source was.
  const QString copy = dir.filePath(QFileInfo(name).completeBaseName() + QStringLiteral("-j1.jpg"));
  QCOMPARE(QString::fromStdString(result.outputPath), copy);
  QCOMPARE(QSize(result.width, result.height), copySize);

  const JpegFrame frame = ReadJpegFrame(ReadAll(copy));
  QCOMPARE(frame.marker, 0xC2);  // progressive
  QCOMPARE(QSize(frame.width, frame.height), copySize);
  QCOMPARE(frame.components, 3);  // colour
  QCOMPARE(ReadAll(source), before);
  // The two entries are the source and its copy.
  QCOMPARE(Entries(dir.path()).size(), 2);  // no temporary file left behind
}

void TestImageSave::jpegQualityReachesTheEncoder() {
  QTemporaryDir dir;
  const QString source = Save(Picture(64, 64), dir.filePath(QStringLiteral("q.png")), "png");
  // The encoder's standard tables: quality 50 is the table itself, 100 all ones.
  QVERIFY(SaveJpeg(source.toStdString(), 100, 50).ok);
  // value(0) gives 0 for an empty list, so a missing table fails the comparison instead of reading
  // past the end. This must be read before the next save, which writes to the same name.
  QCOMPARE(ReadJpegFrame(ReadAll(dir.filePath(QStringLiteral("q-j1.jpg")))).firstQuantTable.value(0), 16);
  QVERIFY(SaveJpeg(source.toStdString(), 100, 100).ok);
  const QList<int> best = ReadJpegFrame(ReadAll(dir.filePath(QStringLiteral("q-j1.jpg")))).firstQuantTable;
  QCOMPARE(best, QList<int>(64, 1));
}

// A wide-gamut photo keeps its look in viewers that read the profile.
void TestImageSave::jpegKeepsTheColourProfile() {
  QTemporaryDir dir;
  QImage picture = Picture(40, 40);
  picture.setColorSpace(QColorSpace::DisplayP3);
  const QString source = Save(picture, dir.filePath(QStringLiteral("p3.png")), "png");
  QVERIFY(SaveJpeg(source.toStdString(), 50, 90).ok);
  // Qt builds the colour space from the profile embedded in the copy, so equality shows that the
  // profile came through the scaling and encoding.
  QCOMPARE(QImage(dir.filePath(QStringLiteral("p3-j1.jpg"))).colorSpace(),
           QColorSpace(QColorSpace::DisplayP3));
}

void TestImageSave::jpegOfAJpegAsOfAnyPicture_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<int>("percent");
  QTest::addColumn<int>("quality");
  QTest::addColumn<bool>("progressive");
  QTest::addColumn<bool>("wideGamut");
  // 67 rows are read in several bands, the last one short.
  QTest::newRow("half, odd sides") << QSize(101, 67) << 50 << 92 << false << false;
  // 37 percent of 101 × 67 is 37.37 × 24.79, so neither side scales to a whole number.
  QTest::newRow("37 percent") << QSize(101, 67) << 37 << 80 << false << false;
  QTest::newRow("doubled") << QSize(30, 41) << 200 << 100 << false << false;
  QTest::newRow("same size, low quality") << QSize(40, 30) << 100 << 10 << false << false;
  QTest::newRow("progressive source") << QSize(64, 48) << 50 << 92 << true << false;
  QTest::newRow("colour profile") << QSize(64, 48) << 50 << 90 << false << true;
}

// A JPEG photo takes a way of its own, a band of rows at a time; its copy
// must be the very file the whole-picture way writes: decode, scale with
// the linear filter, write progressive at the quality.
void TestImageSave::jpegOfAJpegAsOfAnyPicture() {
  QFETCH(QSize, size);
  QFETCH(int, percent);
  QFETCH(int, quality);
  QFETCH(bool, progressive);
  QFETCH(bool, wideGamut);
  QTemporaryDir dir;
  QImage picture = Picture(size.width(), size.height());
  if (wideGamut) picture.setColorSpace(QColorSpace::DisplayP3);
  const QString source = dir.filePath(QStringLiteral("photo.jpg"));
  QVERIFY(WriteFile(source, EncodeJpeg(picture, 90, progressive)));

  const QImage decoded(source);
  // The expected file is made from the decoded source, not from the picture in memory, because the
  // first encoding has already changed the pixels. The sizes come from the same ScaledLength, so
  // this test checks pixels and encoding, not the rounding rule.
  const QByteArray expected = EncodeJpeg(
      ResampleLinear(decoded, ScaledLength(size.width(), percent), ScaledLength(size.height(), percent)),
      quality, true);
  // Without this, a failed encoding and an unreadable copy would both be empty and compare as
  // equal.
  QVERIFY(!expected.isEmpty());

  const ImageSaveResult result = SaveJpeg(source.toStdString(), percent, quality);
  QVERIFY2(result.ok, result.error.c_str());
  QCOMPARE(ReadAll(dir.filePath(QStringLiteral("photo-j1.jpg"))), expected);
}

void TestImageSave::brokenJpeg_data() {
  QTest::addColumn<QString>("damage");
  QTest::addColumn<bool>("copied");
  // The reader fills what is missing with grey, as for any cut-off download.
  QTest::newRow("cut short") << QStringLiteral("cut") << true;
  QTest::newRow("a second frame header before the end") << QStringLiteral("frame") << false;
  // 60000 × 60000 pixels are beyond what a picture may claim: refused at
  // once, not decoded row by row.
  QTest::newRow("claims 60000 x 60000") << QStringLiteral("huge") << false;
}

void TestImageSave::brokenJpeg() {
  QFETCH(QString, damage);
  QFETCH(bool, copied);
  QTemporaryDir dir;
  QByteArray bytes = EncodeJpeg(Picture(64, 48), 90, false);
  const qsizetype frame = FrameHeaderAt(bytes);
  QVERIFY(frame > 0);
  if (damage == QLatin1String("cut")) {
    // Two thirds of the file keep the headers and lose the end of the picture data, so the size is
    // still known.
    bytes.truncate(bytes.size() * 2 / 3);
  } else if (damage == QLatin1String("frame")) {
    // The last two bytes are the end-of-image marker; the copy of the frame header goes right
    // before it. With three components the header's length is 17, so 19 bytes are inserted.
    bytes.insert(bytes.size() - 2, bytes.mid(frame, 2 + Be16(bytes, frame + 2)));
  } else {
    const char side[] = {'\xEA', '\x60'};  // 60000
    // From the start of the header, two bytes of marker, two of length and one of precision put
    // the height at 5 and the width at 7. Two bytes replace two, so the segment length stays
    // right.
    bytes.replace(frame + 5, 2, side, 2);
    bytes.replace(frame + 7, 2, side, 2);
  }
  const QString source = dir.filePath(QStringLiteral("broken.jpg"));
  QVERIFY(WriteFile(source, bytes));

  const ImageSaveResult result = SaveJpeg(source.toStdString(), 50, 92);
  QCOMPARE(result.ok, copied);
  if (copied) {
    // Half of 64 × 48: the cut source still gives a copy of the full scaled size.
    QCOMPARE(QImageReader(dir.filePath(QStringLiteral("broken-j1.jpg"))).size(), QSize(32, 24));
  } else {
    QVERIFY(QString::fromStdString(result.error).contains(source));
    // A refusal leaves neither a partial copy nor a temporary file.
    QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("broken.jpg")});
  }
}

void TestImageSave::pngCopy_data() {
  QTest::addColumn<int>("format");
  QTest::newRow("16 bits with alpha") << static_cast<int>(QImage::Format_RGBA64);
  QTest::newRow("8 bits with alpha") << static_cast<int>(QImage::Format_ARGB32);
  QTest::newRow("grey") << static_cast<int>(QImage::Format_Grayscale8);
  QTest::newRow("palette") << static_cast<int>(QImage::Format_Indexed8);
}

void TestImageSave::pngCopy() {
  QFETCH(int, format);
  QTemporaryDir dir;
  QImage picture = Picture(120, 80, static_cast<QImage::Format>(format));
  // The comment and the profile are there to be dropped: the copy must carry neither.
  picture.setText(QStringLiteral("Comment"), QStringLiteral("made for a test"));
  picture.setColorSpace(QColorSpace::DisplayP3);
  const QString source = Save(picture, dir.filePath(QStringLiteral("photo.png")), "png");
  QVERIFY(!source.isEmpty());
  // First shows that the source really holds these chunks; otherwise their absence from the copy
  // would prove nothing. Text may be stored in one of three chunk types, so one of them is enough.
  const QStringList sourceChunks = ReadPng(ReadAll(source)).chunks;
  // A grey picture takes no colour profile of three colours.
  if (format != QImage::Format_Grayscale8) QVERIFY(sourceChunks.contains(QLatin1String("iCCP")));
  QVERIFY(sourceChunks.contains(QLatin1String("tEXt")) || sourceChunks.contains(QLatin1String("zTXt")) ||
          sourceChunks.contains(QLatin1String("iTXt")));

  const ImageSaveResult result = SavePng(source.toStdString(), 25);
  QVERIFY2(result.ok, result.error.c_str());
  const PngInfo png = ReadPng(ReadAll(dir.filePath(QStringLiteral("photo-p1.png"))));
  QCOMPARE(QSize(png.width, png.height), QSize(30, 20));
  // Holds for all four sources: 16 bits come down to 8, and grey and palette pictures are widened
  // to three colours.
  QCOMPARE(png.bitDepth, 8);
  QCOMPARE(png.colourType, 2);  // red, green, blue; no alpha, no palette
  for (const char* chunk : {"tEXt", "zTXt", "iTXt", "iCCP", "tRNS"})
    QVERIFY2(!png.chunks.contains(QLatin1String(chunk)), chunk);
}

// A flat picture deflates to almost nothing; stored uncompressed it would
// take three bytes a pixel.
void TestImageSave::pngIsDeflatedHard() {
  QTemporaryDir dir;
  QImage flat(400, 400, QImage::Format_RGB32);
  flat.fill(qRgb(30, 60, 90));
  const QString source = Save(flat, dir.filePath(QStringLiteral("flat.bmp")), "bmp");
  // This must hold before the size check, because a missing file reads as empty and would pass as
  // small.
  QVERIFY(SavePng(source.toStdString(), 100).ok);
  // The pixels are 400 × 400 × 3 = 480000 bytes, so the limit is less than a hundredth of them.
  QVERIFY(ReadAll(dir.filePath(QStringLiteral("flat-p1.png"))).size() < 4000);
}

void TestImageSave::transparentPartsTurnWhite() {
  QTemporaryDir dir;
  QImage clear(40, 40, QImage::Format_ARGB32);
  // Transparent black: merely dropping the alpha would leave a black copy, so white shows that the
  // picture was laid over white.
  clear.fill(qRgba(0, 0, 0, 0));
  const QString source = Save(clear, dir.filePath(QStringLiteral("clear.png")), "png");
  QVERIFY(SaveJpeg(source.toStdString(), 50, 90).ok);
  QVERIFY(SavePng(source.toStdString(), 50).ok);
  for (const char* name : {"clear-j1.jpg", "clear-p1.png"}) {
    const QImage copy(dir.filePath(QLatin1String(name)));
    // The margin up to 255 allows for JPEG's loss. The copies are 20 × 20, so (10, 10) lies inside
    // them.
    QVERIFY2(qRed(copy.pixel(10, 10)) > 250 && qBlue(copy.pixel(10, 10)) > 250, name);
  }
}

// Qt writes no GIF, so the file is spelled out: one red pixel.
void TestImageSave::readsGif() {
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("dot.gif"));
  {
    // The inner block closes the file, which flushes it before SavePng reads it.
    QFile gif(source);
    QVERIFY(gif.open(QIODevice::WriteOnly));
    gif.write(
        QByteArray::fromHex("474946383961010001008000"
                            "00ff0000000000"
                            "2c00000000010001000002024401003b"));
  }
  QVERIFY(SavePng(source.toStdString(), 200).ok);
  const QImage copy(dir.filePath(QStringLiteral("dot-p1.png")));
  QCOMPARE(copy.size(), QSize(2, 2));
  QCOMPARE(copy.pixel(1, 1), qRgb(255, 0, 0));
}

void TestImageSave::replacesAnOldCopyWhole() {
  QTemporaryDir dir;
  const QString source = Save(Picture(100, 100), dir.filePath(QStringLiteral("a.png")), "png");
  const QString copy = dir.filePath(QStringLiteral("a-j1.jpg"));
  {
    QFile old(copy);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Far longer than a 30 × 30 JPEG, so writing over the old file without cutting it off would
    // leave some of these bytes at the end.
    old.write(QByteArray(100000, 'x'));
  }
  QVERIFY(SaveJpeg(source.toStdString(), 30, 92).ok);
  QCOMPARE(QImageReader(copy).size(), QSize(30, 30));
  QVERIFY(!ReadAll(copy).contains("xxxx"));
  // The extra parentheses keep the preprocessor from taking the comma inside the braces as one
  // between macro arguments.
  QCOMPARE(Entries(dir.path()), (QStringList{QStringLiteral("a-j1.jpg"), QStringLiteral("a.png")}));
}

void TestImageSave::copyOfACopy() {
  QTemporaryDir dir;
  const QString source = Save(Picture(20, 20), dir.filePath(QStringLiteral("photo.jpeg")), "jpeg");
  QVERIFY(SaveJpeg(source.toStdString(), 100, 92).ok);
  QVERIFY(SavePng(source.toStdString(), 100).ok);
  // A copy is a source like any other: the ending is added again, giving photo-j1-j1.jpg, and the
  // first copy stays.
  QVERIFY(SaveJpeg(dir.filePath(QStringLiteral("photo-j1.jpg")).toStdString(), 100, 92).ok);
  QCOMPARE(Entries(dir.path()),
           (QStringList{QStringLiteral("photo-j1-j1.jpg"), QStringLiteral("photo-j1.jpg"),
                        QStringLiteral("photo-p1.png"), QStringLiteral("photo.jpeg")}));
}

// A link named like the copy that leads to the source must not turn the
// copy into a rewrite of the source.
void TestImageSave::refusesToWriteOverTheSource() {
  QTemporaryDir dir;
  const QString source = Save(Picture(50, 50), dir.filePath(QStringLiteral("b.jpg")), "jpeg");
  const QByteArray before = ReadAll(source);
  // Opening b-j1.jpg for writing would follow the link and truncate b.jpg while it is still the
  // source.
  QVERIFY(QFile::link(source, dir.filePath(QStringLiteral("b-j1.jpg"))));
  const ImageSaveResult result = SaveJpeg(source.toStdString(), 50, 92);
  QVERIFY(!result.ok);
  QVERIFY(!result.error.empty());
  QCOMPARE(ReadAll(source), before);
}

void TestImageSave::failures() {
  QTemporaryDir dir;
  // Missing source.
  ImageSaveResult result = SaveJpeg(dir.filePath(QStringLiteral("none.jpg")).toStdString(), 50, 92);
  QVERIFY(!result.ok);
  QVERIFY(!result.error.empty());
  // A folder.
  QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pics.png")));
  QVERIFY(!SavePng(dir.filePath(QStringLiteral("pics.png")).toStdString(), 50).ok);
  // Not a picture at all.
  {
    QFile fake(dir.filePath(QStringLiteral("fake.jpg")));
    QVERIFY(fake.open(QIODevice::WriteOnly));
    fake.write("just some text, not a picture\n");
  }
  result = SaveJpeg(dir.filePath(QStringLiteral("fake.jpg")).toStdString(), 50, 92);
  QVERIFY(!result.ok);
  QVERIFY(!result.error.empty());
  // The folder pics.png is still there, but Entries lists files only; what counts is that no
  // failed save left a file.
  QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("fake.jpg")});
  // The folder cannot take the copy: the copy's name is a folder.
  const QString source = Save(Picture(10, 10), dir.filePath(QStringLiteral("c.png")), "png");
  // A file cannot take the place of a folder, so the save fails at its output although the source
  // is good.
  QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("c-j1.jpg")));
  result = SaveJpeg(source.toStdString(), 50, 92);
  QVERIFY(!result.ok);
  QVERIFY(!result.error.empty());
}

// 8192 × 8192 pixels are 268 MB held whole, 200 MB more as the copy's
// pixels: both copies are made in a few rows instead, also at full size.
void TestImageSave::copiesOfAHugePngHoldAFewRows() {
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("huge.png"));
  QVERIFY(WriteHugePng(source, 8192));
  // The child has its own copy of the memory, so the lambda can use source, but only the file on
  // disk comes back. The headroom of 167772160 bytes is below even three bytes for each of the
  // 8192 × 8192 pixels, 201326592.
  QVERIFY(SucceedsWithin(160, [&] { return SavePng(source.toStdString(), 100).ok; }));
  // QImageReader takes the size from the header, so the parent does not decode the huge copy.
  QCOMPARE(QImageReader(dir.filePath(QStringLiteral("huge-p1.png"))).size(), QSize(8192, 8192));
  QVERIFY(SucceedsWithin(160, [&] { return SaveJpeg(source.toStdString(), 25, 80).ok; }));
  // 25 percent of 8192 is 2048.
  QCOMPARE(QImageReader(dir.filePath(QStringLiteral("huge-j1.jpg"))).size(), QSize(2048, 2048));
}

// Runs with a QCoreApplication and no GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestImageSave)
#include "tst_imagesave.moc"
