#include "store/FoldedFind.h"

#include <cstdint>

#include "store/ByteWords.h"
#include "store/CpuFeatures.h"
#include "store/TextCase.h"

#if TAGVANE_X86_VECTORS
#include <immintrin.h>
#endif

namespace {

constexpr size_t npos = std::string_view::npos;

inline char Folded(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
// The byte that folds to `c` besides `c` itself.
inline char LowerTwin(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// `p` is a place whose first and last bytes matched already.
inline bool MiddleMatches(const char* p, std::string_view needle) {
  for (size_t k = 1; k + 1 < needle.size(); ++k)
    if (Folded(p[k]) != needle[k]) return false;
  return true;
}

size_t FindPlain(const char* h, size_t n, std::string_view needle, size_t from) {
  const size_t m = needle.size();
  for (size_t i = from; i + m <= n; ++i) {
    if (Folded(h[i]) != needle[0] || Folded(h[i + m - 1]) != needle[m - 1]) continue;
    if (MiddleMatches(h + i, needle)) return i;
  }
  return npos;
}

// Eight places a step, in any build: the words of first bytes and of last
// bytes m - 1 further on, folded, marked where they hold the needle's first
// and last byte; only places marked in both are compared whole.
size_t FindWords(const char* h, size_t n, std::string_view needle) {
  const size_t m = needle.size();
  size_t i = 0;
  for (; i + m - 1 + 8 <= n; i += 8) {
    std::uint64_t marks = BytesEqual(FoldAsciiWord(LoadWord(h + i)), needle[0]) &
                          BytesEqual(FoldAsciiWord(LoadWord(h + i + m - 1)), needle[m - 1]);
    for (; marks != 0; marks &= marks - 1) {
      const size_t at = i + FirstMarked(marks);
      if (MiddleMatches(h + at, needle)) return at;
    }
  }
  return FindPlain(h, n, needle, i);
}

#if TAGVANE_X86_VECTORS
// The places of the 64 starting at p whose first and last bytes are the
// needle's (of length m), in either case.
__attribute__((target("avx512bw"))) inline std::uint64_t Candidates64(const char* p, size_t m, __m512i first,
                                                                      __m512i firstTwin, __m512i last,
                                                                      __m512i lastTwin) {
  const __m512i a = _mm512_loadu_si512(p);
  const __m512i b = _mm512_loadu_si512(p + m - 1);
  return (_mm512_cmpeq_epi8_mask(a, first) | _mm512_cmpeq_epi8_mask(a, firstTwin)) &
         (_mm512_cmpeq_epi8_mask(b, last) | _mm512_cmpeq_epi8_mask(b, lastTwin));
}

// The first of the candidate places `mask` of the block at h[at] where the
// whole needle is.
inline size_t FirstMatch(const char* h, size_t at, std::uint64_t mask, std::string_view needle) {
  for (; mask != 0; mask &= mask - 1) {
    const size_t place = at + static_cast<size_t>(__builtin_ctzll(mask));
    if (MiddleMatches(h + place, needle)) return place;
  }
  return npos;
}

// Each step compares a block of first bytes and the block of last bytes
// m - 1 further on against both cases of the needle's first and last byte;
// only places where both agree are compared whole.
__attribute__((target("avx512bw"))) size_t FindAvx512(const char* h, size_t n, std::string_view needle) {
  const size_t m = needle.size();
  const __m512i first = _mm512_set1_epi8(needle[0]);
  const __m512i firstTwin = _mm512_set1_epi8(LowerTwin(needle[0]));
  const __m512i last = _mm512_set1_epi8(needle[m - 1]);
  const __m512i lastTwin = _mm512_set1_epi8(LowerTwin(needle[m - 1]));
  size_t i = 0;
  // Two blocks a step, whose loads and compares overlap: most steps find
  // nothing in either.
  for (; i + m - 1 + 128 <= n; i += 128) {
    const std::uint64_t low = Candidates64(h + i, m, first, firstTwin, last, lastTwin);
    const std::uint64_t high = Candidates64(h + i + 64, m, first, firstTwin, last, lastTwin);
    if ((low | high) == 0) continue;
    if (const size_t at = FirstMatch(h, i, low, needle); at != npos) return at;
    if (const size_t at = FirstMatch(h, i + 64, high, needle); at != npos) return at;
  }
  for (; i + m - 1 + 64 <= n; i += 64)
    if (const size_t at = FirstMatch(h, i, Candidates64(h + i, m, first, firstTwin, last, lastTwin), needle);
        at != npos)
      return at;
  // The last places, fewer than 64, with loads that stop at the end: a
  // line of a hundred bytes is mostly tail.
  if (i + m - 1 >= n) return npos;
  const size_t left = n - (m - 1) - i;
  const __mmask64 keep = (~std::uint64_t{0}) >> (64 - left);
  const __m512i a = _mm512_maskz_loadu_epi8(keep, h + i);
  const __m512i b = _mm512_maskz_loadu_epi8(keep, h + i + m - 1);
  const std::uint64_t mask =
      (_mm512_mask_cmpeq_epi8_mask(keep, a, first) | _mm512_mask_cmpeq_epi8_mask(keep, a, firstTwin)) &
      (_mm512_mask_cmpeq_epi8_mask(keep, b, last) | _mm512_mask_cmpeq_epi8_mask(keep, b, lastTwin));
  return FirstMatch(h, i, mask, needle);
}

__attribute__((target("avx2"))) size_t FindAvx2(const char* h, size_t n, std::string_view needle) {
  const size_t m = needle.size();
  const __m256i first = _mm256_set1_epi8(needle[0]);
  const __m256i firstTwin = _mm256_set1_epi8(LowerTwin(needle[0]));
  const __m256i last = _mm256_set1_epi8(needle[m - 1]);
  const __m256i lastTwin = _mm256_set1_epi8(LowerTwin(needle[m - 1]));
  size_t i = 0;
  bool lastBlock = false;
  unsigned seen = 0;  // places of the block looked at already
  for (;;) {
    if (i + m - 1 + 32 > n) {
      // The last places in one block that ends at the end, leaving out
      // those looked at already.
      if (i + m - 1 >= n) return npos;
      if (n - (m - 1) < 32) return FindPlain(h, n, needle, i);
      const size_t start = n - (m - 1) - 32;
      seen = static_cast<unsigned>(i - start);
      i = start;
      lastBlock = true;
    }
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + i + m - 1));
    const __m256i eqFirst = _mm256_or_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(a, firstTwin));
    const __m256i eqLast = _mm256_or_si256(_mm256_cmpeq_epi8(b, last), _mm256_cmpeq_epi8(b, lastTwin));
    auto mask =
        static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(eqFirst, eqLast))) & (~0u << seen);
    while (mask != 0) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
      if (MiddleMatches(h + at, needle)) return at;
      mask &= mask - 1;
    }
    if (lastBlock) return npos;
    i += 32;
  }
}

