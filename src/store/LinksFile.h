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
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/LineList.h"
#include "store/LinksHistory.h"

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

// Reads and splits the file into lines (see LineStore). A file
// over `maxBytes`, or one whose lines do not fit in memory, is Unreadable:
// loading it is refused rather than aborting the program.
LinksReadResult ReadLinksFile(const std::string& path, std::size_t maxBytes = LinksSizeLimit());

// The file's bytes as ReadLinksFile reads them (the same checks, errors and
// stamp), for a reader that needs no line store: the command line's import
// works on views of these.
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

// State of links.txt for one run of the program.
struct LinksFile {
  std::string path;
  bool hadBom = false;
  // The file exists but could not be read: saving over it would replace
  // the user's bookmarks by whatever this run holds. Cleared once it reads.
  bool unreadable = false;
  std::string readError;
  // The version FavList was last read from or written to. A file on disk
  // with another stamp was changed by someone else and is read again before
  // any change is applied or saved.
  FileStamp stamp;
  int reloads = 0;  // times the file was read again after such a change

  // The daily backup (transfer/Backups.h): the name of the one made or tried
  // today, so that later saves of the day skip it, and the last failure the
  // user was told about, so that a lasting one is told once.
  std::string dailyBackup;
  std::string backupError;
  // Every change saved is recorded here (beside the file), so that Alt+U
  // can take it back; the last failure to record, told once.
  LinksHistory history{std::string()};
  std::string historyError;
  // What the daily backups take the time from; tests set their own.
  std::function<std::time_t()> clock = [] { return std::time(nullptr); };
};
