/*
 * Turns a picture's orientation, read from raw EXIF bytes or from Qt's transformation flags, into
 * one number from 1 to 8 and applies it to pixels or sizes. Both sources end in the same
 * numbering, so the sizes and the pixel moves need not know which one was used. Nothing here keeps
 * state between calls.
 */
#include "images/Orientation.h"

#include <QColorSpace>
#include <QTransform>
#include <cstdint>

namespace {
constexpr std::string_view kExifName("Exif\0\0", 6);
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShort = 3;

// Reads the TIFF structure's numbers in the byte order its header names.
struct TiffBytes {
  std::string_view bytes;
  bool bigEndian = false;

  // Subtracts rather than adding at and count, so a huge offset from the file cannot wrap round
  // and pass.
  bool has(size_t at, size_t count) const { return at <= bytes.size() && count <= bytes.size() - at; }
  // Does no bounds check: call has() for the range first. Little-endian bytes are taken last to
  // first, so 2A 00 gives 0x002A, 42.
  std::uint32_t number(size_t at, size_t count) const {
    std::uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) {
      const auto byte = static_cast<unsigned char>(bytes[at + (bigEndian ? i : count - 1 - i)]);
      value = (value << 8) | byte;
    }
    return value;
  }
};
}  // namespace

Orientation ExifOrientation(std::string_view app1) {
  if (!app1.starts_with(kExifName)) return kUpright;
  TiffBytes tiff{app1.substr(kExifName.size())};
  if (!tiff.has(0, 8)) return kUpright;
  if (tiff.bytes.starts_with("MM"))
    tiff.bigEndian = true;
  else if (!tiff.bytes.starts_with("II"))
    return kUpright;
  if (tiff.number(2, 2) != 42) return kUpright;
  // Offsets count from the byte order mark, which is why the Exif name was cut off above.
  const size_t folder = tiff.number(4, 4);
  if (!tiff.has(folder, 2)) return kUpright;
  const size_t entries = tiff.number(folder, 2);
  constexpr size_t kEntryBytes = 12;
  for (size_t i = 0; i < entries; ++i) {
    const size_t entry = folder + 2 + i * kEntryBytes;
    // Also bounds the loop: a false entry count stops where the data ends.
    if (!tiff.has(entry, kEntryBytes)) return kUpright;
    if (tiff.number(entry, 2) != kOrientationTag) continue;
    if (tiff.number(entry + 2, 2) != kShort || tiff.number(entry + 4, 4) != 1) return kUpright;
    // A short fills the first two of the four value bytes in either byte order. Big-endian 00 06
    // 00 00 gives 6, where reading all four would give 0x00060000.
    const std::uint32_t value = tiff.number(entry + 8, 2);
    return value >= 1 && value <= 8 ? static_cast<Orientation>(value) : kUpright;
  }
  return kUpright;
}

Orientation OrientationOf(QImageIOHandler::Transformations transformation) {
  // Qt's values combine mirror, flip and quarter-turn flags, the same three steps Upright() takes.
  switch (transformation.toInt()) {
    case QImageIOHandler::TransformationMirror:
      return 2;
    case QImageIOHandler::TransformationRotate180:
      return 3;
    case QImageIOHandler::TransformationFlip:
      return 4;
    case QImageIOHandler::TransformationFlipAndRotate90:
      return 5;
    case QImageIOHandler::TransformationRotate90:
      return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90:
      return 7;
    case QImageIOHandler::TransformationRotate270:
      return 8;
    default:
      return kUpright;
  }
}

bool SwapsSides(Orientation orientation) { return orientation >= 5 && orientation <= 8; }

QSize UprightSize(QSize stored, Orientation orientation) {
  return SwapsSides(orientation) ? stored.transposed() : stored;
}

QImage Upright(const QImage& stored, Orientation orientation) {
  if (stored.isNull()) return {};
  // Each value as a mirroring followed by a quarter turn clockwise, the
  // way Qt's readers apply them.
  bool horizontal = false;
  bool vertical = false;
  bool quarter = false;
  switch (orientation) {
    case 2:
      horizontal = true;
      break;
    case 3:
      horizontal = vertical = true;
      break;
    case 4:
      vertical = true;
      break;
    case 5:
      // With height h, the flip takes (x, y) to (x, h-1-y) and the turn takes that to (y, x).
      vertical = quarter = true;
      break;
    case 6:
      quarter = true;
      break;
    case 7:
      horizontal = quarter = true;
      break;
    case 8:
      // Both mirrorings make a half turn; the quarter brings it to 270 degrees clockwise.
      horizontal = vertical = quarter = true;
      break;
    default:
      return stored;
  }
  QImage image = horizontal || vertical ? stored.mirrored(horizontal, vertical) : stored;
  // A quarter turn is a pure move of pixels in Qt, with no filtering.
  if (quarter && !image.isNull()) image = image.transformed(QTransform().rotate(90));
  if (!image.isNull()) image.setColorSpace(stored.colorSpace());
  return image;
}
