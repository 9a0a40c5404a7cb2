#pragma once
// Reading picture files (JPEG, PNG, BMP, GIF, TIFF) through Qt's image
// readers. The reader is picked by the file's extension, and by its content
// when the extension does not fit. Pictures are taken as stored: no
// rotation by camera tags.

#include <QImage>
#include <QSize>
#include <string>

#include "viewers/ImageViewer.h"

struct DecodedImage {
  QImage image;  // null when the file could not be decoded
  std::string error;
  bool ok() const { return !image.isNull(); }
};

// The whole picture at its own size.
DecodedImage DecodeImage(const std::string& path);

// Whether a picture of `size` at 4 bytes a pixel is within what the
// readers agree to hold. A file claiming more is refused, so that a small
// broken file cannot ask for gigabytes.
bool WithinDecodeLimit(QSize size);

// A picture made ready for a viewer of viewW × viewH pixels.
struct ViewerPicture {
  QImage image;      // exactly fit.width × fit.height; null when nothing can be drawn
  ImageFit fit;      // where `image` goes on the viewer
  QSize sourceSize;  // the picture's own size, for the caption; 0 × 0 when unknown
  std::string error;
  bool ok() const { return !image.isNull(); }
};

// Decodes the file and scales it with the linear filter to the size it is
// drawn at on the viewer (see FitImage). A JPEG is decoded straight at a
// reduced size, in eighths of its own, no smaller than the size drawn, so
// that a large photo reads several times faster.
ViewerPicture DecodeForViewer(const std::string& path, int viewW, int viewH);

// The size the JPEG reader is asked for when a picture of srcW × srcH is
// drawn at drawW × drawH: the smallest of srcW × m / 8 (rounded up, as the
// decoder does), m = 1 .. 8, that covers the drawn size in both directions.
// The picture's own size when no eighth smaller than it does.
QSize JpegDecodeSize(QSize source, QSize drawn);
