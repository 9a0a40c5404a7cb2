#pragma once
// Case mapping of UTF-8 bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Full Unicode upper-casing ("ß" becomes "SS"), as QString::toUpper does
// it: ASCII a word at a time, other characters through Qt's case tables. Bytes that are
// not well-formed UTF-8 are copied unchanged, and so is a U+FEFF, so two
// texts compare equal after upper-casing only when they differ in case.
std::string ToUpperUtf8(std::string_view text);
// The same into `out`, replacing what it held and reusing its room.
void UpperUtf8Into(std::string& out, std::string_view text);

// Appends code point `c` encoded in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// The longest start of `text` of at most `maxBytes` bytes that does not end
// within a character's UTF-8 sequence.
std::string_view Utf8Head(std::string_view text, std::size_t maxBytes);

// Upper-cases a..z only; every other byte is kept.
std::string ToUpperAscii(std::string_view text);

// Whether upper-casing `text` may change more than a..z: false when every
// character beyond ASCII is its own upper-case form (CJK, most symbols, the
// capitals themselves) and for ASCII text, without making the form.
bool UpperMayDifferFromAsciiFold(std::string_view text);

// Whether `text` with a..z upper-cased (and nothing else changed) equals
// `upper`.
bool EqualsFoldedAscii(std::string_view text, std::string_view upper);

// Eight bytes with a..z folded to A..Z, every other byte kept.
inline std::uint64_t FoldAsciiWord(std::uint64_t w) {
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  const std::uint64_t low7 = w & (0x7F * ones);
  const std::uint64_t atLeastA = low7 + (0x80 - 'a') * ones;
  const std::uint64_t aboveZ = low7 + (0x7F - 'z') * ones;
  const std::uint64_t lower = atLeastA & ~aboveZ & ~w & (0x80 * ones);
  return w - (lower >> 2);
}
