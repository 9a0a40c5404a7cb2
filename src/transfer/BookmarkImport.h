#pragma once
// Bringing a browser's bookmark export into FavList.

#include <array>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/LineList.h"

enum class ImportSkip {
  NotWebOrFile,      // javascript:, place:, data:, mailto:, a file on another host...
  NoAddress,         // a link without HREF, or an empty one
  CaretOrLineBreak,  // the address holds "^", CR or LF: it cannot be stored unaltered
  RepeatedInFile,    // the same address came earlier in the file
};
constexpr size_t kImportSkipKinds = 4;

struct ImportResult {
  // The new lines "Path^Tag^0^DateA^DateM", in the order of the file, ready
  // to be appended to FavList.
  std::vector<std::string> lines;
  int added = 0;
  int alreadyThere = 0;  // the address is the Path of a FavList line
  std::array<int, kImportSkipKinds> skipped{};

  int skippedTotal() const;
};

// Turns every link of a bookmark HTML file into a line:
// - Path: a web address (http, https, ftp) as written, or a file: address
//   as the local path it names (percent-decoded, no trailing "/"); other
//   addresses are skipped, and so is an address holding a caret, CR or LF.
// - Tag: the title, then " - " and the names of the folders it sits in
//   (the browser's own root folders left out) and the words of its TAGS,
//   separated by spaces. A caret, CR or LF there becomes a space.
// - Count "0"; DateA from ADD_DATE and DateM from LAST_MODIFIED (else
//   ADD_DATE), as local date text; a missing or absurd date gives `now`.
// An address that is the Path of a FavList line, compared with full Unicode
// upper-casing as FindFavByPath does, is not added, nor is the second of two
// equal addresses in the file. FavList's paths are hashed once: the cost is
// one pass over the file plus one over FavList's cached upper-case forms.
ImportResult ImportBookmarkHtml(std::string_view html, const LineList& FavList, std::time_t now);
// The same against lines as read from links.txt, without upper-cased forms
// made beforehand: an ASCII path is upper-cased while it is hashed and
// compared, any other once.
ImportResult ImportBookmarkHtml(std::string_view html, std::span<const std::string_view> lines,
                                std::time_t now);

// One line for the user, such as "Added 12 bookmarks, 3 already there,
// 2 skipped (1 not a web address or local file, 1 repeated in the file)."
std::string ImportSummary(const ImportResult& result);
