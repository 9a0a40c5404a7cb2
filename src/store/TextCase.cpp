#include "store/TextCase.h"

#include <QString>
#include <cstring>

#include "store/ByteWords.h"

namespace {
constexpr std::string_view kZeroWidthNoBreak = "\xEF\xBB\xBF";  // U+FEFF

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

// Characters whose upper-case form is more than one character (ß becomes
// SS), with the blocks around them: QChar, which maps one character to one,
// leaves them as they are.
bool HasLongerUpper(char32_t c) {
  return c == 0xDF || c == 0x149 || c == 0x1F0 || c == 0x390 || c == 0x3B0 || c == 0x587 ||
         (c >= 0x1E96 && c <= 0x1E9A) || (c >= 0x1F50 && c <= 0x1F57) || (c >= 0x1F80 && c <= 0x1FFF) ||
         (c >= 0xFB00 && c <= 0xFB17);
}

// The upper-cased form of a well-formed run character by character, as
// QString::toUpper makes it; false (with `out` as it was) when the run holds
// a character whose form is longer, which only QString knows.
bool AppendUpperByCharacter(std::string& out, std::string_view run) {
  const size_t start = out.size();
  for (size_t i = 0; i < run.size();) {
    const auto lead = static_cast<unsigned char>(run[i]);
    char32_t c = 0;
    size_t length = 1;
    if (lead < 0x80) {
      out += static_cast<char>(lead >= 'a' && lead <= 'z' ? lead - 32 : lead);
      ++i;
      continue;
    }
    if (lead < 0xE0) {
      c = lead & 0x1F;
      length = 2;
    } else if (lead < 0xF0) {
      c = lead & 0x0F;
      length = 3;
    } else {
      c = lead & 0x07;
      length = 4;
    }
    for (size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(run[i + k]) & 0x3F);
    if (HasLongerUpper(c)) {
      out.resize(start);
      return false;
    }
    AppendUtf8(out, QChar::toUpper(c));
    i += length;
  }
  return true;
}

// `run` is well-formed UTF-8.
void AppendUpper(std::string& out, std::string_view run) {
  if (AppendUpperByCharacter(out, run)) return;
  // QString::fromUtf8 drops a leading U+FEFF as a byte-order mark.
  while (run.starts_with(kZeroWidthNoBreak)) {
    out += kZeroWidthNoBreak;
    run.remove_prefix(kZeroWidthNoBreak.size());
  }
  if (run.empty()) return;
  const QByteArray upper =
      QString::fromUtf8(run.data(), static_cast<qsizetype>(run.size())).toUpper().toUtf8();
  out.append(upper.constData(), static_cast<size_t>(upper.size()));
}
// The whole text upper-cased in one pass: eight ASCII bytes at a time, the
// other characters one by one through QChar. False when the text holds an
// ill-formed sequence or a character whose upper form is longer; the
// careful way below handles those.
bool UpperInOnePass(std::string_view text, std::string& out) {
  const char* p = text.data();
  const size_t n = text.size();
  out.resize(n + n / 2 + 8);
  size_t w = 0;
  for (size_t i = 0; i < n;) {
    if (out.size() - w < 8) out.resize(out.size() * 2);
    if (i + 8 <= n) {
      const std::uint64_t word = LoadWord(p + i);
      if (BytesBeyondAscii(word) == 0) {
        StoreWord(out.data() + w, FoldAsciiWord(word));
        i += 8;
        w += 8;
        continue;
      }
    }
    const auto lead = static_cast<unsigned char>(p[i]);
    if (lead < 0x80) {
      out[w++] = static_cast<char>(lead >= 'a' && lead <= 'z' ? lead - 32 : lead);
      ++i;
      continue;
    }
    const size_t length = SequenceLength(text, i);
    if (length == 0) return false;
    char32_t c = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(p[i + k]) & 0x3F);
    if (HasLongerUpper(c)) return false;
    const char32_t upper = QChar::toUpper(c);
    if (upper == c) {
      std::memcpy(out.data() + w, p + i, length);
      w += length;
    } else {
      std::string encoded;
      AppendUtf8(encoded, upper);
      std::memcpy(out.data() + w, encoded.data(), encoded.size());
      w += encoded.size();
    }
    i += length;
  }
  out.resize(w);
  return true;
}
}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  // Encoded first, then appended as one piece.
  char bytes[4];
  size_t n;
  if (c < 0x80) {
    bytes[0] = static_cast<char>(c);
    n = 1;
  } else if (c < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | (c >> 6));
    bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
    n = 2;
  } else if (c < 0x10000) {
    bytes[0] = static_cast<char>(0xE0 | (c >> 12));
    bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
    n = 3;
  } else {
    bytes[0] = static_cast<char>(0xF0 | (c >> 18));
    bytes[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
    n = 4;
  }
  out.append(bytes, n);
}

std::string ToUpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string ToUpperUtf8(std::string_view text) {
  std::string out;
  UpperUtf8Into(out, text);
  return out;
}

void UpperUtf8Into(std::string& out, std::string_view text) {
  if (UpperInOnePass(text, out)) return;
  out.clear();
  // Qt would turn each ill-formed byte into U+FFFD, making different paths
  // look alike; the valid stretches are mapped and the rest passed through.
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
}

bool UpperMayDifferFromAsciiFold(std::string_view text) {
  const char* p = text.data();
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    if (i + 8 <= n && BytesBeyondAscii(LoadWord(p + i)) == 0) {
      i += 8;
      continue;
    }
    const auto lead = static_cast<unsigned char>(p[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const size_t length = SequenceLength(text, i);
    if (length == 0) {  // kept as it is
      ++i;
      continue;
    }
    char32_t c = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(p[i + k]) & 0x3F);
    if (HasLongerUpper(c) || QChar::toUpper(c) != c) return true;
    i += length;
  }
  return false;
}

bool EqualsFoldedAscii(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != upper[i]) return false;
  }
  return true;
}

std::string_view Utf8Head(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}
