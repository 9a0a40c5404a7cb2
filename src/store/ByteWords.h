#pragma once
// Text scanned eight bytes at a time: one load, a few operations, a word.
//
// Every eight-byte load and store of text goes through here. A word holds
// its first byte in its lowest bits on every machine (bytes are swapped on
// a big-endian one), so that the place of a mark, a shift towards the end
// of the text and a hash of the bytes are the same everywhere.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// A word as this machine holds eight bytes read from memory, put in the
// order a little-endian machine holds them; the same swap turns it back.
inline std::uint64_t LittleEndian(std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) return __builtin_bswap64(word);
  return word;
}

// The eight bytes at `p`, the first in the lowest bits.
inline std::uint64_t LoadWord(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return LittleEndian(word);
}

// The `n` bytes at `p` (fewer than eight), the first in the lowest bits,
// zeros above them.
inline std::uint64_t LoadPartialWord(const char* p, size_t n) {
  unsigned char bytes[8] = {};
  std::memcpy(bytes, p, n);
  return LoadWord(reinterpret_cast<const char*>(bytes));
}

// Writes `word` as eight bytes at `p`, its lowest bits first.
inline void StoreWord(char* p, std::uint64_t word) {
  word = LittleEndian(word);
  std::memcpy(p, &word, sizeof word);
}

// The bytes of `word` equal to `c`, each marked by its top bit and nothing
// else: no borrow runs from one byte into the next, so every mark is true.
inline std::uint64_t BytesEqual(std::uint64_t word, char c) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  const std::uint64_t x = word ^ (0x0101010101010101ULL * static_cast<unsigned char>(c));
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The bytes of `word` beyond ASCII, each marked by its top bit.
inline std::uint64_t BytesBeyondAscii(std::uint64_t word) { return word & 0x8080808080808080ULL; }

// The place (0 to 7) of the first byte a mark of `marks` falls in, `marks`
// not zero.
inline size_t FirstMarked(std::uint64_t marks) { return static_cast<size_t>(std::countr_zero(marks)) / 8; }

// Whether every byte of `text` is ASCII: a top bit set marks one beyond.
inline bool IsAsciiText(std::string_view text) {
  std::uint64_t any = 0;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) any |= LoadWord(text.data() + i);
  for (; i < text.size(); ++i) any |= static_cast<unsigned char>(text[i]);
  return BytesBeyondAscii(any) == 0;
}
