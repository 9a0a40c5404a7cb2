#pragma once
// Reading a folder into the explorer's rows, and the file-name search over
// the bookmarked folders.

#include <chrono>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "explorer/FileRecord.h"
#include "platform/FileSystem.h"
#include "store/DeadFolders.h"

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

// What a listing runs with: the window runs it off its own thread, where it
// may be stopped and reports how far it got.
struct ListingContext {
  FileSystem* files = nullptr;  // null: the system's own
  std::stop_token stop;
  // Called now and then with the number of entries read so far.
  std::function<void(std::int64_t)> progress;
  // FindFiles: how long a folder may go without giving an entry before the
  // search goes on without it (a network mount that does not answer). A
  // disk that sleeps takes some seconds to wake.
  std::chrono::milliseconds patience{10'000};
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
  // The folder with every symbolic link resolved, when it exists: what is
  // bookmarked, so that a link back up ("self") entered again and again
  // adds one bookmark, not one per turn.
  std::string RealFolder;
  // What the window shows as ExplorerFolder when no row is listed: the
  // folder without trailing "/".
  std::string EmptyFolder;
  // The errno of a folder that could not be opened or read to its end (its
  // rows are those read before the failure); 0 when it was read whole.
  int Error = 0;
  // Stopped through the context: the rows are not all there.
  bool Cancelled = false;
};

// Lists `folder` ("" is the root): every entry, hidden ones included, each
// classified after following symbolic links with one stat; an entry whose
// information cannot be read (a dangling link) is left out. A missing or
// unreadable folder gives no rows and its Error.
FolderListing ReadFolder(std::string_view folder, std::string_view selectPath, const ListLimits& limits = {},
                         const ListingContext& context = {});

// The folders in `folder` ("" is the root), for a folder chooser: their
// names, symbolic links followed, hidden ones included, in the explorer's
// name order; the errno of a folder that could not be opened or read to
// its end (its names are those read before the failure). With `withFiles`,
// for a file chooser, the other entries follow the folders, in the same
// order.
struct SubfolderListing {
  std::vector<std::string> Names;
  std::size_t Folders = 0;  // the first names; the rest are files
  int Error = 0;
  bool Cancelled = false;  // stopped through the context: not all there
};
SubfolderListing ListSubfolders(std::string_view folder, const ListingContext& context = {},
                                bool withFiles = false);

// The status caption of a listing: "   12 items   /   3 ms to load   ".
// The time runs from before reading to after drawing and the bookmark
// update (TickMs). A folder that could not be read says so, and why:
// "   0 items   /   cannot be read: Permission denied   ".
std::string ListFolderCaption(std::int64_t items, std::int64_t elapsedMs, int error = 0);
// While a listing runs: "   Reading photos …   ", then with the entries
// read so far, "   Reading photos …   /   12000 items   ".
std::string ReadingCaption(std::string_view folder, std::int64_t items);
// While a file search runs: "   Searching …   /   3 found   ".
std::string SearchingCaption(std::int64_t found);

// Whether a file search runs at all: only with more than 10 lines in FavList.
bool FindFilesApplies(int favCount);

// The entries of `folders` whose name contains `searchText` ignoring case,
// as rows: each folder's direct entries (hidden ones included, no descent),
// folder and file rows mixed in the order of the file system, folders in the
// order given (a folder given twice is listed twice). Paths that are not
// folders, or cannot be read, are skipped; so is a folder that gives no
// entry within the context's patience, whose reading is left behind on a
// thread of its own (a call into a hung mount cannot be taken back). An
// empty search text matches nothing. The context's progress counts the
// rows found so far, after each folder.
FileLines FindFiles(const std::vector<std::string>& folders, std::string_view searchText,
                    const ListingContext& context = {});

// "   2 items   /   5 ms to find   ".
std::string FindFilesCaption(std::int64_t items, std::int64_t elapsedMs);
