#pragma once
// Text scanned eight bytes at a time: one load, a few operations, a word.

#include <cstdint>
#include <cstring>
#include <string_view>

// The eight bytes at `p`, the first in the lowest bits on this machine.
inline std::uint64_t LoadWord(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The bytes of `word` equal to `c`, each marked by its top bit and nothing
// else: no borrow runs from one byte into the next, so every mark is true.
inline std::uint64_t BytesEqual(std::uint64_t word, char c) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  const std::uint64_t x = word ^ (0x0101010101010101ULL * static_cast<unsigned char>(c));
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// Whether every byte of `text` is ASCII: a top bit set marks one beyond.
inline bool IsAsciiText(std::string_view text) {
  std::uint64_t any = 0;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) any |= LoadWord(text.data() + i);
  for (; i < text.size(); ++i) any |= static_cast<unsigned char>(text[i]);
  return (any & 0x8080808080808080ULL) == 0;
}
