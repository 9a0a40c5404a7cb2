#pragma once
// What the explorer tells about one path: its size and dates, and the totals
// of a folder tree.

#include <cstdint>
#include <stop_token>
#include <string>

// One path as the information panel shows it. Symbolic links are followed.
struct TFileInfo {
  std::string Spare;      // nothing fills or reads it
  std::int64_t Size = 0;  // -1 for a folder
  std::string SizeInfo;   // "1.50 MB  /  1 500 000 bytes", "dir" for a folder
  std::int64_t Time = 0;  // modification time, seconds since 1970 UTC
  std::string DateText;   // local date "yyyy.mm.dd"
  std::string AgeText;    // "3 days": whole days between `nowMs` and Time
};

// The record of `path`; every text empty and both numbers 0 when the path
// does not exist (a dangling link included) or names a folder "." or "..".
TFileInfo GetFileInfo(const std::string& path, std::int64_t nowMs);

// The record of a file of `size` bytes changed at `time`, as a listing read
// them: what the file panel shows before it has looked at the disk again.
TFileInfo FileInfoOf(std::int64_t size, std::int64_t time, std::int64_t nowMs);

// `path` with every symbolic link resolved; empty when it cannot be (it is
// gone, or a link leads nowhere).
std::string RealPathOf(const std::string& path);

// A file's size in bytes, -1 for a folder, -2 when the path does not exist.
// Links are followed.
std::int64_t PathSize(const std::string& path);

struct FolderTotals {
  std::int64_t Bytes = 0;
  std::int64_t Files = 0;
  std::int64_t Folders = 0;
  // The walk was stopped before the end: the totals are too small.
  bool Cancelled = false;
};

// Everything below `folder`: the bytes and number of files, and the number
// of folders. Links are followed as the listing follows them, but a folder
// that is also one of its own ancestors (a link back up, a bind mount) is
// counted without being entered again, so the walk always ends. Unreadable
// folders and entries contribute nothing.
//
// Touches no shared state: the window may run it in a worker thread and
// stop it through `stop` when the panel closes.
FolderTotals ScanFolder(const std::string& folder, std::stop_token stop = {});
