/*
 * Turns a picture file into an upright image, either whole or scaled for a viewer. For a viewer,
 * the file is first offered to the row reader, which scales while it decodes; what that does not
 * take goes through Qt's reader on the same descriptor. On both ways the fit is worked out on the
 * upright size, turned back to the stored orientation for scaling, and the rotation comes last, on
 * the small picture. Failures come back as a null image, and a stop request makes the running
 * decode fail at one of its next steps.
 */
#include "images/ImageDecode.h"

#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <cstdint>
#include <cstring>
#include <vector>

#include "images/PictureFile.h"
#include "images/PictureRows.h"
#include "images/Resample.h"
#include "images/RowScaling.h"

namespace {
std::string ErrorText(const QImageReader& reader, const std::string& path) {
  return "Could not read " + path + ": " + reader.errorString().toStdString();
}

// The open picture file, as Qt's readers read it: once the decode is no
// longer wanted the file seems to end, and the reader gives up at its next
// read.
class StoppableFile : public QFile {
 public:
  explicit StoppableFile(std::stop_token stop) : stop_(std::move(stop)) {}

 protected:
  // Asked before each read, so a decode goes on with the bytes it already has until it wants more.
  qint64 readData(char* data, qint64 maxSize) override {
    if (stop_.stop_requested()) return -1;
    return QFile::readData(data, maxSize);
  }

 private:
  std::stop_token stop_;
};

void PrepareReader(QImageReader& reader) {
  // Set once: copies are decoded on worker threads beside the viewer's,
  // and the limit is one setting for all.
  static const bool limitSet = [] {
    QImageReader::setAllocationLimit(kDecodeLimitMb);
    return true;
  }();
  (void)limitSet;
  // Turned upright here, after scaling, where it costs least.
  reader.setAutoTransform(false);
}

// A reader of the open file `fd` (still owned by the caller), by its content.
bool OpenForQt(StoppableFile& device, int fd) {
  // The descriptor may have been read from before, by the row reader that was tried first, so
  // reading has to start over at 0.
  return device.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) && device.seek(0);
}

ViewerPicture StreamForViewer(PictureRows& rows, const std::string& path, int viewW, int viewH,
                              const std::stop_token& stop) {
  ViewerPicture picture;
  const Orientation orientation = rows.orientation();
  picture.sourceSize = UprightSize(rows.size(), orientation);
  const std::optional<ImageFit> fit =
      FitImage(picture.sourceSize.width(), picture.sourceSize.height(), viewW, viewH);
  if (!fit) {
    picture.error = "Nothing to show of " + path;
    return picture;
  }
  // UprightSize serves in both directions, since swapping the sides twice gives the size back: a
  // photo stored 4000 × 3000 and turned a quarter is 3000 × 4000 upright, fits as 750 × 1000, and
  // is scaled to 1000 × 750 as stored.
  const QSize storedFit = UprightSize(QSize(fit->width, fit->height), orientation);
  // Has to come before the limit check and the scaling, which both go by the size the rows have
  // after this reduction.
  rows.reduceFor(storedFit);
  if (!WithinDecodeLimit(rows.size())) {
    picture.error = "Too large to show: " + path;
    return picture;
  }
  std::string error;
  const QImage scaled = ScaleRows(rows, storedFit, stop, error);
  if (scaled.isNull()) {
    picture.error = "Could not read " + path + ": " + error;
    return picture;
  }
  picture.image = Upright(scaled, orientation);
  picture.fit = *fit;
  if (picture.image.isNull()) picture.error = "Not enough memory to show " + path;
  return picture;
}

