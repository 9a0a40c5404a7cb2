#pragma once
// Reading links.txt, and what this run knows about the file.
//
// Lines are bytes: what is read is written back unchanged, with the line end
// it had (LF, CR LF or CR; see LineStore::lineEnd and SaveOptions::source).
// A byte-order mark that was there is written again. Writing is in
// LinksSave.h.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "store/LineList.h"

struct stat;

// Calls `onLine` for each line of `bytes`, as SplitFileLines cuts them but
// with no byte-order mark looked for.
template <class OnLine>
void ForEachLineOf(std::string_view bytes, OnLine&& onLine) {
  if (bytes.empty()) return;
  // A file Tagvane wrote ends its lines in LF alone: then memchr, which
  // looks at many bytes at a time, finds each end.
  if (!std::memchr(bytes.data(), '\r', bytes.size())) {
    size_t start = 0;
    while (start < bytes.size()) {
      const auto* end =
          static_cast<const char*>(std::memchr(bytes.data() + start, '\n', bytes.size() - start));
      if (!end) {
        onLine(bytes.substr(start));
        return;
      }
      const auto at = static_cast<size_t>(end - bytes.data());
      onLine(bytes.substr(start, at - start));
      start = at + 1;
    }
    return;
  }
  size_t start = 0;
  size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c != '\n' && c != '\r') {
      ++i;
      continue;
    }
    onLine(bytes.substr(start, i - start));
    i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < bytes.size()) onLine(bytes.substr(start));
}

// Lines of `bytes`: LF, CR and CR LF all end a line; a final line without an
// end still counts; an end after the last line adds no empty line.
// A leading UTF-8 byte-order mark is dropped and reported through hadBom.
std::vector<std::string> SplitFileLines(std::string_view bytes, bool* hadBom);
// The same lines as views into `bytes`.
std::vector<std::string_view> SplitFileLineViews(std::string_view bytes, bool* hadBom);

// One version of a file on disk. Any save, ours or another program's, gives
// a new stamp: a rename brings a new inode, a rewrite in place a new size or
// modification time (kept to the nanosecond).
struct FileStamp {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t mtimeSec = 0;
  std::int64_t mtimeNsec = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file `path` names, symbolic links followed; a file that
// cannot be found (a dangling link included) has exists == false.
FileStamp StampOf(const std::string& path);
FileStamp StampOfStatus(const struct stat& status);

// The largest links.txt this computer loads: a sixteenth of its memory. A
// loaded file costs its bytes and some 40 more a line (the line's place in
// the arena, in the lists and in the lookup indexes), a reload holds the old
// and the new list at once, and a file of short lines costs several times
// its size; a bigger file would push the desktop into swapping or the
// kernel into killing programs before the list is built.
std::size_t LinksSizeLimit();

struct LinksReadResult {
  enum class Status { Missing, Loaded, Unreadable };
  Status status = Status::Missing;
  LineList lines;
  bool hadBom = false;
  std::string error;  // why an existing file could not be read
  FileStamp stamp;    // of the version read (taken before reading)
};

// Reads and splits the file into lines (see LineStore), with or without the
// forms searches compare. A file over `maxBytes`, or one whose lines do not
// fit in memory, is Unreadable: loading it is refused rather than aborting
// the program.
LinksReadResult ReadLinksFile(const std::string& path, std::size_t maxBytes = LinksSizeLimit(),
                              SearchForms forms = SearchForms::Kept);

// The first step of ReadLinksFile: the file's bytes, with the same checks,
// errors and stamp.
struct LinksBytes {
  LinksReadResult::Status status = LinksReadResult::Status::Missing;
  LargeBytes bytes;
  std::string error;
  FileStamp stamp;
};
LinksBytes ReadLinksBytes(const std::string& path, std::size_t maxBytes = LinksSizeLimit());

// The starter bookmarks and settings built into the program (the
// repository's data/links.txt), for a first start without links.txt.
LineList StarterLinks();
