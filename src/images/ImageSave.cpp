#include "images/ImageSave.h"

#include <QColorSpace>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "explorer/ImageConvert.h"
#include "images/ImageDecode.h"
#include "images/JpegFiles.h"
#include "images/PictureFile.h"
#include "images/PngFiles.h"
#include "images/Resample.h"
#include "images/RowScaling.h"
#include "view/HelperThread.h"

namespace {
// zlib's strongest level, as Qt's PNG writer uses for quality 0.
constexpr int kPngStrongestDeflate = 9;

QString ToQString(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToUtf8(const QString& text) { return text.toStdString(); }

// A row of premultiplied pixels laid on white, as opaque RGB32.
void RowOnWhite(const std::uint8_t* in, std::uint8_t* out, int width) {
  const auto* from = reinterpret_cast<const QRgb*>(in);
  auto* to = reinterpret_cast<QRgb*>(out);
  for (int x = 0; x < width; ++x) {
    const QRgb p = from[x];
    const int white = 255 - qAlpha(p);  // premultiplied: colour + (1 - alpha) × 255
    to[x] = qRgb(qRed(p) + white, qGreen(p) + white, qBlue(p) + white);
  }
}

// The resolution Qt gives a new picture, which the copies have always
// been marked with.
int NewPictureDotsPerMeter() { return QImage(1, 1, QImage::Format_RGB32).dotsPerMeterX(); }

int NewPictureDotsPerInch() {
  constexpr double kInchesPerMetre = 100 / 2.54;
  return qRound(NewPictureDotsPerMeter() / kInchesPerMetre);
}

// Where the copy's rows go, top to bottom: the encoder of its format.
class CopySink {
 public:
  virtual ~CopySink() = default;
  // Starts the file on `out`, for a copy of `size` carrying `icc`.
  virtual bool start(QIODevice& out, QSize size, const QByteArray& icc) = 0;
  virtual bool write(const std::uint8_t* row) = 0;
  virtual bool finish() = 0;
  virtual std::string error() const = 0;
};

// Colour, progressive, at the quality; the profile goes along. The file is
// made in memory and written at the end, as Qt's writer does.
class JpegSink final : public CopySink {
 public:
  explicit JpegSink(int quality) : quality_(quality) {}
  bool start(QIODevice& out, QSize size, const QByteArray& icc) override {
    out_ = &out;
    writer_ = std::make_unique<JpegRowWriter>(size, quality_, icc, NewPictureDotsPerInch());
    return writer_->write(nullptr, 0);
  }
  bool write(const std::uint8_t* row) override { return writer_->write(&row, 1); }
  bool finish() override {
    QByteArray file;
    if (!writer_->finish(file)) return false;
    if (out_->write(file) == file.size()) return true;
    deviceError_ = ToUtf8(out_->errorString());
    return false;
  }
  std::string error() const override {
    if (!deviceError_.empty()) return deviceError_;
    return writer_ ? writer_->error() : std::string();
  }

 private:
  int quality_;
  QIODevice* out_ = nullptr;
  std::unique_ptr<JpegRowWriter> writer_;
  std::string deviceError_;
};

// 8 bits a sample, red-green-blue, no profile or text, deflated hard,
// written into the file as the rows come.
class PngSink final : public CopySink {
 public:
  bool start(QIODevice& out, QSize size, const QByteArray&) override {
    writer_ = std::make_unique<PngRowWriter>(out, size, kPngStrongestDeflate, NewPictureDotsPerMeter());
    return writer_->write(nullptr, 0);
  }
  bool write(const std::uint8_t* row) override { return writer_->write(&row, 1); }
  bool finish() override { return writer_->finish(); }
  std::string error() const override { return writer_ ? writer_->error() : std::string(); }

 private:
  std::unique_ptr<PngRowWriter> writer_;
};

// Writes the copy over `result.outputPath` in one piece: `encode` puts
// its bytes into the open file and returns what went wrong, if anything,
// in full.
void WriteCopy(const std::string& source, ImageSaveResult& result,
               const std::function<std::optional<std::string>(QIODevice&)>& encode) {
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
  if (std::optional<std::string> error = encode(file)) {
    result.error = std::move(*error);
    file.cancelWriting();
    return;
  }
  if (!file.commit()) {
    result.error = "Could not write " + result.outputPath + ": " + ToUtf8(file.errorString());
    return;
  }
  result.ok = true;
}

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
void DecodeBands(PictureRows& reader, const LinearRowScaler& scaler, std::uint8_t* const* decoded,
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

enum class Piped { Done, ReadFailed, TakeFailed };

// Every row of `reader` scaled to `target` (as stored), each handed to
// `take` as soon as it is made: the helper thread decodes and filters
// across while this one filters down and takes. The picture is never held
// whole, which on its own saves much of the time (a 24-megapixel photo is
// 96 MB to fault in), and both cores work. May throw std::bad_alloc and
// std::system_error (no thread to decode on).
Piped PipeRows(PictureRows& reader, QSize target, const std::function<bool(const std::uint8_t*)>& take) {
  constexpr int kBands = 4;
  LinearRowScaler scaler(reader.size(), target);
  BandQueue queue(kBands, kBandRows, static_cast<size_t>(target.width()) * 4);
  RowBlock decoded(kBandRows, static_cast<size_t>(reader.size().width()) * 4);
  bool taken = true;
  HelperThread helper;
  helper.runBeside([&] { DecodeBands(reader, scaler, decoded.rows.data(), queue); },
                   [&] {
                     // However this share ends, the decoder is told to stop,
                     // so that it does not wait for a band nobody takes.
                     struct StopAtEnd {
                       BandQueue& queue;
                       ~StopAtEnd() { queue.stop(); }
                     } stopAtEnd{queue};
                     int rows = 0;
                     while (taken) {
                       const std::uint8_t* const* band = queue.nextBand(rows);
                       if (!band) break;
                       for (int i = 0; i < rows && taken; ++i) {
                         scaler.pushNarrowed(band[i]);
                         for (const std::uint8_t* row; taken && (row = scaler.take());) taken = take(row);
                       }
                       queue.giveBack();
                     }
                   });
  if (queue.failed()) return Piped::ReadFailed;
  return taken ? Piped::Done : Piped::TakeFailed;
}

std::string ReadError(const std::string& path, const std::string& error) {
  return "Could not read " + path + ": " + (error.empty() ? std::string("broken picture data") : error);
}

// The copy from a picture read a band of rows at a time (a colour JPEG, a
// PNG that is not interlaced): an upright one goes from the file into its
// copy without being held at all; one to be turned is held at the copy's
// size, turned, then written.
std::optional<std::string> EncodeStreamed(PictureRows& reader, const std::string& path,
                                          ImageSaveResult& result, CopySink& sink, QIODevice& out) {
  const Orientation orientation = reader.orientation();
  const QSize storedTarget = UprightSize(QSize(result.width, result.height), orientation);
  QByteArray icc = reader.iccProfile();
  if (!icc.isEmpty() && !QColorSpace::fromIccProfile(icc).isValid()) icc.clear();  // Qt drops what it cannot read
  const auto writeError = [&] { return "Could not write " + result.outputPath + ": " + sink.error(); };
  if (!sink.start(out, QSize(result.width, result.height), icc)) return writeError();

  const int width = result.width;
  std::vector<std::uint8_t> flat(static_cast<size_t>(width) * 4);
  const bool alpha = reader.hasAlpha();
  const auto put = [&](const std::uint8_t* row) {
    if (!alpha) return sink.write(row);
    RowOnWhite(row, flat.data(), width);
    return sink.write(flat.data());
  };

  try {
    if (orientation == kUpright) {
      const Piped piped = PipeRows(reader, storedTarget, put);
      if (piped == Piped::ReadFailed) return ReadError(path, reader.error());
      if (piped == Piped::TakeFailed) return writeError();
    } else {
      QImage stored(storedTarget, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
      if (stored.isNull()) throw std::bad_alloc();
      int y = 0;
      const size_t rowBytes = static_cast<size_t>(storedTarget.width()) * 4;
      if (PipeRows(reader, storedTarget, [&](const std::uint8_t* row) {
            std::memcpy(stored.scanLine(y++), row, rowBytes);
            return true;
          }) == Piped::ReadFailed)
        return ReadError(path, reader.error());
      const QImage upright = Upright(stored, orientation);
      if (upright.isNull()) throw std::bad_alloc();
      for (int row = 0; row < upright.height(); ++row)
        if (!put(upright.constScanLine(row))) return writeError();
    }
  } catch (const std::bad_alloc&) {
    return "Not enough memory to scale " + path;
  } catch (const std::system_error&) {
    return "No thread to scale " + path + " on";
  }
  if (!sink.finish()) return writeError();
  return std::nullopt;
}

// The copy from a picture Qt reads whole (GIF, BMP, TIFF, WebP, a grey or
// CMYK JPEG, an interlaced PNG): decoded upright, scaled, written.
std::optional<std::string> EncodeWhole(const QImage& picture, const std::string& path, ImageSaveResult& result,
                                       CopySink& sink, QIODevice& out) {
  QImage scaled = ResampleLinear(picture, result.width, result.height);
  if (scaled.isNull()) return "Not enough memory to scale " + path;
  QByteArray icc;
  if (scaled.colorSpace().isValid()) icc = scaled.colorSpace().iccProfile();
  const auto writeError = [&] { return "Could not write " + result.outputPath + ": " + sink.error(); };
  if (!sink.start(out, scaled.size(), icc)) return writeError();
  const bool alpha = scaled.hasAlphaChannel();
  std::vector<std::uint8_t> flat(static_cast<size_t>(scaled.width()) * 4);
  for (int y = 0; y < scaled.height(); ++y) {
    const std::uint8_t* row = scaled.constScanLine(y);
    if (alpha) {
      RowOnWhite(row, flat.data(), scaled.width());
      row = flat.data();
    }
    if (!sink.write(row)) return writeError();
  }
  if (!sink.finish()) return writeError();
  return std::nullopt;
}

ImageSaveResult SaveCopy(const std::string& path, int percent, std::string_view suffix, CopySink& sink) {
  ImageSaveResult result;
  result.outputPath = ScaledCopyPath(path, suffix);
  const PictureFile file(path);
  if (!file.ok()) {
    result.error = file.error();
    return result;
  }
  if (std::unique_ptr<PictureRows> reader = OpenPictureRows(file.fd())) {
    const QSize upright = UprightSize(reader->size(), reader->orientation());
    result.width = ScaledLength(upright.width(), percent);
    result.height = ScaledLength(upright.height(), percent);
    // Refused at once rather than decoded row by row for minutes.
    if (!WithinDecodeLimit(reader->size()) || !WithinDecodeLimit(QSize(result.width, result.height))) {
      result.error = "Too large to copy: " + path;
      return result;
    }
    WriteCopy(path, result, [&](QIODevice& out) { return EncodeStreamed(*reader, path, result, sink, out); });
    return result;
  }
  const DecodedImage decoded = DecodeImage(path);
  if (!decoded.ok()) {
    result.error = decoded.error;
    return result;
  }
  result.width = ScaledLength(decoded.image.width(), percent);
  result.height = ScaledLength(decoded.image.height(), percent);
  if (!WithinDecodeLimit(QSize(result.width, result.height))) {
    result.error = "Too large to copy: " + path;
    return result;
  }
  WriteCopy(path, result, [&](QIODevice& out) { return EncodeWhole(decoded.image, path, result, sink, out); });
  return result;
}
}  // namespace

ImageSaveResult SaveJpeg(const std::string& path, int percent, int quality) {
  JpegSink sink(quality);
  return SaveCopy(path, percent, kJpegCopySuffix, sink);
}

ImageSaveResult SavePng(const std::string& path, int percent) {
  PngSink sink;
  return SaveCopy(path, percent, kPngCopySuffix, sink);
}
