#include "store/TextCase.h"

#include <QString>

namespace {
constexpr std::string_view kZeroWidthNoBreak = "\xEF\xBB\xBF";  // U+FEFF

bool IsAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

bool InRange(std::string_view text, size_t i, unsigned char low, unsigned char high) {
  if (i >= text.size()) return false;
  const auto c = static_cast<unsigned char>(text[i]);
  return c >= low && c <= high;
}

// Length of the well-formed UTF-8 sequence that starts at text[i], 0 when
// the byte there starts none (stray continuation, overlong form, surrogate,
// beyond U+10FFFF, cut short).
size_t SequenceLength(std::string_view text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return 1;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  size_t length = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (!InRange(text, i + 1, low, high)) return 0;
  for (size_t k = 2; k < length; ++k)
    if (!InRange(text, i + k, 0x80, 0xBF)) return 0;
  return length;
}

// `run` is well-formed UTF-8.
void AppendUpper(std::string& out, std::string_view run) {
  // QString::fromUtf8 drops a leading U+FEFF as a byte-order mark.
  while (run.starts_with(kZeroWidthNoBreak)) {
    out += kZeroWidthNoBreak;
    run.remove_prefix(kZeroWidthNoBreak.size());
  }
  if (run.empty()) return;
  if (IsAscii(run)) {
    out += ToUpperAscii(run);
    return;
  }
  const QByteArray upper =
      QString::fromUtf8(run.data(), static_cast<qsizetype>(run.size())).toUpper().toUtf8();
  out.append(upper.constData(), static_cast<size_t>(upper.size()));
}
}  // namespace

std::string ToUpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string ToUpperUtf8(std::string_view text) {
  if (IsAscii(text)) return ToUpperAscii(text);
  // Qt would turn each ill-formed byte into U+FFFD, making different paths
  // look alike; the valid stretches are mapped and the rest passed through.
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  size_t runStart = 0;
  size_t i = 0;
  while (i < text.size()) {
    const size_t length = SequenceLength(text, i);
    if (length > 0) {
      i += length;
      continue;
    }
    AppendUpper(out, text.substr(runStart, i - runStart));
    out += text[i];
    runStart = ++i;
  }
  AppendUpper(out, text.substr(runStart));
  return out;
}
