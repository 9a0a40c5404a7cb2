#include "images/ImageSave.h"

#include <QColorSpace>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "explorer/ImageConvert.h"
#include "images/ImageDecode.h"
#include "images/JpegFiles.h"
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

// Writes the copy over `result.outputPath` in one piece: `encode` puts
// its bytes into the open file and returns what went wrong, if anything.
void WriteCopy(const std::string& source, ImageSaveResult& result,
               const std::function<std::string(QIODevice&)>& encode) {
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
  const std::string error = encode(file);
  if (!error.empty()) {
    result.error = "Could not write " + result.outputPath + ": " + error;
    file.cancelWriting();
    return;
  }
  if (!file.commit()) {
    result.error = "Could not write " + result.outputPath + ": " + ToUtf8(file.errorString());
    return;
  }
  result.ok = true;
}

// Writes `image` through Qt's writer for `format`.
void WriteImage(const QImage& image, const std::string& source, const char* format, int quality,
                bool progressive, ImageSaveResult& result) {
  WriteCopy(source, result, [&](QIODevice& file) {
    QImageWriter writer(&file, format);
    writer.setQuality(quality);
    if (progressive) writer.setProgressiveScanWrite(true);
    return writer.write(image) ? std::string() : ToUtf8(writer.errorString());
  });
}

// Rows of one width in one block of memory.
struct RowBlock {
  RowBlock(int count, size_t rowBytes) : pixels(rowBytes * static_cast<size_t>(count)) {
    for (int i = 0; i < count; ++i) rows.push_back(pixels.data() + rowBytes * static_cast<size_t>(i));
  }
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t*> rows;
};

// Decoded rows handed over in bands from the thread that decodes to the
// one that scales and encodes.
class BandQueue {
 public:
  BandQueue(int bands, int bandRows, size_t rowBytes) : bandRows_(bandRows) {
    for (int i = 0; i < bands; ++i) bands_.push_back({RowBlock(bandRows, rowBytes), 0});
  }

  int bandRows() const { return bandRows_; }

  // Decoding side: a band to fill, once one is free; nullptr when the
  // other side has stopped.
  std::uint8_t* const* freeBand() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || filled_ < bands_.size(); });
    return stopped_ ? nullptr : bands_[(first_ + filled_) % bands_.size()].block.rows.data();
  }
  // The band from freeBand() with its first `rows` rows decoded.
  void handOver(int rows) {
    {
      std::lock_guard lock(mutex_);
      bands_[(first_ + filled_) % bands_.size()].filled = rows;
      ++filled_;
    }
    changed_.notify_all();
  }
  // No more bands: every row decoded, or the decoder failed.
  void finish(bool ok) {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
      failed_ = !ok;
    }
    changed_.notify_all();
  }

  // Scaling side: the next band and its row count, once decoded; nullptr
  // after the last one or a failure.
  const std::uint8_t* const* nextBand(int& rows) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return filled_ > 0 || finished_; });
    if (filled_ == 0 || failed_) return nullptr;
    rows = bands_[first_].filled;
    return bands_[first_].block.rows.data();
  }
  // Done with the band from nextBand().
  void giveBack() {
    {
      std::lock_guard lock(mutex_);
      first_ = (first_ + 1) % bands_.size();
      --filled_;
    }
    changed_.notify_all();
  }
  // The scaling side gives up; the decoder stops at its next band.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    changed_.notify_all();
  }

  bool failed() {
    std::lock_guard lock(mutex_);
    return failed_;
  }

 private:
  struct Band {
    RowBlock block;
    int filled = 0;
  };
  const int bandRows_;
  std::vector<Band> bands_;
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t first_ = 0;   // the oldest decoded band
  size_t filled_ = 0;  // decoded bands not yet given back
  bool finished_ = false;
  bool failed_ = false;
  bool stopped_ = false;
};

// Decodes the source a band at a time into `decoded` (queue.bandRows()
// rows of the source's width) and hands its rows over filtered across, the
// one step of the scaling that needs no other row.
void DecodeBands(JpegRowReader& reader, const LinearRowScaler& scaler, std::uint8_t* const* decoded,
                 BandQueue& queue) {
  const int height = reader.size().height();
  for (int y = 0; y < height;) {
    const int count = std::min(queue.bandRows(), height - y);
    if (!reader.read(decoded, count)) {
      queue.finish(false);
      return;
    }
    std::uint8_t* const* band = queue.freeBand();
    if (!band) return;
    for (int i = 0; i < count; ++i) scaler.narrow(decoded[i], band[i]);
    queue.handOver(count);
    y += count;
  }
  queue.finish(true);
}

