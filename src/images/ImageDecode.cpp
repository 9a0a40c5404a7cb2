#include "images/ImageDecode.h"

#include <QImageReader>
#include <cstdint>

#include "images/Resample.h"

namespace {
// Qt refuses pictures above 128 MB by default, which a 45-megapixel photo
// exceeds. The limit still guards against a small file that claims an
// enormous size.
constexpr int kAllocationLimitMb = 1024;

QString ToQString(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ErrorText(const QImageReader& reader, const std::string& path) {
  return "Could not read " + path + ": " + reader.errorString().toStdString();
}

void PrepareReader(QImageReader& reader) {
  // Set once: copies are decoded on a worker thread while the viewer
  // decodes on the window's, and the limit is one setting for both.
  static const bool limitSet = [] {
    QImageReader::setAllocationLimit(kAllocationLimitMb);
    return true;
  }();
  (void)limitSet;
  reader.setAutoTransform(false);
}
}  // namespace

DecodedImage DecodeImage(const std::string& path) {
  QImageReader reader(ToQString(path));
  PrepareReader(reader);
  DecodedImage decoded;
  decoded.image = reader.read();
  if (decoded.image.isNull()) decoded.error = ErrorText(reader, path);
  return decoded;
}

bool WithinDecodeLimit(QSize size) {
  constexpr std::int64_t kBytesPerPixel = 4;
  return size.width() > 0 && size.height() > 0 &&
         std::int64_t{size.width()} * size.height() * kBytesPerPixel <= std::int64_t{kAllocationLimitMb}
                                                                            << 20;
}

QSize JpegDecodeSize(QSize source, QSize drawn) {
  constexpr int kEighths = 8;
  for (int m = 1; m < kEighths; ++m) {
    const QSize size((source.width() * m + kEighths - 1) / kEighths,
                     (source.height() * m + kEighths - 1) / kEighths);
    if (size.width() >= drawn.width() && size.height() >= drawn.height()) return size;
  }
  return source;
}

ViewerPicture DecodeForViewer(const std::string& path, int viewW, int viewH) {
  ViewerPicture picture;
  QImageReader reader(ToQString(path));
  PrepareReader(reader);

  // The header's size, when the reader can tell it without decoding.
  const QSize header = reader.size();
  std::optional<ImageFit> fit;
  if (header.isValid()) {
    fit = FitImage(header.width(), header.height(), viewW, viewH);
    // The decoder reaches such sizes exactly, with no second scaling of
    // its own, when the source's sides are multiples of 8, as cameras
    // make them; otherwise it scales the last step itself.
    if (fit && reader.format() == "jpeg") {
      const QSize reduced = JpegDecodeSize(header, QSize(fit->width, fit->height));
      if (reduced != header) reader.setScaledSize(reduced);
    }
  }

  const QImage image = reader.read();
  if (image.isNull()) {
    picture.error = ErrorText(reader, path);
    if (header.isValid()) picture.sourceSize = header;
    return picture;
  }
  if (!header.isValid()) {
    picture.sourceSize = image.size();
    fit = FitImage(image.width(), image.height(), viewW, viewH);
  } else {
    picture.sourceSize = header;
  }
  if (!fit) return picture;
  picture.fit = *fit;
  picture.image = ResampleLinear(image, fit->width, fit->height);
  if (picture.image.isNull()) picture.error = "Not enough memory to show " + path;
  return picture;
}
