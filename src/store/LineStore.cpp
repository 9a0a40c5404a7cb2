/*
 * Keeps lines as compact records that point into large pieces of memory: the file's own bytes as
 * the first piece, then pieces that added lines are copied into. Reading a file scans for line
 * ends and makes one record a line; adding a line copies it with Place, finds its block, then
 * makes its record. Only after the record exists may keepUpper run, since it reads the line back
 * and marks the record. Line numbers rise by one with each record, and the tables of long sizes,
 * upper-cased forms and hashes all rely on that order.
 */
#include "store/LineStore.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "store/ByteWords.h"
#include "store/CpuFeatures.h"
#include "store/TextCase.h"

#if TAGVANE_X86_VECTORS
#include <immintrin.h>
#endif

namespace {
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr size_t kPieceBytes = 64 * 1024;
constexpr size_t kLargestPiece = size_t{1} << 30;

std::atomic<std::uint64_t> nextSerial{1};

// Where a line that starts at `p` ends (its LF or CR, or `end`), and
// whether it holds a byte beyond ASCII. Many bytes at a time.
struct LineScan {
  const char* stop;
  bool beyondAscii;
};

// `high` brings in what the wide steps before have seen, so the answer covers the whole line and
// not just its last bytes.
LineScan ScanLineTail(const char* p, const char* end, unsigned high) {
  for (; p < end && *p != '\n' && *p != '\r'; ++p) high |= static_cast<unsigned char>(*p) & 0x80u;
  return {p, high != 0};
}

size_t CountLineEndsTail(const char* p, const char* end) {
  size_t count = 0;
  for (; p < end; ++p) count += (*p == '\n' || *p == '\r') ? 1 : 0;
  return count;
}

// Eight bytes a step, in any build.
LineScan ScanLineWords(const char* p, const char* end) {
  std::uint64_t high = 0;
  for (; end - p >= 8; p += 8) {
    const std::uint64_t word = LoadWord(p);
    const std::uint64_t ends = BytesEqual(word, '\n') | BytesEqual(word, '\r');
    if (ends != 0) {
      const size_t at = FirstMarked(ends);
      // Only bytes before the line end count, as those after it belong to the next line. With the
      // end at byte 3 the shift is 40, which keeps the low 24 bits, three bytes. At 0 the shift
      // would be 64, which C++ leaves undefined, hence the separate case.
      const std::uint64_t before =
          at == 0 ? 0 : BytesBeyondAscii(word) & (~std::uint64_t{0} >> (64 - 8 * at));
      return {p + at, (high | before) != 0};
    }
    high |= BytesBeyondAscii(word);
  }
  return ScanLineTail(p, end, high != 0 ? 0x80u : 0u);
}

size_t CountLineEndsWords(const char* p, const char* end) {
  size_t count = 0;
  for (; end - p >= 8; p += 8) {
    const std::uint64_t word = LoadWord(p);
    count += static_cast<size_t>(std::popcount(BytesEqual(word, '\n') | BytesEqual(word, '\r')));
  }
  return count + CountLineEndsTail(p, end);
}

#if TAGVANE_X86_VECTORS
__attribute__((target("avx2"))) LineScan ScanLineAvx2(const char* p, const char* end) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  unsigned high = 0;
  while (end - p >= 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const auto ends = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(v, lf), _mm256_cmpeq_epi8(v, cr))));
    // movemask gathers the top bit of each byte, which is set just for bytes beyond ASCII.
    const auto beyond = static_cast<unsigned>(_mm256_movemask_epi8(v));
    if (ends != 0) {
      const unsigned at = static_cast<unsigned>(__builtin_ctz(ends));
      // One bit a byte here: an end at byte 5 shifts by 27 and keeps the low 5 bits. As in the
      // word form, 0 is apart because a shift by the full width is undefined.
      const unsigned before = at == 0 ? 0u : (beyond & (0xFFFFFFFFu >> (32 - at)));
      return {p + at, (high | before) != 0};
    }
    high |= beyond;
    p += 32;
  }
  return ScanLineTail(p, end, high);
}

