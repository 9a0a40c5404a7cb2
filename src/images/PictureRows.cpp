/*
 * Chooses a row reader by the file's first bytes, not by its name. A matching reader parses the
 * header in its constructor; one that refuses the header is dropped, so null covers both an
 * unknown signature and a refused file.
 */
#include "images/PictureRows.h"

#include <unistd.h>

#include <array>
#include <cstring>

#include "images/JpegFiles.h"
#include "images/PngFiles.h"

namespace {
// The first bytes of the file, without moving its offset.
template <size_t N>
bool StartsWith(int fd, const std::array<unsigned char, N>& signature) {
  std::array<unsigned char, N> head{};
  // A file shorter than the signature gives a short count and so no match.
  return ::pread(fd, head.data(), N, 0) == static_cast<ssize_t>(N) && head == signature;
}

constexpr std::array<unsigned char, 3> kJpegSignature{0xFF, 0xD8, 0xFF};
constexpr std::array<unsigned char, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
}  // namespace

bool LooksLikeJpeg(int fd) { return StartsWith(fd, kJpegSignature); }

std::unique_ptr<PictureRows> OpenPictureRows(int fd) {
  if (LooksLikeJpeg(fd)) {
    auto jpeg = std::make_unique<JpegRowReader>(fd);
    if (jpeg->ok()) return jpeg;
  } else if (StartsWith(fd, kPngSignature)) {
    auto png = std::make_unique<PngRowReader>(fd);
    if (png->ok()) return png;
  }
  return nullptr;
}
