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
  std::string_view text(LineId id) const { return {records_[id].data, records_[id].size}; }

  // Whether some line of the file read ended in CR or CR LF: only then can
  // lineEnd() be anything but LF, and a save must ask it line by line.
  bool keepsLineEnds() const { return fileHasCr_; }
  // How line `id` ended in the file read: "\r\n", "\r" or "\n"; "\n" for
  // a line added since, and for a last line that had no end.
  std::string_view lineEnd(LineId id) const {
    if (!fileHasCr_ || id >= fileLines_) return "\n";
    const char* stop = records_[id].data + records_[id].size;
    if (stop >= fileEnd_ || *stop != '\r') return "\n";
    return stop + 1 < fileEnd_ && stop[1] == '\n' ? "\r\n" : "\r";
  }

  // The line's upper-cased form when it is kept (see above), else empty and
  // the form is text(id) with a..z folded.
  bool keepsUpper(LineId id) const { return records_[id].upper != 0; }
  std::string_view upper(LineId id) const;

  // Starts fetching from memory what a search of line `id` reads: first
  // its place in the store, then (once that has arrived) its bytes. A search
  // that visits scattered lines asks for lines some way ahead of the one it
  // reads, rather than waiting for each in turn.
  void prefetchPlace(LineId id) const { __builtin_prefetch(&records_[id]); }
  void prefetchSearchForm(LineId id) const {
    const Record& record = records_[id];
    const char* bytes = record.upper != 0 ? uppers_[record.upper - 1].data() : record.data;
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
  struct Record {
    const char* data;
    std::uint32_t size;
    std::uint32_t upper;  // 0: none; else index + 1 into uppers_
  };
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