ViewerPicture ReadForViewer(int fd, const std::string& path, int viewW, int viewH, const std::stop_token& stop) {
  ViewerPicture picture;
  StoppableFile device(stop);
  if (!OpenForQt(device, fd)) {
    picture.error = "Could not read " + path + ": " + device.errorString().toStdString();
    return picture;
  }
  QImageReader reader(&device);
  PrepareReader(reader);

  // The header's size, when the reader can tell it without decoding.
  const QSize header = reader.size();
  const Orientation orientation = OrientationOf(reader.transformation());
  std::optional<ImageFit> fit;
  if (header.isValid()) {
    picture.sourceSize = UprightSize(header, orientation);
    fit = FitImage(picture.sourceSize.width(), picture.sourceSize.height(), viewW, viewH);
    // This only spares decoding work and memory; the exact drawn size is made by ResampleLinear
    // below. It must be set before read().
    if (fit && reader.supportsOption(QImageIOHandler::ScaledSize)) {
      const QSize storedFit = UprightSize(QSize(fit->width, fit->height), orientation);
      // A grey or CMYK JPEG: eighths, as for a colour one. Other readers
      // (WebP) scale to any size, but never up.
      const QSize reduced =
          reader.format() == "jpeg" ? JpegDecodeSize(header, storedFit) : storedFit.boundedTo(header);
      if (reduced != header) reader.setScaledSize(reduced);
    }
  }

  const QImage image = reader.read();
  if (image.isNull()) {
    picture.error = ErrorText(reader, path);
    return picture;
  }
  // Without a size in the header nothing could be reduced beforehand, so the picture was decoded
  // at its own size and the fit is worked out only now.
  if (!header.isValid()) {
    picture.sourceSize = UprightSize(image.size(), orientation);
    fit = FitImage(picture.sourceSize.width(), picture.sourceSize.height(), viewW, viewH);
  }
  if (!fit) return picture;
  const QSize storedFit = UprightSize(QSize(fit->width, fit->height), orientation);
  picture.image = Upright(ResampleLinear(image, storedFit.width(), storedFit.height()), orientation);
  picture.fit = *fit;
  if (picture.image.isNull()) picture.error = "Not enough memory to show " + path;
  return picture;
}
}  // namespace

DecodedImage DecodeImage(const std::string& path, std::stop_token stop) {
  DecodedImage decoded;
  // Declared before the device and the reader so that it is destroyed after them: the device only
  // borrows its descriptor.
  const PictureFile file(path);
  if (!file.ok()) {
    decoded.error = file.error();
    return decoded;
  }
  StoppableFile device(stop);
  if (!OpenForQt(device, file.fd())) {
    decoded.error = "Could not read " + path + ": " + device.errorString().toStdString();
    return decoded;
  }
  QImageReader reader(&device);
  PrepareReader(reader);
  const Orientation orientation = OrientationOf(reader.transformation());
  const QImage stored = reader.read();
  if (stored.isNull()) {
    decoded.error = ErrorText(reader, path);
    return decoded;
  }
  decoded.image = Upright(stored, orientation);
  if (decoded.image.isNull()) decoded.error = "Not enough memory to read " + path;
  return decoded;
}

bool WithinDecodeLimit(QSize size) {
  constexpr std::int64_t kBytesPerPixel = 4;
  // Multiplied in 64 bits, as large sides would overflow an int: 16384 × 16384 × 4 is 2^30 bytes,
  // exactly the limit, and still passes. An empty size is refused.
  return size.width() > 0 && size.height() > 0 &&
         std::int64_t{size.width()} * size.height() * kBytesPerPixel <= std::int64_t{kDecodeLimitBytes};
}

int JpegDecodeEighths(QSize source, QSize drawn) {
  constexpr int kEighths = 8;
  // Adding 7 before dividing by 8 rounds up. For a source of 4000 × 3000 drawn at 1000 × 750, m =
  // 1 gives 500 × 375, too small, and m = 2 gives 1000 × 750, so 2 is returned. A drawing larger
  // than the source ends at 8.
  for (int m = 1; m < kEighths; ++m) {
    const QSize size((source.width() * m + kEighths - 1) / kEighths,
                     (source.height() * m + kEighths - 1) / kEighths);
    if (size.width() >= drawn.width() && size.height() >= drawn.height()) return m;
  }
  return kEighths;
}

QSize JpegDecodeSize(QSize source, QSize drawn) {
  constexpr int kEighths = 8;
  const int m = JpegDecodeEighths(source, drawn);
  // Must round just as JpegDecodeEighths does, or the size could miss the drawn one by a pixel.
  // With m = 8 it is the source size unchanged.
  return QSize((source.width() * m + kEighths - 1) / kEighths, (source.height() * m + kEighths - 1) / kEighths);
}

ViewerPicture DecodeForViewer(const std::string& path, int viewW, int viewH, std::stop_token stop) {
  const PictureFile file(path);
  if (!file.ok()) {
    ViewerPicture picture;
    picture.error = file.error();
    return picture;
  }
  // A null result means that the row reader does not take this file; an error after it has taken
  // it is final and is not tried again with Qt.
  if (std::unique_ptr<PictureRows> rows = OpenPictureRows(file.fd()))
    return StreamForViewer(*rows, path, viewW, viewH, stop);
  return ReadForViewer(file.fd(), path, viewW, viewH, stop);
}
