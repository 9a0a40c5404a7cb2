#pragma once
// The command line's titles written into links.txt, as the import writes
// its lines: links.txt is read, the lines that still wait for a title get
// theirs, and the file is saved once, through the window's safe save,
// against the version read. When another program (a window) saved in
// between, it is read again and the titles applied anew, a few times at
// most. The file as it was is kept in backups/ first, and the change is
// recorded in the history, for the window's Alt+U.

#include <cstddef>
#include <ctime>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/LinksChange.h"
#include "transfer/BookmarkImportFile.h"

class FileCalls;

// Page titles by address.
using TitleMap = std::unordered_map<std::string, std::string>;

// Gives every line that wants a title (WantsTitle) and whose address has a
// non-empty one in `titles` the tag TitleTag(title) and the date accessed
// `nowText`; the new lines are kept in `made`, and each change in `edits`
// when given (for the history). Returns how many changed.
int ApplyTitles(std::vector<std::string_view>& lines, const TitleMap& titles, std::string_view nowText,
                std::deque<std::string>& made, std::vector<LineEdit>* edits = nullptr);

struct TitleSaveResult {
  enum class Status { Saved, Unchanged, Failed };
  Status status = Status::Failed;
  int changed = 0;
  std::string error;        // why nothing was saved, when Failed
  std::string backupError;  // the backup that could not be made; saved all the same
  std::string historyError;  // the history that could not be written; saved all the same
};

// Failed, with nothing written, when the titles would make links.txt larger
// than `mostBytes` (by default LinksGrowthLimit: it stays loadable).
TitleSaveResult SaveTitles(const std::string& linksPath, const TitleMap& titles, std::time_t now,
                           FileCalls* calls = nullptr, std::size_t mostBytes = LinksGrowthLimit());