__attribute__((target("avx2"))) size_t CountLineEndsAvx2(const char* p, const char* end) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  size_t count = 0;
  for (; end - p >= 32; p += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    count += static_cast<size_t>(__builtin_popcount(static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(v, lf), _mm256_cmpeq_epi8(v, cr))))));
  }
  return count + CountLineEndsTail(p, end);
}
#endif

LineScan ScanLine(const char* p, const char* end) {
#if TAGVANE_X86_VECTORS
  // The processor is asked once, at the first call; later calls test a stored flag.
  static const bool avx2 = Cpu().avx2;
  if (avx2) return ScanLineAvx2(p, end);
#endif
  return ScanLineWords(p, end);
}

// At least the number of lines: every LF and CR, a CR LF counted twice.
size_t CountLineEnds(const char* p, const char* end) {
#if TAGVANE_X86_VECTORS
  static const bool avx2 = Cpu().avx2;
  if (avx2) return CountLineEndsAvx2(p, end);
#endif
  return CountLineEndsWords(p, end);
}

// Whether `upper` is `text` with a..z folded and nothing else changed.
bool IsAsciiFold(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != upper[i]) return false;
  }
  return true;
}
}  // namespace

LineStore::LineStore() : serial_(nextSerial.fetch_add(1)) {}

std::shared_ptr<LineStore> LineStore::FromFileBytes(LargeBytes bytes, bool* hadBom, SearchForms forms) {
  auto store = std::make_shared<LineStore>();
  store->searchForms_ = forms == SearchForms::Kept;
  Piece piece;
  piece.fileBytes = std::move(bytes);
  const LargeBytes& file = piece.fileBytes;
  const bool bom = std::string_view(file.data(), file.size()).starts_with(kBom);
  if (hadBom) *hadBom = bom;
  const char* const begin = file.data();
  const char* const end = begin + file.size();
  const char* const first = bom ? begin + kBom.size() : begin;

  // Room for the records once: a CR LF file reserves twice what it needs,
  // which stays untouched and costs no memory.
  store->records_.reserve(CountLineEnds(first, end) + 1);
  // The file is cut into blocks of kBlockBytes because a record holds its offset within a block.
  // Block 0 starts at the first byte, byte order mark included, so a line's block is its distance
  // from `begin` divided by kBlockBytes. An empty file still gets block 0.
  for (size_t at = 0; at == 0 || at < file.size(); at += kBlockBytes) store->blocks_.push_back(begin + at);
  std::vector<LineId> beyondAscii;
  for (const char* p = first; p < end;) {
    const LineScan line = ScanLine(p, end);
    const LineId id = store->size();
    if (line.beyondAscii) beyondAscii.push_back(id);
    store->records_.push_back(store->makeRecord(id, static_cast<size_t>(p - begin) / kBlockBytes, p,
                                                static_cast<size_t>(line.stop - p)));
    // The last line may lack a line end. A file that does end in one leaves the loop by its
    // condition instead, without an empty line after it: "a\nb" and "a\nb\n" both give two lines,
    // while "a\n\n" gives "a" and an empty one.
    if (line.stop == end) break;
    if (*line.stop == '\r') {
      store->fileHasCr_ = true;
      p = line.stop + ((line.stop + 1 < end && line.stop[1] == '\n') ? 2 : 1);
    } else {
      p = line.stop + 1;
    }
  }
  store->fileLines_ = store->size();
  store->fileEnd_ = end;
  piece.begin = begin;
  piece.used = file.size();
  piece.capacity = file.size();
  piece.first = 0;
  piece.end = store->size();
  // The move hands over the same block of memory, so the addresses in blocks_ and fileEnd_ stay
  // good. It also empties `file`, so its size has to be read before this.
  store->pieces_.push_back(std::move(piece));
  store->blocksOfPieces_ = 1;
  // Pure ASCII lines are left out: folding a..z already gives their whole upper-cased form.
  if (store->searchForms_)
    for (const LineId id : beyondAscii) store->keepUpper(id);
  return store;
}

