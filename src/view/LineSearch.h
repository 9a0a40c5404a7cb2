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
#include <string>
#include <string_view>
#include <vector>

#include "store/LineList.h"

// The last search, to refine by the next one.
class SearchMemo {
 public:
  // Forgets the last search (the next one reads every line).
  void clear() { valid_ = false; }

 private:
  friend LineList FilterLines(const LineList& FavList, std::string_view text, SearchMemo& memo);
  bool valid_ = false;
  std::uint64_t storeSerial_ = 0;     // the store the marks are of
  std::string needle_;                // upper-cased
  LineId marked_ = 0;                 // lines below this number are marked
  std::vector<std::uint64_t> marks_;  // by line number: holds the needle
  std::uint64_t favVersion_ = 0;      // the list `found_` was taken from
  LineIds found_;                     // the result, in that list's order
};

// FavList lines that contain `text` ignoring case, in FavList order; an
// empty text is contained in nothing.
LineList FilterLines(const LineList& FavList, std::string_view text);
// The same, refining the last search through `memo` when it can.
LineList FilterLines(const LineList& FavList, std::string_view text, SearchMemo& memo);
