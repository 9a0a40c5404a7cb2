#pragma once
// The list filter of the search box: the lines of FavList whose upper-cased
// form contains the upper-cased search text (ContainsNoCase), in FavList
// order.
//
// A search reads the arena of the lines in the order it lies in memory, not
// line by line in list order, and marks the lines that hold the text; the
// result is then FavList with the unmarked lines left out. Lines never
// change, so the marks stay true: the same text again (the normal view after
// every save and sort) looks only at lines added since. Typing usually makes
// the text grow at its end: the lines that hold the longer text are among
// those that held the shorter one, so such a search looks only at those.
// Either way the result is the same as that of a whole pass.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/LineList.h"

class HelperThread;

// The search forms of some lines, one after another. A refining search
// reads them in one sweep rather than from all over the arena: at a million
// lines, scattered reads take five times as long as the search itself.
// Its memory is kept from search to search: fresh memory costs a page fault
// per page on first touch, which for megabytes takes longer than the search.
struct PackedLines {
  bool valid = false;
  size_t budget = 0;  // bytes it may hold; past that it is dropped
  LargeBytes bytes;
  std::vector<LineId> ids;
  std::vector<std::uint32_t> ends;  // where each line's bytes end in `bytes`

  void start(size_t budgetBytes);
  void drop();
  void add(LineId id, std::string_view form) {
    if (!valid) return;
    if (bytes.size() + form.size() > budget) {
      drop();
      return;
    }
    std::memcpy(bytes.data() + bytes.size(), form.data(), form.size());
    bytes.setSize(bytes.size() + form.size());
    ids.push_back(id);
    ends.push_back(static_cast<std::uint32_t>(bytes.size()));
  }
  std::string_view form(size_t j) const {
    const size_t begin = j == 0 ? 0 : ends[j - 1];
    return std::string_view(bytes.data() + begin, ends[j] - begin);
  }
  // Keeps the lines for which `keep` holds, in place; calls `dropped` with
  // the others.
  template <typename Keep, typename Dropped>
  void keepIf(Keep&& keep, Dropped&& dropped);
};

template <typename Keep, typename Dropped>
void PackedLines::keepIf(Keep&& keep, Dropped&& dropped) {
  size_t kept = 0;
  size_t written = 0;
  size_t begin = 0;
  for (size_t j = 0; j < ids.size(); ++j) {
    const size_t end = ends[j];
    const std::string_view line(bytes.data() + begin, end - begin);
    if (keep(line)) {
      if (written != begin) std::memmove(bytes.data() + written, line.data(), line.size());
      written += line.size();
      ids[kept] = ids[j];
      ends[kept] = static_cast<std::uint32_t>(written);
      ++kept;
    } else {
      dropped(ids[j]);
    }
    begin = end;
  }
  ids.resize(kept);
  ends.resize(kept);
  bytes.setSize(written);
}

// The last search, to refine by the next one.
class SearchMemo {
 public:
  // Forgets the last search (the next one reads every line).
  void clear() {
    valid_ = false;
    packed_.drop();
  }
  // At most this many bytes of packed lines, rather than a sixth of the
  // lines' arena; 0 packs none, and refining reads the scattered lines.
  void limitPacking(size_t bytes) { packLimit_ = bytes; }
  // A whole pass over an arena of at least this many bytes is shared with
  // the helper thread, when there is one (a megabyte unless set: below it
  // the pass takes about what handing over half of it does).
  void shareFrom(size_t bytes) { shareFrom_ = bytes; }

 private:
  friend LineList FilterLines(const LineList& FavList, std::string_view text, SearchMemo& memo,
                              HelperThread* helper);
  bool valid_ = false;
  std::uint64_t storeSerial_ = 0;     // the store the marks are of
  std::string needle_;                // upper-cased
  LineId marked_ = 0;                 // lines below this number are marked
  std::vector<std::uint64_t> marks_;  // by line number: holds the needle
  std::uint64_t favVersion_ = 0;      // the list `found_` was taken from
  LineIds found_;                     // the result, in that list's order
  PackedLines packed_;                // the marked lines, while they are few
  std::optional<size_t> packLimit_;
  size_t shareFrom_ = size_t{1} << 20;
};

// FavList lines that contain `text` ignoring case, in FavList order; an
// empty text is contained in nothing.
LineList FilterLines(const LineList& FavList, std::string_view text);
// The same, refining the last search through `memo` when it can; a whole
// pass is shared with `helper`, when given.
LineList FilterLines(const LineList& FavList, std::string_view text, SearchMemo& memo,
                     HelperThread* helper = nullptr);
