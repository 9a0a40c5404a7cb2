#pragma once
// Where the lines of FavList and ViewList live: one arena of bytes for all
// of them rather than a heap object per line.
//
// The file's bytes, as read, are the first and largest piece of the arena:
// a line is a position and a length in them, so loading copies no line.
// Lines added later (edits, new bookmarks) go to pieces of their own. A line
// is never changed or moved: lists refer to lines by number, and a list
// built earlier keeps showing what it showed when other lists change.
//
// A line's upper-cased form (full Unicode upper-casing, what searches and
// path lookups compare) is kept only when it differs from the line with
// a..z folded to A..Z: for most lines, folding ASCII letters while reading
// the line gives that form exactly.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/LargeMemory.h"
#include "store/TextCase.h"

using LineId = std::uint32_t;
using LineIds = LargeVector<LineId>;

// Whether a store keeps the upper-cased forms searches compare (see above).
// A store that is only read and written again (the command line's import,
// its titles) is made without them: upper-casing every line beyond ASCII
// would cost more than the rest of its work. Such a store is never searched.
enum class SearchForms { Kept, None };

class LineStore {
 public:
  LineStore();
  LineStore(const LineStore&) = delete;
  LineStore& operator=(const LineStore&) = delete;

  // A store holding the lines of a file's bytes: LF, CR and CR LF end a
  // line; a final line without an end still counts; an end after the last
  // line adds no empty line. A leading UTF-8 byte-order mark is no part of
  // the first line and is reported through hadBom. Line i gets number i.
  static std::shared_ptr<LineStore> FromFileBytes(LargeBytes bytes, bool* hadBom,
                                                  SearchForms forms = SearchForms::Kept);

  // Adds a line; returns its number.
  LineId add(std::string_view text);

  std::uint32_t size() const { return static_cast<std::uint32_t>(records_.size()); }
  std::string_view text(LineId id) const {
    const Record record = records_[id];
    return {data(record), sizeOf(id, record)};
  }

  // Whether some line of the file read ended in CR or CR LF: only then can
  // lineEnd() be anything but LF, and a save must ask it line by line.
  bool keepsLineEnds() const { return fileHasCr_; }
  // How line `id` ended in the file read: "\r\n", "\r" or "\n"; "\n" for
  // a line added since, and for a last line that had no end.
  std::string_view lineEnd(LineId id) const {
    if (!fileHasCr_ || id >= fileLines_) return "\n";
    const std::string_view line = text(id);
    const char* stop = line.data() + line.size();
    if (stop >= fileEnd_ || *stop != '\r') return "\n";
    return stop + 1 < fileEnd_ && stop[1] == '\n' ? "\r\n" : "\r";
  }

  // The line's upper-cased form when it is kept (see above), else empty and
  // the form is text(id) with a..z folded.
  bool keepsUpper(LineId id) const { return (records_[id] & kUpperBit) != 0; }
  std::string_view upper(LineId id) const;

  // Starts fetching from memory what a search of line `id` reads: first
  // its place in the store, then (once that has arrived) its bytes. A search
  // that visits scattered lines asks for lines some way ahead of the one it
  // reads, rather than waiting for each in turn.
  void prefetchPlace(LineId id) const { __builtin_prefetch(&records_[id]); }
  void prefetchSearchForm(LineId id) const {
    const Record record = records_[id];
    const char* bytes = (record & kUpperBit) != 0 ? upper(id).data() : data(record);
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + 64);
  }

  // A hash of text(id), computed once per line.
  std::uint32_t hash(LineId id) const;
  // The hash of `text`, or of `text` with a..z folded to A..Z when `fold`
  // is set (the same as that of the folded text).
  static std::uint32_t HashOf(std::string_view text, bool fold = false);

  // Tells stores apart for as long as the program runs: never reused.
  std::uint64_t serial() const { return serial_; }

  // The arena as the searches read it: stretches of bytes holding lines
  // first..end-1 in order, each line's bytes at text(id), with line ends
  // (or other bytes) between them.
  struct Stretch {
    const char* begin;
    const char* end;
    LineId first;
    LineId end_id;
  };
  std::vector<Stretch> stretches() const;
  // The lines that keep their upper-cased form, in line order.
  const std::vector<LineId>& linesWithUpper() const { return withUpper_; }
  // Their upper-cased forms, in the same order.
  const std::vector<std::string_view>& keptUppers() const { return uppers_; }

 private:
  // A line's place in eight bytes: where its bytes start, as a block of
  // the arena (blocks_) and an offset in it, its length, and whether it
  // keeps an upper-cased form. A length too long for its bits is kept in
  // longSizes_. Half of a pointer and two lengths: a million lines cost 8
  // megabytes less.
  using Record = std::uint64_t;
  static constexpr int kOffsetBits = 32;
  static constexpr int kBlockBits = 10;
  static constexpr int kSizeBits = 63 - kOffsetBits - kBlockBits;
  static constexpr Record kLongSize = (Record{1} << kSizeBits) - 1;
  static constexpr Record kUpperBit = Record{1} << 63;
  static constexpr std::size_t kBlockBytes = std::size_t{1} << kOffsetBits;

  const char* data(Record record) const {
    return blocks_[(record >> kOffsetBits) & ((Record{1} << kBlockBits) - 1)] +
           (record & ((Record{1} << kOffsetBits) - 1));
  }
  std::uint32_t sizeOf(LineId id, Record record) const {
    const Record size = (record >> (kOffsetBits + kBlockBits)) & kLongSize;
    return size != kLongSize ? static_cast<std::uint32_t>(size) : LongSize(id);
  }
  std::uint32_t LongSize(LineId id) const;
  // The record of a line of `size` bytes at `at`, in block `block`.
  Record makeRecord(LineId id, std::size_t block, const char* at, std::size_t size);
  // The block that holds `at`, a place in the last piece of pieces_.
  std::size_t blockOfLastPiece(const char* at);
  struct Piece {
    std::unique_ptr<char[]> owned;
    // The file's bytes, for the first piece of a loaded store.
    LargeBytes fileBytes;
    const char* begin = nullptr;
    size_t used = 0;
    size_t capacity = 0;
    LineId first = 0;
    LineId end = 0;
  };

  void keepUpper(LineId id);
  // Copies `bytes` into a piece of `pieces`; returns where they went.
  static const char* Place(std::vector<Piece>& pieces, std::string_view bytes, LineId id);

  LargeVector<Record> records_;
  // Where each block of the arena begins: one per piece, and one per four
  // gigabytes of a file's bytes.
  std::vector<const char*> blocks_;
  std::size_t blocksOfPieces_ = 0;  // pieces_ entered in blocks_
  std::vector<std::pair<LineId, std::uint32_t>> longSizes_;  // by line, rising
  // Which lines keep an upper-cased form, a bit each, and how many do
  // before each word of bits: a line's index into uppers_ at once.
  std::vector<std::uint64_t> upperBits_;
  std::vector<std::uint32_t> uppersBefore_;
  bool searchForms_ = true;
  // The lines of the file read: numbers below fileLines_, bytes before fileEnd_.
  bool fileHasCr_ = false;
  LineId fileLines_ = 0;
  const char* fileEnd_ = nullptr;
  std::vector<Piece> pieces_;       // the lines' bytes
  std::vector<Piece> upperPieces_;  // the kept upper-cased forms
  std::vector<std::string_view> uppers_;
  std::vector<LineId> withUpper_;
  mutable LargeVector<std::uint32_t> hashes_;  // filled on demand, up to hashed_
  mutable std::uint32_t hashed_ = 0;
  std::uint64_t serial_;
};
