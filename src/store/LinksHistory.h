#pragma once
// The history of links.txt: every change the program made to it, with the
// time, what was done and the lines before and after, in a file beside it
// that outlives the program. Undo and redo read it afresh each time, so that
// they reach back past a restart and see what another Tagvane or an import
// from the command line recorded meanwhile.
//
// The file is text, one record a line:
//   @ <id> <seconds since 1970> <change|undo|redo> <id taken back or done again, or -> <what was done>
//   -<index> <line>   a line removed
//   =<index> <line>   a line replaced, by the + line that follows
//   +<index> <line>   a line added, or what the line above became
//   $
// Only entries closed by "$" count: one cut short by a crash is passed over.
// It holds nothing but lines of links.txt.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/LinksChange.h"

struct HistoryEntry {
  enum class Kind { Change, Undo, Redo };
  std::string id;
  std::int64_t time = 0;  // seconds since 1970
  Kind kind = Kind::Change;
  // Undo: the entry it took back. Redo: the entry it did again.
  std::string target;
  LinksChange change;

  bool operator==(const HistoryEntry&) const = default;
};

// The history file of `linksPath`: beside it, "links.txt" giving
// "links-history.txt".
std::string HistoryPathFor(const std::string& linksPath);

// A new entry's id: unique among the entries of any writer.
std::string NewHistoryId();

std::string FormatHistoryEntry(const HistoryEntry& entry);
// Every whole entry of a history file's bytes, oldest first.
std::vector<HistoryEntry> ParseHistory(std::string_view bytes);

// How much history is kept: every entry of the last `days` days, and
// however old, the newest `entries` entries.
struct HistoryBound {
  int entries = 1000;
  int days = 30;
};
// The index of the first entry kept: those before it are dropped.
size_t FirstKeptEntry(const std::vector<HistoryEntry>& entries, std::int64_t now, HistoryBound bound);

// What undo and redo act on, found by replaying the history: the entries
// whose changes stand and may be taken back (the last one first), and
// those taken back that may be done again. A new change ends every redo.
struct UndoStacks {
  std::vector<size_t> undoable;  // indexes into the entries; the back is next
  std::vector<size_t> redoable;
};
UndoStacks ReplayUndoStacks(const std::vector<HistoryEntry>& entries);

// What an entry did, without the "Undone: ", "Redone: " or "Restored: "
// that taking it back or doing it again put before it.
std::string_view BaseCommand(std::string_view command);

// The line a change is about, for a person: the first line it brought (or
// else the first it took away), as path and tag, and how many more.
std::string ChangeSummary(const LinksChange& change);

// One row of the history list: when (`dateText`, the entry's time as the
// dates of links.txt are written), what, and the line.
std::string HistoryRowText(const HistoryEntry& entry, std::string_view dateText);

// One history file. Appending holds an advisory lock on the file, so that
// the window and the command line may record at the same time.
class LinksHistory {
 public:
  explicit LinksHistory(std::string path, HistoryBound bound = {});

  const std::string& path() const { return path_; }

  // Appends `entry`. The first record of each run also drops what lies
  // beyond the bound, counted back from the entry's time. Returns false with `error` set when the history could
  // not be written (the change itself stands: the history is not the file).
  bool record(const HistoryEntry& entry, std::string* error = nullptr);
  // Every entry on disk, oldest first; none when there is no history.
  // False with `error` set when the file exists but cannot be read.
  bool read(std::vector<HistoryEntry>& entries, std::string* error = nullptr) const;

 private:
  // Drops what lies beyond the bound; whether a new file took the place
  // of the one open as `fd`.
  bool trim(int fd, std::int64_t now);
  bool append(std::string text, std::int64_t now, std::string* error);

  std::string path_;
  HistoryBound bound_;
  bool trimmed_ = false;
};
