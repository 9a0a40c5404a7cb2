#pragma once
// A picture read a band of rows at a time, top to bottom, so that a large
// one is scaled on its way and never held whole: the viewer's memory is
// then bounded by the screen, a copy's by a few rows. Rows are 4 bytes a
// pixel, laid out as in QImage::Format_RGB32, or, for a picture with
// transparency, Format_ARGB32_Premultiplied.

#include <QByteArray>
#include <QSize>
#include <cstdint>
#include <memory>
#include <string>

#include "images/Orientation.h"

class PictureRows {
 public:
  virtual ~PictureRows() = default;
  // Of the rows read() gives, as stored (not yet turned upright).
  virtual QSize size() const = 0;
  virtual bool hasAlpha() const = 0;
  virtual Orientation orientation() const = 0;
  // The colour profile stored in the file; empty when there is none.
  virtual QByteArray iccProfile() const = 0;
  // Before the first read(), for a picture drawn at `drawn` (as stored):
  // decode at a reduced size no smaller than that, where the format has a
  // fast way (a JPEG in eighths of its size). size() then tells the
  // reduced size. Other formats keep theirs.
  virtual void reduceFor(QSize drawn) { (void)drawn; }
  // Decodes the next `count` rows into `rows` (each size().width() pixels).
  // False when the data is broken (error() says how).
  virtual bool read(std::uint8_t* const* rows, int count) = 0;
  virtual const std::string& error() const = 0;
};

// A reader of the open picture file `fd` (not taken over, read from its
// start) for a colour JPEG or a PNG that is not interlaced; null for
// anything else, which is left to Qt's readers, that hold a picture whole.
std::unique_ptr<PictureRows> OpenPictureRows(int fd);

// The file's first bytes name a JPEG.
bool LooksLikeJpeg(int fd);