// Copies `bytes` to the end of the last piece and returns where they lie. A full piece is left as
// it is and a new one started, so addresses given out earlier stay good. The file's piece is not
// added to. Lines and upper-cased forms use separate piece lists, and `id` counts within the list
// at hand.
const char* LineStore::Place(std::vector<Piece>& pieces, std::string_view bytes, LineId id) {
  // Each line is followed by a line feed, as in the file.
  const size_t need = bytes.size() + 1;
  if (pieces.empty() || pieces.back().fileBytes.data() ||
      pieces.back().capacity - pieces.back().used < need) {
    Piece piece;
    // Each piece an eighth larger than the one before, up to a gigabyte:
    // however many lines are added, the pieces stay few.
    size_t grown = kPieceBytes;
    // From 65536 bytes the next piece has 73728. A text that needs more than the grown size gets a
    // piece of just its own length plus the line feed.
    if (!pieces.empty() && !pieces.back().fileBytes.data())
      grown = std::min(std::max(grown, pieces.back().capacity + pieces.back().capacity / 8), kLargestPiece);
    piece.capacity = std::max(grown, need);
    piece.owned.reset(new char[piece.capacity]);
    piece.begin = piece.owned.get();
    piece.first = id;
    piece.end = id;
    pieces.push_back(std::move(piece));
  }
  Piece& piece = pieces.back();
  char* at = piece.owned.get() + piece.used;
  if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
  at[bytes.size()] = '\n';
  piece.used += need;
  piece.end = id + 1;
  return at;
}

LineId LineStore::add(std::string_view text) {
  const LineId id = size();
  const char* at = Place(pieces_, text, id);
  records_.push_back(makeRecord(id, blockOfLastPiece(at), at, text.size()));
  if (searchForms_) keepUpper(id);
  return id;
}

// Gives the block number for a line that Place has just copied. A piece of added lines is one
// block however large, so a new block is opened only when Place has started a piece, at most one
// for each add. The number must fit the record's kBlockBits bits, hence the limit.
std::size_t LineStore::blockOfLastPiece(const char* at) {
  if (blocksOfPieces_ < pieces_.size()) {
    if (blocks_.size() >= (size_t{1} << kBlockBits)) throw std::length_error("too many pieces of lines");
    blocks_.push_back(pieces_.back().begin);
    blocksOfPieces_ = pieces_.size();
  }
  (void)at;
  return blocks_.size() - 1;
}

// Packs a line into one number: size on top, then block, then offset in the block. A size of
// kLongSize or more is stored as kLongSize itself, a sign to look in longSizes_. Records are made
// in rising id order, which keeps that table sorted for LongSize.
LineStore::Record LineStore::makeRecord(LineId id, std::size_t block, const char* at, std::size_t size) {
  Record sizeBits = size;
  if (size >= kLongSize) {
    sizeBits = kLongSize;
    longSizes_.emplace_back(id, static_cast<std::uint32_t>(size));
  }
  return sizeBits << (kOffsetBits + kBlockBits) | Record{block} << kOffsetBits |
         static_cast<Record>(at - blocks_[block]);
}

// To be asked only for a line whose record carries the kLongSize mark: the search result is read
// without a check that the id was found. Size 0 in the key sorts before any real entry of that id.
std::uint32_t LineStore::LongSize(LineId id) const {
  const auto at = std::lower_bound(longSizes_.begin(), longSizes_.end(), std::pair<LineId, std::uint32_t>(id, 0));
  return at->second;
}