// The resolution Qt gives a new picture, which the copies have always
// been marked with.
int NewPictureDotsPerInch() {
  constexpr double kInchesPerMetre = 100 / 2.54;
  return qRound(QImage(1, 1, QImage::Format_RGB32).dotsPerMeterX() / kInchesPerMetre);
}

enum class Streamed { Done, Failed, LeftToQt };

// A colour JPEG scaled on its way into its copy, a band of rows at a time:
// one thread decodes and filters across while this one filters down and
// encodes. The photo is never held whole, which on its own saves much of
// the time (a 24-megapixel photo is 96 MB to fault in), and both cores
// work. The copy comes out byte for byte as from the whole-picture path.
// Anything unusual (not a colour JPEG, a broken one, beyond the size
// limit) is left to that path, which reports it in its own words.
Streamed StreamJpegCopy(const std::string& path, int percent, int quality, ImageSaveResult& result) {
  JpegRowReader reader(path);
  if (!reader.ok()) return Streamed::LeftToQt;
  const QSize source = reader.size();
  const QSize target(ScaledLength(source.width(), percent), ScaledLength(source.height(), percent));
  if (!WithinDecodeLimit(source) || !WithinDecodeLimit(target)) return Streamed::LeftToQt;
  QByteArray icc = reader.iccProfile();
  if (!icc.isEmpty() && !QColorSpace::fromIccProfile(icc).isValid())
    icc.clear();  // Qt drops what it cannot read

  QByteArray file;
  try {
    constexpr int kBands = 4;
    constexpr int kBandRows = 16;
    LinearRowScaler scaler(source, target);
    JpegRowWriter writer(target, quality, icc, NewPictureDotsPerInch());
    BandQueue queue(kBands, kBandRows, static_cast<size_t>(target.width()) * 4);
    RowBlock decoded(kBandRows, static_cast<size_t>(source.width()) * 4);
    {
      std::jthread decoder([&] { DecodeBands(reader, scaler, decoded.rows.data(), queue); });
      // However this block ends, the decoder is told to stop before it is joined.
      struct StopAtEnd {
        BandQueue& queue;
        ~StopAtEnd() { queue.stop(); }
      } stopAtEnd{queue};
      bool written = true;
      int rows = 0;
      while (written) {
        const std::uint8_t* const* band = queue.nextBand(rows);
        if (!band) break;
        for (int i = 0; i < rows && written; ++i) {
          scaler.pushNarrowed(band[i]);
          for (const std::uint8_t* row; written && (row = scaler.take());) written = writer.write(&row, 1);
        }
        queue.giveBack();
      }
    }
    if (queue.failed()) return Streamed::LeftToQt;
    if (!writer.finish(file)) {
      result.error = "Could not write " + result.outputPath + ": " + writer.error();
      return Streamed::Failed;
    }
  } catch (const std::bad_alloc&) {
    result.error = "Not enough memory to scale " + path;
    return Streamed::Failed;
  } catch (const std::system_error&) {  // no thread to decode on
    return Streamed::LeftToQt;
  }
  result.width = target.width();
  result.height = target.height();
  WriteCopy(path, result, [&](QIODevice& out) {
    return out.write(file) == file.size() ? std::string() : ToUtf8(out.errorString());
  });
  return result.ok ? Streamed::Done : Streamed::Failed;
}
}  // namespace

ImageSaveResult SaveJpeg(const std::string& path, int percent, int quality) {
  if (QFileInfo(ToQString(path)).isFile()) {
    ImageSaveResult streamed;
    streamed.outputPath = ScaledCopyPath(path, kJpegCopySuffix);
    if (StreamJpegCopy(path, percent, quality, streamed) != Streamed::LeftToQt) return streamed;
  }
  ScaledCopy copy = MakeScaledCopy(path, percent, kJpegCopySuffix);
  if (copy.image.isNull()) return copy.result;
  // RGB32 keeps the writer in colour even for a grey picture.
  WriteImage(copy.image, path, "jpeg", quality, true, copy.result);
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
  WriteImage(rgb, path, "png", kPngStrongestDeflate, false, copy.result);
  return copy.result;
}
