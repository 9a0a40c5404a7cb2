#pragma once
// Reading a folder into the explorer's rows, and the file-name search over
// the bookmarked folders.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "explorer/FileRecord.h"
#include "store/LineList.h"

// A folder to list and the entry to select in it: ListFolder's two
// arguments, as the operations hand them to the window.
struct ListRequest {
  std::string Folder;
  std::string Select;
};

// Larger folders keep the order the file system gives, so they list at once.
struct ListLimits {
  int SortFoldersBelow = 1000;
  int SortFilesBelow = 5000;
};

struct FolderListing {
  // The folder rows, then the file rows; each group in name order when it
  // is below its limit, else in the order of the file system.
  FileLines Lines;
  // The row to select: that of `selectPath` when it is listed, else 0.
  int SelectRow = 0;
  // Whether the folder exists as a folder, so that the window makes it a
  // folder bookmark (PurgeAndAddPathFav) after showing it.
  bool FolderExists = false;
  // What the window shows as ExplorerFolder when no row is listed: the
  // folder without trailing "/".
  std::string EmptyFolder;
};

// Lists `folder` ("" is the root): every entry, hidden ones included, each
// classified after following symbolic links with one stat; an entry whose
// information cannot be read (a dangling link) is left out. A missing or
// unreadable folder gives no rows.
FolderListing ReadFolder(std::string_view folder, std::string_view selectPath, const ListLimits& limits = {});

// The status caption of a listing: "   12 items   /   3 ms to load   ".
// The time runs from before reading to after drawing and the bookmark
// update (TickMs).
std::string ListFolderCaption(std::int64_t items, std::int64_t elapsedMs);

// Whether a file search runs at all: only with more than 10 lines in FavList.
bool FindFilesApplies(int favCount);

// The paths of the folder bookmarks (Tag exactly ".dir"), in FavList order.
std::vector<std::string> FolderBookmarkPaths(const LineList& FavList);

// The entries of `folders` whose name contains `searchText` ignoring case,
// as rows: each folder's direct entries (hidden ones included, no descent),
// folder and file rows mixed in the order of the file system, folders in the
// order given (a folder given twice is listed twice). Paths that are not
// folders are skipped; an empty search text matches nothing.
FileLines FindFiles(const std::vector<std::string>& folders, std::string_view searchText);

// "   2 items   /   5 ms to find   ".
std::string FindFilesCaption(std::int64_t items, std::int64_t elapsedMs);
