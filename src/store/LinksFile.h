#pragma once
// Reading and writing links.txt.
//
// Lines are bytes: what is read is written back unchanged, except that every
// line end becomes a single LF. A byte-order mark that was there is written
// again. Saving is atomic: a crash, kill or full disk during a save leaves the
// old file whole.

#include <string>
#include <string_view>
#include <vector>

#include "store/LineList.h"

// Lines of `bytes`: LF, CR and CR LF all end a line; a final line without an
// end still counts; an end after the last line adds no empty line.
// A leading UTF-8 byte-order mark is dropped and reported through hadBom.
std::vector<std::string> SplitFileLines(std::string_view bytes, bool* hadBom);

struct LinksReadResult {
  enum class Status { Missing, Loaded, Unreadable };
  Status status = Status::Missing;
  std::vector<std::string> lines;
  bool hadBom = false;
  std::string error;  // why an existing file could not be read
};

LinksReadResult ReadLinksFile(const std::string& path);

struct SaveResult {
  bool ok = false;
  std::string error;  // names the file and the reason when !ok
};

// Writes every line followed by LF to a temporary file beside `path`,
// syncs it, gives it the old file's permissions and renames it over the
// old file. A symlinked `path` is replaced at its target. On failure the
// old file is untouched and the temporary file removed; the one exception is
// a failed sync of the folder after the rename: the new text is then in
// place but may not survive a power cut, and that is reported as a failure.
SaveResult WriteLinksFile(const std::string& path, const LineList& lines, bool withBom);

// State of links.txt for one run of the program.
struct LinksFile {
  std::string path;
  bool hadBom = false;
  // The file exists but could not be read at start: saving over it would
  // replace the user's bookmarks by whatever this run holds.
  bool unreadable = false;
  std::string readError;
};
