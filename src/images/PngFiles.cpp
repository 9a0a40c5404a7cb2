/*
 * Moves PNG rows between libpng and callers' 4-byte pixel buffers. Each public object owns a State
 * with the libpng handles, the first error and an `ok` flag. The reader's constructor parses the
 * header and sets the pixel conversions, after which read() continues from the row where it last
 * stopped. The writer's constructor sends the header, then write() must deliver the rows and
 * finish() closes the stream. Any failure in libpng clears `ok`, and later calls then return false
 * without entering the library again.
 */
#include "images/PngFiles.h"

#include <QRgb>
#include <QtEndian>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// png.h sets up its own jump buffer; it needs nothing declared first.
#include <png.h>

// libpng reports a failure by calling the error function, which must not
// return: it jumps back to the call into the library that failed. As with
// libjpeg (JpegFiles.cpp), every call that can fail is made from a function
// that sets the jump point first and creates no object with a destructor.

namespace {
template <class State>
[[noreturn]] void JumpBack(png_structp png, png_const_charp message) {
  // The error pointer is the State given to the create call. Only the first message is kept, so a
  // more exact text stored beforehand, as WriteOut does, survives the general one.
  auto* s = static_cast<State*>(png_get_error_ptr(png));
  if (s->error.empty()) s->error = message ? message : "broken PNG data";
  png_longjmp(png, 1);
}

// Warnings (an unknown chunk, a bad checksum in an ancillary one) are no
// failures: the picture reads on.
void Quiet(png_structp, png_const_charp) {}

// A QRgb is the number 0xAARRGGBB, so its bytes in memory run B, G, R, A on a little-endian
// machine and A, R, G, B on a big-endian one. The conversions below depend on this.
constexpr bool kLittleEndian = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
}  // namespace

struct PngRowReader::State {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::FILE* file = nullptr;
  bool ok = false;
  bool alpha = false;
  QSize size;
  QByteArray icc;
  std::string error;
};

namespace {
using ReaderState = PngRowReader::State;

bool ReadHeader(ReaderState& s) {
  // setjmp gives 0 when the jump point is set and non-zero when JumpBack returns to it, so a
  // failure in any libpng call below ends here as false, with the error already stored.
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_init_io(s.png, s.file);
  png_read_info(s.png, s.info);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int depth = 0;
  int colour = 0;
  int interlace = 0;
  png_get_IHDR(s.png, s.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  if (interlace != PNG_INTERLACE_NONE) {
    s.error = "interlaced";
    return false;
  }
  png_charp name = nullptr;
  int compression = 0;
  png_bytep profile = nullptr;
  png_uint_32 length = 0;
  // The profile bytes belong to the info struct, so they are copied to outlive it.
  if (png_get_iCCP(s.png, s.info, &name, &compression, &profile, &length) && profile)
    s.icc = QByteArray(reinterpret_cast<const char*>(profile), static_cast<qsizetype>(length));
  // Decided from the header as stored. A palette picture with a tRNS chunk has no alpha bit in its
  // colour type, yet expands to four channels, so both tests are needed.
  s.alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(s.png, s.info, PNG_INFO_tRNS) != 0;
  // Palette, grey and low bit depths become 8-bit colour, a transparent
  // colour an alpha channel, as Qt's reader expands them.
  png_set_expand(s.png);
  png_set_scale_16(s.png);
  png_set_gray_to_rgb(s.png);
  if (kLittleEndian) {
    // Swaps RGB to BGR. An opaque picture has only three channels at this point, and the 0xFF
    // filler makes up the fourth byte, which keeps the pixel opaque.
    png_set_bgr(s.png);
    if (!s.alpha) png_set_filler(s.png, 0xFF, PNG_FILLER_AFTER);
  } else {
    // Alpha moves from behind the colours to the front: R, G, B, A becomes A, R, G, B.
    png_set_swap_alpha(s.png);
    if (!s.alpha) png_set_filler(s.png, 0xFF, PNG_FILLER_BEFORE);
  }
  // Must follow all the conversions and precede the first row: it makes the info struct describe
  // the converted rows, which the next check relies on.
  png_read_update_info(s.png, s.info);
  // Callers size their buffers at 4 bytes a pixel, and libpng writes a full row without knowing
  // the buffer's length. A picture 100 pixels wide must therefore give exactly 400 bytes.
  if (png_get_rowbytes(s.png, s.info) != static_cast<size_t>(width) * 4) {
    s.error = "unexpected row layout";
    return false;
  }
  s.size = QSize(static_cast<int>(width), static_cast<int>(height));
  return true;
}

bool ReadRows(ReaderState& s, std::uint8_t* const* rows, int count) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  // libpng keeps the position in the picture itself, so bands can be of any height but must be
  // asked for in order.
  for (int i = 0; i < count; ++i) png_read_row(s.png, rows[i], nullptr);
  return true;
}
}  // namespace

PngRowReader::PngRowReader(int fd) : state_(std::make_unique<State>()) {
  State& s = *state_;
  // The duplicate lets fclose() in the destructor leave the caller's descriptor open. Both share
  // one file offset, however, so the seek and all later reading move the caller's offset too.
  const int own = fd >= 0 ? ::dup(fd) : -1;
  if (own >= 0 && ::lseek(own, 0, SEEK_SET) == 0) s.file = ::fdopen(own, "rb");
  if (!s.file) {
    // Taken before close(), which may change errno. Without a FILE nothing else would close the
    // duplicate.
    s.error = std::strerror(errno);
    if (own >= 0) ::close(own);
    return;
  }
  // libpng holds on to the State's address, which stays put because the State lives on the heap.
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, JumpBack<State>, Quiet);
  if (s.png) s.info = png_create_info_struct(s.png);
  if (!s.info) {
    s.error = "out of memory";
    return;
  }
  s.ok = ReadHeader(s);
}

