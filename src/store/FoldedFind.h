#pragma once
// The byte search under every list search: finds upper-cased text in bytes
// read with a..z folded to A..Z, many bytes at a time where the processor
// allows.

#include <cstddef>
#include <string_view>

// The first position in `haystack` where `needle` occurs once the
// haystack's a..z are read as A..Z, or npos. `needle` holds no a..z (it is
// upper-cased already) and is not empty.
size_t FindFolded(std::string_view haystack, std::string_view needle);
