#include "images/ImageSave.h"

#include <QColorSpace>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <cstdint>

#include "explorer/ImageConvert.h"
#include "images/ImageDecode.h"
#include "images/Resample.h"

namespace {
// Qt 6.4's PNG writer maps quality 0 to zlib's level 9; its "compression"
// option runs the other way round.
constexpr int kPngStrongestDeflate = 0;

QString ToQString(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToUtf8(const QString& text) { return text.toStdString(); }

// A premultiplied picture laid on white, as opaque RGB32.
QImage OnWhite(const QImage& image) {
  if (!image.hasAlphaChannel()) return image;
  QImage flat(image.size(), QImage::Format_RGB32);
  if (flat.isNull()) return {};
  for (int y = 0; y < image.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(flat.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = in[x];
      const int white = 255 - qAlpha(p);  // premultiplied: colour + (1 - alpha) × 255
      out[x] = qRgb(qRed(p) + white, qGreen(p) + white, qBlue(p) + white);
    }
  }
  flat.setColorSpace(image.colorSpace());
  return flat;
}

struct ScaledCopy {
  QImage image;
  ImageSaveResult result;
};

// Decodes `path` and scales it; on failure result.error says why.
ScaledCopy MakeScaledCopy(const std::string& path, int percent, std::string_view suffix) {
  ScaledCopy copy;
  copy.result.outputPath = ScaledCopyPath(path, suffix);
  const QFileInfo source(ToQString(path));
  if (!source.isFile()) {
    copy.result.error = "Not a file: " + path;
    return copy;
  }
  const DecodedImage decoded = DecodeImage(path);
  if (!decoded.ok()) {
    copy.result.error = decoded.error;
    return copy;
  }
  copy.result.width = ScaledLength(decoded.image.width(), percent);
  copy.result.height = ScaledLength(decoded.image.height(), percent);
  copy.image = OnWhite(ResampleLinear(decoded.image, copy.result.width, copy.result.height));
  if (copy.image.isNull()) copy.result.error = "Not enough memory to scale " + path;
  return copy;
}

// Writes `image` over `result.outputPath` in one piece.
void WriteCopy(const QImage& image, const std::string& source, const char* format, int quality,
               bool progressive, ImageSaveResult& result) {
  const QString outputPath = ToQString(result.outputPath);
  const QFileInfo target(outputPath);
  if (target.exists() && target.canonicalFilePath() == QFileInfo(ToQString(source)).canonicalFilePath()) {
    result.error = "Not writing over the source itself: " + result.outputPath;
    return;
  }
  QSaveFile file(outputPath);
  if (!file.open(QIODevice::WriteOnly)) {
    result.error = "Could not write " + result.outputPath + ": " + ToUtf8(file.errorString());
    return;
  }
  QImageWriter writer(&file, format);
  writer.setQuality(quality);
  if (progressive) writer.setProgressiveScanWrite(true);
  if (!writer.write(image)) {
    result.error = "Could not write " + result.outputPath + ": " + ToUtf8(writer.errorString());
    file.cancelWriting();
    return;
  }
  if (!file.commit()) {
    result.error = "Could not write " + result.outputPath + ": " + ToUtf8(file.errorString());
    return;
  }
  result.ok = true;
}
}  // namespace

ImageSaveResult SaveJpeg(const std::string& path, int percent, int quality) {
  ScaledCopy copy = MakeScaledCopy(path, percent, kJpegCopySuffix);
  if (copy.image.isNull()) return copy.result;
  // RGB32 keeps the writer in colour even for a grey picture.
  WriteCopy(copy.image, path, "jpeg", quality, true, copy.result);
  return copy.result;
}

ImageSaveResult SavePng(const std::string& path, int percent) {
  ScaledCopy copy = MakeScaledCopy(path, percent, kPngCopySuffix);
  if (copy.image.isNull()) return copy.result;
  QImage rgb = copy.image.convertToFormat(QImage::Format_RGB888);
  if (rgb.isNull()) {
    copy.result.error = "Not enough memory to scale " + path;
    return copy.result;
  }
  rgb.setColorSpace(QColorSpace());
  WriteCopy(rgb, path, "png", kPngStrongestDeflate, false, copy.result);
  return copy.result;
}
