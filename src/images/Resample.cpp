#include "images/Resample.h"

#include <QColorSpace>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {
// Weights are fixed-point fractions of 1 << kBits. 22 bits keep a sum of
// 255 × weights with its rounding half inside a signed 32-bit integer.
constexpr int kBits = 22;
constexpr std::int32_t kOne = 1 << kBits;
constexpr std::int32_t kHalf = 1 << (kBits - 1);
constexpr int kChannels = 4;

using Taps = LinearRowScaler::Taps;

Taps MakeTaps(int srcLen, int dstLen) {
  const double scale = static_cast<double>(dstLen) / srcLen;
  // Shrinking widens the triangle to one target pixel, measured in source
  // pixels, so that every source pixel contributes.
  const double radius = scale < 1.0 ? 1.0 / scale : 1.0;
  const double slope = scale < 1.0 ? scale : 1.0;

  Taps taps;
  taps.stride = static_cast<int>(std::ceil(radius)) * 2 + 1;
  taps.first.resize(static_cast<size_t>(dstLen));
  taps.count.resize(static_cast<size_t>(dstLen));
  taps.weights.assign(static_cast<size_t>(dstLen) * static_cast<size_t>(taps.stride), 0);

  std::vector<double> w(static_cast<size_t>(taps.stride));
  for (int i = 0; i < dstLen; ++i) {
    // Pixel j covers [j, j + 1) in source coordinates.
    const double centre = (i + 0.5) * srcLen / dstLen;
    auto weightAt = [&](int j) { return 1.0 - std::fabs(j + 0.5 - centre) * slope; };
    int lo = std::max(0, static_cast<int>(std::floor(centre - radius)));
    int hi = std::min(srcLen, static_cast<int>(std::ceil(centre + radius)));
    while (lo < hi && weightAt(lo) <= 0.0) ++lo;
    while (hi > lo && weightAt(hi - 1) <= 0.0) --hi;
    // At most 2 × radius pixels lie strictly within the radius.
    hi = std::min(hi, lo + taps.stride);
    double sum = 0.0;
    const int n = std::max(hi - lo, 1);
    for (int k = 0; k < n; ++k) sum += w[static_cast<size_t>(k)] = std::max(weightAt(lo + k), 0.0);
    if (sum <= 0.0) {  // no pixel within reach: cannot happen for a centre inside the picture
      lo = std::clamp(static_cast<int>(centre), 0, srcLen - 1);
      w[0] = sum = 1.0;
    }

    std::int32_t* out = taps.weights.data() + static_cast<size_t>(i) * static_cast<size_t>(taps.stride);
    std::int32_t total = 0;
    int largest = 0;
    for (int k = 0; k < n; ++k) {
      out[k] = static_cast<std::int32_t>(std::lround(w[static_cast<size_t>(k)] / sum * kOne));
      total += out[k];
      if (out[k] > out[largest]) largest = k;
    }
    // Exactly one in all, so that a flat colour stays that colour.
    out[largest] += kOne - total;
    taps.first[static_cast<size_t>(i)] = lo;
    taps.count[static_cast<size_t>(i)] = n;
  }
  return taps;
}

inline std::uint8_t ToByte(std::int32_t sum) {
  return static_cast<std::uint8_t>(std::min<std::int32_t>(sum >> kBits, 255));
}

// One row of 4-byte pixels, srcW wide, filtered into dstW pixels.
void ResampleRow(const std::uint8_t* in, std::uint8_t* out, int dstW, const Taps& taps) {
  for (int x = 0; x < dstW; ++x) {
    const std::int32_t* w = taps.weights.data() + static_cast<size_t>(x) * static_cast<size_t>(taps.stride);
    const std::uint8_t* p = in + static_cast<size_t>(taps.first[static_cast<size_t>(x)]) * kChannels;
    std::int32_t c0 = kHalf, c1 = kHalf, c2 = kHalf, c3 = kHalf;
    for (int k = 0, n = taps.count[static_cast<size_t>(x)]; k < n; ++k, p += kChannels) {
      c0 += w[k] * p[0];
      c1 += w[k] * p[1];
      c2 += w[k] * p[2];
      c3 += w[k] * p[3];
    }
    std::uint8_t* q = out + static_cast<size_t>(x) * kChannels;
    q[0] = ToByte(c0);
    q[1] = ToByte(c1);
    q[2] = ToByte(c2);
    q[3] = ToByte(c3);
  }
}

