#pragma once
// Colour JPEG files read and written a band of rows at a time, straight
// through libjpeg, so that a large photo can be scaled on its way from one
// file to another without being held whole. Rows are 4 bytes a pixel laid
// out as in QImage::Format_RGB32 (the fourth byte is not read, and comes
// out as 255).
//
// Decoding gives exactly the pixels Qt's JPEG reader gives, and encoding
// the bytes Qt's JPEG writer writes for a progressive picture with a
// colour profile and no texts.

#include <QByteArray>
#include <QSize>
#include <cstdint>
#include <memory>
#include <string>

#include "images/PictureRows.h"

class JpegRowReader final : public PictureRows {
 public:
  // Reads the header of the open file `fd` (not taken over) from its start.
  explicit JpegRowReader(int fd);
  ~JpegRowReader() override;
  JpegRowReader(const JpegRowReader&) = delete;
  JpegRowReader& operator=(const JpegRowReader&) = delete;

  // Whether the file is a JPEG of three colour components (YCbCr or
  // red-green-blue) whose header reads. Anything else (grey, CMYK, not a
  // JPEG, not readable) is left to Qt's reader.
  bool ok() const;
  // From the header: nothing is decoded before the first read(), so that a
  // picture can be refused by its size first.
  QSize size() const override;
  bool hasAlpha() const override { return false; }
  // From the camera's EXIF marker.
  Orientation orientation() const override;
  // The colour profile stored in the file, as Qt's reader puts its pieces
  // together; empty when there is none.
  QByteArray iccProfile() const override;

  // Before the first read(): decode at `eighths` / 8 of the stored size
  // (1 to 8), in the DCT domain, which is several times faster than a
  // whole decode; size() then tells the reduced size, each side rounded up.
  void scaleTo(int eighths);
  // scaleTo() the fewest eighths that cover `drawn` (JpegDecodeEighths).
  void reduceFor(QSize drawn) override;

  // Decodes the next `count` rows, top to bottom, into `rows` (each
  // size().width() pixels). A file cut short reads on as grey, as with
  // Qt's reader; false when the data is broken (error() says how), or when
  // a progressive picture would need more memory than a picture may take.
  bool read(std::uint8_t* const* rows, int count) override;
  const std::string& error() const override;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

class JpegRowWriter {
 public:
  // A progressive colour JPEG of `size` pixels at `quality` (1 to 100),
  // carrying `iccProfile` when it is not empty, marked with `dotsPerInch`.
  JpegRowWriter(QSize size, int quality, const QByteArray& iccProfile, int dotsPerInch);
  ~JpegRowWriter();
  JpegRowWriter(const JpegRowWriter&) = delete;
  JpegRowWriter& operator=(const JpegRowWriter&) = delete;

  // Encodes the next `count` rows. False when the encoder failed (out of
  // memory), as on every later call.
  bool write(const std::uint8_t* const* rows, int count);
  // Ends the file once every row is written and gives its bytes.
  bool finish(QByteArray& file);
  const std::string& error() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};
