#include "images/JpegFiles.h"

#include <QtEndian>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "images/ImageDecode.h"

namespace {
// libjpeg reports a failure by calling error_exit, which must not return:
// it jumps back to the call into the library that failed. Every call that
// can fail is made from one of the functions below that set the jump
// point first and create no object with a destructor, so the jump skips
// nothing.
struct JpegErrors : jpeg_error_mgr {
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void JumpBack(j_common_ptr info) {
  auto* errors = static_cast<JpegErrors*>(info->err);
  errors->format_message(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings, such as a file cut short, are not failures: the picture reads
// on, as with Qt's reader, which only logs them.
void Quiet(j_common_ptr) {}

void SetUpErrors(JpegErrors& errors) {
  jpeg_std_error(&errors);
  errors.error_exit = JumpBack;
  errors.output_message = Quiet;
  errors.message[0] = '\0';
}

// Rows in the byte order of QImage::Format_RGB32, a 32-bit 0xffRRGGBB.
constexpr J_COLOR_SPACE kRowLayout = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
constexpr int kRowComponents = 4;

// A colour profile travels in APP2 markers that begin with this name.
constexpr char kIccName[] = "ICC_PROFILE";            // and its closing zero
constexpr unsigned kIccHeader = sizeof kIccName + 2;  // name, piece number, piece count
}  // namespace

struct JpegRowReader::State {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  std::FILE* file = nullptr;
  bool created = false;
  bool started = false;
  bool ok = false;
  QByteArray iccProfile;
  Orientation orientation = kUpright;
  std::string error;
};

namespace {
using ReaderState = JpegRowReader::State;

bool ReadHeader(ReaderState& s) {
  s.info.err = &s.errors;
  if (setjmp(s.errors.jump)) return false;
  jpeg_create_decompress(&s.info);
  s.created = true;
  jpeg_stdio_src(&s.info, s.file);
  // A progressive picture keeps every coefficient until its last scan: a
  // small file claiming a huge size must not take all the memory there is.
  s.info.mem->max_memory_to_use = kDecodeLimitBytes;
  jpeg_save_markers(&s.info, JPEG_APP0 + 1, 0xFFFF);
  jpeg_save_markers(&s.info, JPEG_APP0 + 2, 0xFFFF);
  jpeg_read_header(&s.info, TRUE);
  if (s.info.num_components != 3 ||
      (s.info.jpeg_color_space != JCS_YCbCr && s.info.jpeg_color_space != JCS_RGB))
    return false;
  s.info.out_color_space = kRowLayout;
  jpeg_calc_output_dimensions(&s.info);
  return true;
}

bool ReadRows(ReaderState& s, std::uint8_t* const* rows, int count) {
  if (setjmp(s.errors.jump)) return false;
  // Only now: a progressive file takes all its coefficients in here.
  if (!s.started) {
    jpeg_start_decompress(&s.info);
    s.started = true;
  }
  for (int done = 0; done < count;) {
    const JDIMENSION got = jpeg_read_scanlines(&s.info, const_cast<JSAMPARRAY>(rows + done),
                                               static_cast<JDIMENSION>(count - done));
    if (got == 0) return false;  // past the last row
    done += static_cast<int>(got);
  }
  // The markers after the last row are read too, as Qt's reader does: a
  // broken one there fails the picture either way.
  if (s.info.output_scanline == s.info.output_height) jpeg_finish_decompress(&s.info);
  return true;
}

// The profile's pieces in the order they are stored, as Qt's reader joins
// them, so that a picture keeps the same profile either way.
QByteArray IccOf(const jpeg_decompress_struct& info) {
  QByteArray profile;
  for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
    // A piece no longer than a profile's header (128 bytes) and tag count
    // (4) is passed over, as Qt does.
    constexpr unsigned kShortest = 128 + 4 + kIccHeader;
    if (m->marker != JPEG_APP0 + 2 || m->data_length <= kShortest) continue;
    if (std::memcmp(m->data, kIccName, sizeof kIccName) != 0) continue;
    profile.append(reinterpret_cast<const char*>(m->data) + kIccHeader,
                   static_cast<qsizetype>(m->data_length - kIccHeader));
  }
  return profile;
}

// The first EXIF marker's orientation, as Qt's reader takes it.
Orientation ExifOrientationOf(const jpeg_decompress_struct& info) {
  for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
    if (m->marker != JPEG_APP0 + 1) continue;
    const std::string_view data(reinterpret_cast<const char*>(m->data), m->data_length);
    if (data.starts_with(std::string_view("Exif\0\0", 6))) return ExifOrientation(data);
  }
  return kUpright;
}

bool Rescale(ReaderState& s, int eighths) {
  if (setjmp(s.errors.jump)) return false;
  s.info.scale_num = static_cast<unsigned>(eighths);
  s.info.scale_denom = 8;
  jpeg_calc_output_dimensions(&s.info);
  return true;
}
}  // namespace

JpegRowReader::JpegRowReader(int fd) : state_(std::make_unique<State>()) {
  State& s = *state_;
  SetUpErrors(s.errors);
  // A stream of its own over the same file, read from the start.
  const int own = fd >= 0 ? ::dup(fd) : -1;
  if (own >= 0 && ::lseek(own, 0, SEEK_SET) == 0) s.file = ::fdopen(own, "rb");
  if (!s.file) {
    s.error = std::strerror(errno);
    if (own >= 0) ::close(own);
    return;
  }
  s.ok = ReadHeader(s);
  if (s.ok) {
    s.iccProfile = IccOf(s.info);
    s.orientation = ExifOrientationOf(s.info);
  } else {
    s.error = s.errors.message[0] ? s.errors.message : "not a colour JPEG";
  }
}

JpegRowReader::~JpegRowReader() {
  if (state_->created) jpeg_destroy_decompress(&state_->info);
  if (state_->file) std::fclose(state_->file);
}

bool JpegRowReader::ok() const { return state_->ok; }

QSize JpegRowReader::size() const {
  return state_->ok ? QSize(static_cast<int>(state_->info.output_width),
                            static_cast<int>(state_->info.output_height))
                    : QSize();
}

QByteArray JpegRowReader::iccProfile() const { return state_->iccProfile; }

Orientation JpegRowReader::orientation() const { return state_->orientation; }

void JpegRowReader::scaleTo(int eighths) {
  State& s = *state_;
  if (!s.ok || s.started || eighths < 1 || eighths > 8) return;
  if (!Rescale(s, eighths)) {
    s.ok = false;
    s.error = s.errors.message;
  }
}

bool JpegRowReader::read(std::uint8_t* const* rows, int count) {
  State& s = *state_;
  if (!s.ok) return false;
  if (!ReadRows(s, rows, count)) {
    s.ok = false;
    s.error = s.errors.message[0] ? s.errors.message : "more rows asked for than the picture has";
    return false;
  }
  return true;
}

void JpegRowReader::reduceFor(QSize drawn) { scaleTo(JpegDecodeEighths(size(), drawn)); }

const std::string& JpegRowReader::error() const { return state_->error; }

struct JpegRowWriter::State {
  jpeg_compress_struct info{};
  JpegErrors errors{};
  unsigned char* buffer = nullptr;  // the file so far, grown by libjpeg with malloc
  unsigned long bytes = 0;
  bool created = false;
  bool ok = false;
  std::string error;
};

namespace {
using WriterState = JpegRowWriter::State;

bool StartFile(WriterState& s, QSize size, int quality, const QByteArray& icc, int dotsPerInch) {
  s.info.err = &s.errors;
  if (setjmp(s.errors.jump)) return false;
  jpeg_create_compress(&s.info);
  s.created = true;
  jpeg_mem_dest(&s.info, &s.buffer, &s.bytes);
  s.info.image_width = static_cast<JDIMENSION>(size.width());
  s.info.image_height = static_cast<JDIMENSION>(size.height());
  s.info.input_components = kRowComponents;
  s.info.in_color_space = kRowLayout;
  jpeg_set_defaults(&s.info);
  s.info.density_unit = 1;  // dots per inch
  s.info.X_density = static_cast<UINT16>(dotsPerInch);
  s.info.Y_density = static_cast<UINT16>(dotsPerInch);
  jpeg_simple_progression(&s.info);
  jpeg_set_quality(&s.info, quality, TRUE);
  jpeg_start_compress(&s.info, TRUE);
  if (!icc.isEmpty())
    jpeg_write_icc_profile(&s.info, reinterpret_cast<const JOCTET*>(icc.constData()),
                           static_cast<unsigned>(icc.size()));
  return true;
}

bool WriteRows(WriterState& s, const std::uint8_t* const* rows, int count) {
  if (setjmp(s.errors.jump)) return false;
  for (int done = 0; done < count;) {
    const JDIMENSION put = jpeg_write_scanlines(&s.info, const_cast<JSAMPARRAY>(rows + done),
                                                static_cast<JDIMENSION>(count - done));
    if (put == 0) return false;  // past the last row
    done += static_cast<int>(put);
  }
  return true;
}

bool FinishFile(WriterState& s) {
  if (setjmp(s.errors.jump)) return false;
  jpeg_finish_compress(&s.info);
  return true;
}
}  // namespace

JpegRowWriter::JpegRowWriter(QSize size, int quality, const QByteArray& iccProfile, int dotsPerInch)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  SetUpErrors(s.errors);
  s.ok = StartFile(s, size, quality, iccProfile, dotsPerInch);
  if (!s.ok) s.error = s.errors.message;
}

JpegRowWriter::~JpegRowWriter() {
  if (state_->created) jpeg_destroy_compress(&state_->info);
  std::free(state_->buffer);
}

bool JpegRowWriter::write(const std::uint8_t* const* rows, int count) {
  State& s = *state_;
  if (!s.ok) return false;
  if (!WriteRows(s, rows, count)) {
    s.ok = false;
    s.error = s.errors.message[0] ? s.errors.message : "more rows given than the picture has";
  }
  return s.ok;
}

bool JpegRowWriter::finish(QByteArray& file) {
  State& s = *state_;
  if (!s.ok) return false;
  if (!FinishFile(s)) {
    s.ok = false;
    s.error = s.errors.message;
    return false;
  }
  file = QByteArray(reinterpret_cast<const char*>(s.buffer), static_cast<qsizetype>(s.bytes));
  return true;
}

const std::string& JpegRowWriter::error() const { return state_->error; }
