#pragma once
// PNG files read and written a row at a time, straight through libpng, the
// library Qt's PNG plugin uses: a picture of 16384 × 16384 pixels deflates
// to a megabyte, and held whole it would take a gigabyte.
//
// Rows are laid out as in QImage::Format_RGB32, or for a picture with
// transparency Format_ARGB32_Premultiplied. An 8-bit picture reads to the
// pixels Qt's reader gives; 16 bits are rounded to 8.

#include <QIODevice>
#include <QSize>
#include <memory>
#include <string>

#include "images/PictureRows.h"

class PngRowReader final : public PictureRows {
 public:
  // Reads the header of the open file `fd` (not taken over) from its start.
  explicit PngRowReader(int fd);
  ~PngRowReader() override;
  PngRowReader(const PngRowReader&) = delete;
  PngRowReader& operator=(const PngRowReader&) = delete;

  // Whether the file is a PNG whose header reads and whose rows come in
  // order: an interlaced picture sends every row seven times in parts, so
  // it is left to Qt's reader.
  bool ok() const;
  QSize size() const override;
  // An alpha channel, or a colour marked transparent.
  bool hasAlpha() const override;
  Orientation orientation() const override { return kUpright; }
  QByteArray iccProfile() const override;
  bool read(std::uint8_t* const* rows, int count) override;
  const std::string& error() const override;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

class PngRowWriter {
 public:
  // A PNG of `size` pixels onto `out`: 8 bits a sample, red, green and
  // blue with no transparency, no colour profile or text, deflated at
  // `level` (0 to 9), marked with `dotsPerMeter`.
  PngRowWriter(QIODevice& out, QSize size, int level, int dotsPerMeter);
  ~PngRowWriter();
  PngRowWriter(const PngRowWriter&) = delete;
  PngRowWriter& operator=(const PngRowWriter&) = delete;

  // Encodes the next `count` rows (RGB32; the fourth byte is not read).
  // False when writing failed, as on every later call.
  bool write(const std::uint8_t* const* rows, int count);
  // Ends the file once every row is written.
  bool finish();
  const std::string& error() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};