void LineStore::keepUpper(LineId id) {
  const std::string_view line = text(id);
  // Most lines beyond ASCII hold nothing but ASCII letters that change
  // (Japanese, a name in capitals): no form is made for them at all.
  if (!UpperMayDifferFromAsciiFold(line)) return;
  thread_local std::string upper;
  UpperUtf8Into(upper, line);
  // A line whose form is the plain fold stays unmarked, and its readers fold a..z themselves.
  if (IsAsciiFold(line, upper)) return;
  const auto index = static_cast<std::uint32_t>(uppers_.size());
  const char* at = Place(upperPieces_, upper, index);
  // Lines keep their forms in rising order (the file's in turn, then each
  // line added): the words of bits past this line's are new.
  const size_t word = id / 64;
  if (upperBits_.size() <= word) {
    upperBits_.resize(word + 1, 0);
    uppersBefore_.resize(word + 1, index);
  }
  upperBits_[word] |= std::uint64_t{1} << (id % 64);
  uppers_.emplace_back(at, upper.size());
  withUpper_.push_back(id);
  records_[id] |= kUpperBit;
}

std::string_view LineStore::upper(LineId id) const {
  if ((records_[id] & kUpperBit) == 0) return {};
  const size_t word = id / 64;
  const std::uint64_t before = upperBits_[word] & ((std::uint64_t{1} << (id % 64)) - 1);
  return uppers_[uppersBefore_[word] + static_cast<std::uint32_t>(std::popcount(before))];
}

namespace {
inline std::uint64_t Word(const char* p, bool fold) {
  const std::uint64_t word = LoadWord(p);
  return fold ? FoldAsciiWord(word) : word;
}
inline std::uint64_t Mix(std::uint64_t h, std::uint64_t word) {
  h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 31);
}
}  // namespace

// Four independent lanes of eight bytes, so that a long line does not wait
// on one chain of multiplications; the last bytes are read as one word that
// may overlap the ones before.
std::uint32_t LineStore::HashOf(std::string_view text, bool fold) {
  const char* p = text.data();
  const size_t n = text.size();
  // The length goes in because overlapping reads can hide it: nine and ten letters A would
  // otherwise give the same two words and so the same hash.
  std::uint64_t a = 0x9E3779B97F4A7C15ull ^ n;
  std::uint64_t b = 0xC2B2AE3D27D4EB4Full;
  std::uint64_t c = 0x165667B19E3779F9ull;
  std::uint64_t d = 0x27D4EB2F165667C5ull;
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    a = Mix(a, Word(p + i, fold));
    b = Mix(b, Word(p + i + 8, fold));
    c = Mix(c, Word(p + i + 16, fold));
    d = Mix(d, Word(p + i + 24, fold));
  }
  for (; i + 8 <= n; i += 8) a = Mix(a, Word(p + i, fold));
  if (i < n) {
    if (n >= 8) {
      // For 45 bytes, the lanes take 32 and one step 8 more; the last word then covers bytes 37 to
      // 44, reading three of them again. Texts under 8 bytes have nothing to overlap, so they take
      // the partial read.
      a = Mix(a, Word(p + n - 8, fold));
    } else {
      const std::uint64_t tail = LoadPartialWord(p + i, n - i);
      a = Mix(a, fold ? FoldAsciiWord(tail) : tail);
    }
  }
  std::uint64_t h = a ^ Mix(b, c) ^ (d * 0x94D049BB133111EBull);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return static_cast<std::uint32_t>(h);
}

// Hashes are made on demand and up to the newest line at once. With 100 lines hashed and two
// added, hash(5) just reads the table, while hash(100) first fills in both new ones.
std::uint32_t LineStore::hash(LineId id) const {
  if (id >= hashed_) {
    hashes_.resize(records_.size());
    for (LineId k = hashed_; k < size(); ++k) hashes_[k] = HashOf(text(k));
    hashed_ = size();
  }
  return hashes_[id];
}

// Pieces without lines, such as that of an empty file, are left out. The file's stretch begins at
// its first byte, so a byte order mark lies in it ahead of the first line.
std::vector<LineStore::Stretch> LineStore::stretches() const {
  std::vector<Stretch> all;
  all.reserve(pieces_.size());
  for (const Piece& piece : pieces_)
    if (piece.end > piece.first)
      all.push_back(Stretch{piece.begin, piece.begin + piece.used, piece.first, piece.end});
  return all;
}
