#pragma once
// Reading picture files (JPEG, PNG, BMP, GIF, TIFF, WebP). The reader is
// picked by the file's content. Pictures come upright: a camera's
// orientation tag (JPEG, TIFF) is applied. Only regular files are read.
//
// Every function here may run on a worker thread; `stop` ends a decode
// early (with an error), so that a picture nobody waits for any more does
// not keep its thread busy.

#include <QImage>
#include <QSize>
#include <stop_token>
#include <string>

#include "viewers/ImageViewer.h"

// The most a picture may take at 4 bytes a pixel (about 268 million pixels).
// Qt refuses pictures above 128 MB by default, which a 45-megapixel photo
// exceeds; this still refuses a small broken file that claims an enormous
// size, and bounds the memory a progressive JPEG's coefficients may take.
inline constexpr int kDecodeLimitMb = 1024;
inline constexpr long kDecodeLimitBytes = static_cast<long>(kDecodeLimitMb) << 20;

struct DecodedImage {
  QImage image;  // null when the file could not be decoded
  std::string error;
  bool ok() const { return !image.isNull(); }
};

// The whole picture at its own size, upright, as Qt's readers give it.
DecodedImage DecodeImage(const std::string& path, std::stop_token stop = {});

// Whether a picture of `size` at 4 bytes a pixel is within kDecodeLimitMb.
bool WithinDecodeLimit(QSize size);

// A picture made ready for a viewer of viewW × viewH pixels.
struct ViewerPicture {
  QImage image;      // exactly fit.width × fit.height; null when nothing can be drawn
  ImageFit fit;      // where `image` goes on the viewer
  QSize sourceSize;  // the upright picture's own size, for the caption; 0 × 0 when unknown
  std::string error;
  bool ok() const { return !image.isNull(); }
};

// Decodes the file and scales it with the linear filter to the size it is
// drawn at on the viewer (see FitImage, on the upright picture). Memory is
// bounded by that size, not the picture's: a colour JPEG or a PNG that is
// not interlaced is read a band of rows at a time and scaled on its way,
// a JPEG decoded at a reduced size in eighths of its own (no smaller than
// the size drawn, several times faster); other formats are read whole by
// Qt at a reduced size where their reader can (WebP), within the limit.
ViewerPicture DecodeForViewer(const std::string& path, int viewW, int viewH, std::stop_token stop = {});

// The eighths (1 to 8) of its size at which a JPEG of `source` is decoded
// to be drawn at `drawn`: the fewest whose size, srcW × m / 8 rounded up as
// the decoder rounds, covers the drawn size in both directions.
int JpegDecodeEighths(QSize source, QSize drawn);
// That size; the picture's own size when no eighth smaller than it does.
QSize JpegDecodeSize(QSize source, QSize drawn);
