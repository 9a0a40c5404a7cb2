/*
 * Orders text with a..z folded to A..Z, either by comparing two texts directly or through folded
 * keys, and finds substrings in text already upper-cased.
 */
#include "view/TextCompare.h"

#include <algorithm>

namespace {
int FoldAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
}  // namespace

int CompareTextAscii(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca == cb) continue;
    // Both values lie in 0..255, so the difference cannot overflow and its sign is the order: "a"
    // against "B" gives 65 - 66 = -1.
    const int diff = FoldAscii(ca) - FoldAscii(cb);
    if (diff != 0) return diff;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// std::string compares through char_traits<char>, which orders bytes as
// unsigned char, so the folded text orders exactly like CompareTextAscii.
std::string AsciiSortKey(std::string_view text) {
  std::string key;
  AppendAsciiSortKey(key, text);
  return key;
}

void AppendAsciiSortKey(std::string& key, std::string_view text) {
  // Folding starts at the old end, so bytes already in the key stay untouched.
  const size_t start = key.size();
  key.append(text);
  for (size_t i = start; i < key.size(); ++i)
    if (key[i] >= 'a' && key[i] <= 'z') key[i] = static_cast<char>(key[i] - 32);
}

bool ContainsNoCase(std::string_view haystackUpper, std::string_view needleUpper) {
  // Without this, find would match an empty needle at position 0 of every haystack.
  if (needleUpper.empty()) return false;
  return haystackUpper.find(needleUpper) != std::string_view::npos;
}