PngRowReader::~PngRowReader() {
  State& s = *state_;
  // Also runs after a constructor that stopped halfway, hence the null checks. libpng goes first,
  // as it still refers to the FILE.
  if (s.png) png_destroy_read_struct(&s.png, s.info ? &s.info : nullptr, nullptr);
  if (s.file) std::fclose(s.file);
}

bool PngRowReader::ok() const { return state_->ok; }
// Becomes an invalid size after a failed read() as well, so a caller that needs the size later
// must keep its own copy.
QSize PngRowReader::size() const { return state_->ok ? state_->size : QSize(); }
bool PngRowReader::hasAlpha() const { return state_->alpha; }
QByteArray PngRowReader::iccProfile() const { return state_->icc; }
const std::string& PngRowReader::error() const { return state_->error; }

bool PngRowReader::read(std::uint8_t* const* rows, int count) {
  State& s = *state_;
  if (!s.ok) return false;
  if (!ReadRows(s, rows, count)) {
    // The jump may have left libpng in the middle of a row, so reading cannot resume.
    s.ok = false;
    return false;
  }
  if (s.alpha) {
    const int width = s.size.width();
    for (int i = 0; i < count; ++i) {
      auto* pixels = reinterpret_cast<QRgb*>(rows[i]);
      // PNG stores colours unmultiplied, while the promised layout has them multiplied by alpha:
      // red 200 at alpha 128 becomes 100.
      for (int x = 0; x < width; ++x) pixels[x] = qPremultiply(pixels[x]);
    }
  }
  return true;
}

struct PngRowWriter::State {
  png_structp png = nullptr;
  png_infop info = nullptr;
  // Not owned; the device has to outlive the writing.
  QIODevice* out = nullptr;
  bool ok = false;
  std::string error;
};

namespace {
using WriterState = PngRowWriter::State;

// libpng calls this for each piece of output. A short write counts as a failure. The device's own
// text is stored before png_error() jumps away; if that text is empty, JumpBack stores "write
// failed" instead.
void WriteOut(png_structp png, png_bytep data, size_t length) {
  auto* s = static_cast<WriterState*>(png_get_io_ptr(png));
  if (s->out->write(reinterpret_cast<const char*>(data), static_cast<qint64>(length)) ==
      static_cast<qint64>(length))
    return;
  { s->error = s->out->errorString().toStdString(); }  // gone before the jump
  png_error(png, "write failed");
}

// Given explicitly because libpng would otherwise use its default flush, which takes the I/O
// pointer for a FILE.
void FlushOut(png_structp) {}

bool StartFile(WriterState& s, QSize size, int level, int dotsPerMeter) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_set_write_fn(s.png, &s, WriteOut, FlushOut);
  png_set_compression_level(s.png, level);
  png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(size.width()), static_cast<png_uint_32>(size.height()),
               8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  const auto dots = static_cast<png_uint_32>(dotsPerMeter);
  png_set_pHYs(s.png, s.info, dots, dots, PNG_RESOLUTION_METER);
  png_write_info(s.png, s.info);
  // The rows come 4 bytes a pixel; the fourth is left out.
  if (kLittleEndian) {
    // Set after png_write_info(), so the header keeps its three channels and these calls describe
    // only the rows handed in: B, G, R and a spare byte go out as R, G, B.
    png_set_bgr(s.png);
    png_set_filler(s.png, 0, PNG_FILLER_AFTER);
  } else {
    png_set_filler(s.png, 0, PNG_FILLER_BEFORE);
  }
  return true;
}

bool WriteRows(WriterState& s, const std::uint8_t* const* rows, int count) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  for (int i = 0; i < count; ++i) png_write_row(s.png, rows[i]);
  return true;
}

bool FinishFile(WriterState& s) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  // Writes the closing chunks. The compressed data ends with the last row, so all `size.height()`
  // rows have to be written before this.
  png_write_end(s.png, s.info);
  return true;
}
}  // namespace

PngRowWriter::PngRowWriter(QIODevice& out, QSize size, int level, int dotsPerMeter)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.out = &out;
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, JumpBack<State>, Quiet);
  if (s.png) s.info = png_create_info_struct(s.png);
  // Covers both create calls, since `info` stays null when `png` could not be made.
  if (!s.info) {
    s.error = "out of memory";
    return;
  }
  s.ok = StartFile(s, size, level, dotsPerMeter);
}

PngRowWriter::~PngRowWriter() {
  State& s = *state_;
  if (s.png) png_destroy_write_struct(&s.png, s.info ? &s.info : nullptr);
}

bool PngRowWriter::write(const std::uint8_t* const* rows, int count) {
  State& s = *state_;
  // Once `ok` is false it stays so, which lets a caller write all its rows and look at the result
  // of finish() alone.
  if (s.ok && !WriteRows(s, rows, count)) s.ok = false;
  return s.ok;
}

bool PngRowWriter::finish() {
  State& s = *state_;
  if (s.ok && !FinishFile(s)) s.ok = false;
  return s.ok;
}

const std::string& PngRowWriter::error() const { return state_->error; }
