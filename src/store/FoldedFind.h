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

// The ways the search reads the bytes: one at a time, eight at once in a
// word (the portable form), or 16, 32 or 64 at once in vectors (x86-64).
// FindFolded takes the widest this processor runs (store/CpuFeatures.h);
// each must give the same answer, which tests check through FindFoldedAs.
enum class FoldedReads { OneByOne, By8, By16, By32, By64 };
bool ProcessorRuns(FoldedReads reads);
size_t FindFoldedAs(FoldedReads reads, std::string_view haystack, std::string_view needle);
