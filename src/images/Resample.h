#pragma once
// Scaling pictures with a linear (triangle) filter, the one filter the
// viewer and the scaled copies use.

#include <QImage>
#include <QSize>
#include <cstdint>
#include <vector>

// `image` scaled to exactly width × height. Each target pixel is a weighted
// average of the source pixels around its centre, the weights falling
// linearly to zero at a distance of one target pixel (one source pixel when
// enlarging), so a shrunk picture averages every source pixel instead of
// skipping some. Edges repeat no pixels: weights outside the picture are
// left out and the rest renormalised.
//
// The result is Format_RGB32 for an opaque picture, else
// Format_ARGB32_Premultiplied, and keeps the source's colour space but none
// of its texts. A null image when `image` is null, a size is 0 or less, or
// memory runs out.
QImage ResampleLinear(const QImage& image, int width, int height);

// The same filter a row at a time, for pictures that are read and written
// in rows and never held whole: feed the source's rows top to bottom with
// push() and collect each target row from take() as soon as the rows it
// needs are in. The target rows come out byte for byte as ResampleLinear
// gives them. Rows are 4 bytes a pixel, as in Format_RGB32 or
// Format_ARGB32_Premultiplied. May throw std::bad_alloc.
class LinearRowScaler {
 public:
  // Both sizes at least 1 × 1.
  LinearRowScaler(QSize source, QSize target);

  // The next source row, source width pixels.
  void push(const std::uint8_t* row);

  // push() in two steps, so that the first can run on another thread:
  // narrow() filters a source row across into `narrowed`, target width
  // pixels, and changes nothing in the scaler; pushNarrowed() takes such
  // rows in source order.
  void narrow(const std::uint8_t* row, std::uint8_t* narrowed) const;
  void pushNarrowed(const std::uint8_t* narrowed);
  // The next target row, target width pixels, valid until the next call;
  // nullptr until the source rows it needs are pushed.
  const std::uint8_t* take();

  // The filter along one axis: for target pixel i, count[i] fixed-point
  // weights for the source pixels from first[i] on, stored at
  // weights[i * stride].
  struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<std::int32_t> weights;
    int stride = 0;
  };

 private:
  QSize target_;
  Taps across_;
  Taps down_;
  std::vector<std::uint8_t> ring_;  // the latest rows, narrowed to the target width
  int ringRows_ = 0;
  int pushed_ = 0;
  int taken_ = 0;
  std::vector<const std::uint8_t*> rows_;  // the ring's rows one target row weighs
  std::vector<std::int32_t> sums_;
  std::vector<std::uint8_t> out_;

  std::uint8_t* ringRow(int y) {
    return ring_.data() + static_cast<size_t>(y % ringRows_) * static_cast<size_t>(target_.width()) * 4;
  }
};