// One target row, `bytes` wide, from the `n` rows weighed by `w`.
void ResampleColumnStep(const std::uint8_t* const* rows, const std::int32_t* w, int n, int bytes,
                        std::int32_t* sums, std::uint8_t* out) {
  std::fill(sums, sums + bytes, kHalf);
  for (int k = 0; k < n; ++k) {
    const std::uint8_t* in = rows[k];
    const std::int32_t weight = w[k];
    for (int i = 0; i < bytes; ++i) sums[i] += weight * in[i];
  }
  for (int i = 0; i < bytes; ++i) out[i] = ToByte(sums[i]);
}

QImage Resample(const QImage& src, int width, int height) {
  QImage out(width, height, src.format());
  if (out.isNull()) return {};
  LinearRowScaler scaler(src.size(), QSize(width, height));
  const size_t rowBytes = static_cast<size_t>(width) * kChannels;
  int y = 0;
  for (int s = 0; s < src.height(); ++s) {
    scaler.push(src.constScanLine(s));
    while (const std::uint8_t* row = scaler.take()) std::memcpy(out.scanLine(y++), row, rowBytes);
  }
  return out;
}
}  // namespace

QImage ResampleLinear(const QImage& image, int width, int height) {
  if (image.isNull() || width <= 0 || height <= 0) return {};
  const QImage::Format format =
      image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
  const QImage src = image.convertToFormat(format);
  if (src.isNull()) return {};
  try {
    // A fresh image either way, so that no text of the source's file rides along.
    QImage out = src.size() == QSize(width, height)
                     ? QImage(src.constBits(), width, height, src.bytesPerLine(), format).copy()
                     : Resample(src, width, height);
    if (!out.isNull()) out.setColorSpace(src.colorSpace());
    return out;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

LinearRowScaler::LinearRowScaler(QSize source, QSize target) : target_(target) {
  const size_t rowBytes = static_cast<size_t>(target.width()) * kChannels;
  if (source.width() != target.width()) across_ = MakeTaps(source.width(), target.width());
  ringRows_ = 1;
  if (source.height() != target.height()) {
    down_ = MakeTaps(source.height(), target.height());
    // Each target row needs at most `stride` neighbouring source rows,
    // and is taken as soon as the last of them is in.
    ringRows_ = down_.stride;
    rows_.resize(static_cast<size_t>(down_.stride));
    sums_.resize(rowBytes);
    out_.resize(rowBytes);
  }
  ring_.resize(rowBytes * static_cast<size_t>(ringRows_));
}

void LinearRowScaler::push(const std::uint8_t* row) { narrow(row, ringRow(pushed_++)); }

void LinearRowScaler::narrow(const std::uint8_t* row, std::uint8_t* narrowed) const {
  if (across_.stride > 0)
    ResampleRow(row, narrowed, target_.width(), across_);
  else
    std::memcpy(narrowed, row, static_cast<size_t>(target_.width()) * kChannels);
}

void LinearRowScaler::pushNarrowed(const std::uint8_t* narrowed) {
  std::memcpy(ringRow(pushed_++), narrowed, static_cast<size_t>(target_.width()) * kChannels);
}

const std::uint8_t* LinearRowScaler::take() {
  if (taken_ >= target_.height()) return nullptr;
  if (down_.stride == 0) return taken_ < pushed_ ? ringRow(taken_++) : nullptr;
  const auto y = static_cast<size_t>(taken_);
  const int first = down_.first[y];
  const int n = down_.count[y];
  if (first + n > pushed_) return nullptr;
  for (int k = 0; k < n; ++k) rows_[static_cast<size_t>(k)] = ringRow(first + k);
  ResampleColumnStep(rows_.data(), down_.weights.data() + y * static_cast<size_t>(down_.stride), n,
                     target_.width() * kChannels, sums_.data(), out_.data());
  ++taken_;
  return out_.data();
}
