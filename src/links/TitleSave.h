#pragma once
// The command line's titles written into links.txt, as the import writes
// its lines: one commit of the links document (store/LinksDocument.h), in
// which the lines that still wait for a title get theirs. When another
// program (a window) saved in between, the file is read again and the
// titles applied anew, a few times at most. The file as it was is kept in
// backups/, and the change is recorded in the history, for the window's
// Alt+U.

#include <cstddef>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/LineList.h"
#include "store/LinksChange.h"
#include "transfer/BookmarkImportFile.h"

class FileCalls;

// Page titles by address.
using TitleMap = std::unordered_map<std::string, std::string>;

// Gives every line that wants a title (WantsTitle) and whose address has a
// non-empty one in `titles` the tag TitleTag(title) and the date accessed
// `nowText`, in its place; each change is kept in `edits` when given (for
// the history). Returns how many changed.
int ApplyTitles(LineList& lines, const TitleMap& titles, std::string_view nowText,
                std::vector<LineEdit>* edits = nullptr);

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
