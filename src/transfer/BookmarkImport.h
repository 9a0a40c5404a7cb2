#pragma once
// Bringing a browser's bookmark export into FavList.

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/LineList.h"

enum class ImportSkip {
  NotWebOrFile,      // javascript:, place:, data:, mailto:, a file on another host...
  NoAddress,         // a link without HREF, or an empty one
  CaretOrLineBreak,  // the address holds "^", CR or LF: it cannot be stored unaltered
  RepeatedInFile,    // the same address came earlier in the file
};
constexpr size_t kImportSkipKinds = 4;

// The folder names and TAGS words a tag holds after its title, at most: a
// bookmark a thousand folders deep would otherwise carry every name above it
// (a few megabytes of them, on each of its links).
inline constexpr std::size_t kImportTagWordsMaxBytes = 200;

struct ImportResult {
  // The new lines "Path^Tag^0^DateA^DateM", in the order of the file, ready
  // to be appended to FavList.
  std::vector<std::string> lines;
  int added = 0;
  std::size_t addedBytes = 0;  // of the new lines, each with its line end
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
//   separated by spaces, outermost folder first; those words hold at most
//   kImportTagWordsMaxBytes bytes, cut at the end of a character. A caret,
//   CR or LF there becomes a space. A tag never begins with "-" or ".",
//   which would make the line a setting (the "-settings-" lines), a
//   protected line, a folder bookmark (".dir") or a note (".text"): the
//   hyphens, full stops and spaces it would begin with are dropped
//   ("-settings-Redirect1" gives "settings-Redirect1", ". NET" "NET").
//   Only a local path whose tag is just ".dir", as the export writes a
//   folder bookmark, stays a folder bookmark.
// - Count "0"; DateA from ADD_DATE and DateM from LAST_MODIFIED (else
//   ADD_DATE), as local date text; a missing or absurd date gives `now`.
// An address that is the Path of a line of `lines`, compared with full
// Unicode upper-casing as FindFavByPath does, is not added, nor is the second
// of two equal addresses in the file. The lines' paths are hashed once (an
// ASCII path upper-cased as it is hashed, any other once), whether or not
// their store keeps upper-cased forms: the cost is one pass over the file
// plus one over the lines.
ImportResult ImportBookmarkHtml(std::string_view html, const LineList& lines, std::time_t now);

// The same in two halves, for a caller that reads the bookmark file while
// it reads links.txt: the file's links as candidate lines, then those whose
// address the list does not hold yet.
class ImportCandidates {
 public:
  size_t size() const { return lines_.size(); }
  // The file held bookmark markup (ReadBookmarkHtml); without it, it is no
  // bookmark file, however few links it gave.
  bool bookmarkMarkup() const { return bookmarkMarkup_; }
  // The links made more lines than the reader was allowed to keep: the rest
  // was not read, and the candidates are not the whole file.
  bool overBudget() const { return overBudget_; }
  // One line per address, for its first link, in the order of the file.
  const std::string& line(size_t i) const { return lines_[i]; }
  // Its path, upper-cased.
  std::string_view upperPath(size_t i) const;
  int repeats(size_t i) const { return repeats_[i]; }  // later links to that address
  // Links with no line of their own, but for repeats (counted above).
  const std::array<int, kImportSkipKinds>& skipped() const { return skipped_; }

  // The candidate whose upper-cased path hashes to `hash` (by
  // UpperPathHash) and is one that `equals` accepts; -1 if none. A path
  // that is looked up need not be upper-cased unless its hash matches.
  template <class Equals>
  int find(size_t hash, const Equals& equals) const {
    if (slots_.empty()) return -1;
    const auto tag = static_cast<uint32_t>(hash >> 32);
    for (size_t k = hash & mask_; slots_[k].entry != 0; k = (k + 1) & mask_)
      if (slots_[k].tag == tag && equals(upperPath(slots_[k].entry - 1)))
        return static_cast<int>(slots_[k].entry - 1);
    return -1;
  }

  // For the reader that builds them: a candidate for a path not found yet,
  // a repeat of candidate `i`, a skipped link.
  void add(size_t hash, std::string_view upperPath, std::string line);
  void addRepeat(size_t i) { ++repeats_[i]; }
  void addSkip(ImportSkip why) { ++skipped_[static_cast<size_t>(why)]; }
  void setBookmarkMarkup(bool markup) { bookmarkMarkup_ = markup; }
  void setOverBudget() { overBudget_ = true; }
  // What the candidates hold: their lines and upper-cased paths.
  size_t bytes() const { return bytes_; }

 private:
  struct Slot {
    uint32_t tag = 0;    // the hash's high half: most other paths differ there
    uint32_t entry = 0;  // candidate index + 1; 0 for an empty slot
  };
  void grow();

  std::vector<std::string> lines_;
  std::string upperPaths_;  // end to end; upperEnds_[i] is where the i-th ends
  std::vector<size_t> upperEnds_;
  std::vector<int> repeats_;
  std::array<int, kImportSkipKinds> skipped_{};
  std::vector<Slot> slots_;  // a flat table of the paths' hashes
  size_t mask_ = 0;
  size_t bytes_ = 0;
  bool bookmarkMarkup_ = false;
  bool overBudget_ = false;
};

// The hash the candidates' paths are found by, of an upper-cased path.
size_t UpperPathHash(std::string_view upperPath);

// The candidates of a bookmark file. Once their lines and paths would hold
// more than `mostBytes`, the links after are not looked at and the result
// is overBudget(): what one import may make is bounded, whatever the file.
ImportCandidates ReadImportCandidates(std::string_view html, std::time_t now,
                                      std::size_t mostBytes = SIZE_MAX);

// The paths of `lines` hashed as if upper-cased (an ASCII path is
// upper-cased as it is hashed and compared, any other once), ready to be
// looked up among candidates: made on a second thread while the bookmark
// file is read, they are ready when the candidates are.
class LinePaths {
 public:
  explicit LinePaths(const LineList& lines);
  // Whether they are the paths of `lines` as they are now.
  bool isFor(const LineList& lines) const { return lines.version() == version_; }

 private:
  friend ImportResult KeepNewCandidates(const ImportCandidates&, const LineList&, const LinePaths*);
  std::uint64_t version_;
  std::vector<size_t> hashes_;
  std::vector<std::pair<int, std::string>> wide_;  // (line, upper-cased path) of the others, by line
};

// The candidates whose address `lines` does not hold yet, as
// ImportBookmarkHtml keeps them; `hashed`, when they are the paths of
// `lines` as they are, saves hashing them again.
ImportResult KeepNewCandidates(const ImportCandidates& candidates, const LineList& lines,
                               const LinePaths* hashed = nullptr);

// One line for the user, such as "Added 12 bookmarks, 3 already there,
// 2 skipped (1 not a web address or local file, 1 repeated in the file)."
std::string ImportSummary(const ImportResult& result);