size_t FindSse2(const char* h, size_t n, std::string_view needle) {
  const size_t m = needle.size();
  const __m128i first = _mm_set1_epi8(needle[0]);
  const __m128i firstTwin = _mm_set1_epi8(LowerTwin(needle[0]));
  const __m128i last = _mm_set1_epi8(needle[m - 1]);
  const __m128i lastTwin = _mm_set1_epi8(LowerTwin(needle[m - 1]));
  size_t i = 0;
  for (; i + m - 1 + 16 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + m - 1));
    const __m128i eqFirst = _mm_or_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(a, firstTwin));
    const __m128i eqLast = _mm_or_si128(_mm_cmpeq_epi8(b, last), _mm_cmpeq_epi8(b, lastTwin));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(eqFirst, eqLast)));
    while (mask != 0) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
      if (MiddleMatches(h + at, needle)) return at;
      mask &= mask - 1;
    }
  }
  return FindPlain(h, n, needle, i);
}

#endif

using Finder = size_t (*)(const char*, size_t, std::string_view);

// The widest form this processor runs.
Finder PickFinder() {
#if TAGVANE_X86_VECTORS
  if (Cpu().avx512bw) return FindAvx512;
  if (Cpu().avx2) return FindAvx2;
  return FindSse2;
#else
  return FindWords;
#endif
}

}  // namespace

size_t FindFolded(std::string_view haystack, std::string_view needle) {
  if (needle.empty() || haystack.size() < needle.size()) return npos;
  static const Finder finder = PickFinder();
  return finder(haystack.data(), haystack.size(), needle);
}

bool ProcessorRuns(FoldedReads reads) {
  switch (reads) {
    case FoldedReads::OneByOne:
    case FoldedReads::By8:
      return true;
    case FoldedReads::By16:
      return Cpu().sse2;
    case FoldedReads::By32:
      return Cpu().avx2;
    case FoldedReads::By64:
      return Cpu().avx512bw;
  }
  return false;
}

size_t FindFoldedAs(FoldedReads reads, std::string_view haystack, std::string_view needle) {
  if (needle.empty() || haystack.size() < needle.size() || !ProcessorRuns(reads)) return npos;
  switch (reads) {
    case FoldedReads::OneByOne:
      return FindPlain(haystack.data(), haystack.size(), needle, 0);
    case FoldedReads::By8:
      return FindWords(haystack.data(), haystack.size(), needle);
#if TAGVANE_X86_VECTORS
    case FoldedReads::By16:
      return FindSse2(haystack.data(), haystack.size(), needle);
    case FoldedReads::By32:
      return FindAvx2(haystack.data(), haystack.size(), needle);
    case FoldedReads::By64:
      return FindAvx512(haystack.data(), haystack.size(), needle);
#endif
    default:
      return npos;
  }
}
