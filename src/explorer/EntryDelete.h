#pragma once
// Deleting the selected entry: a file, a link, or a folder with everything
// below it.

#include <string>
#include <string_view>

#include "platform/FileSystem.h"

// The delete button asks once: armed it reads this, unarmed Translate("delete").
inline constexpr std::string_view kDeleteArmedCaption = "You sure?";
inline constexpr std::string_view kDeleteFolderError = "Error deleting directory";
inline constexpr std::string_view kDeleteFileError = "Error deleting file";

enum class DeleteOutcome {
  Deleted,
  Missing,  // nothing at the path (a dangling link included): nothing to say
  Failed,   // Message says which; what was removed before the failure stays removed
};

struct DeleteResult {
  DeleteOutcome Outcome = DeleteOutcome::Missing;
  std::string Message;  // for a modal message box when Failed
  int Error = 0;
};

// Deletes the entry at `path`. A folder goes with everything below it; the
// root is never deleted. Failures report kDeleteFolderError when the path
// names a folder (through a link too), else kDeleteFileError.
// Nothing outside the tree is touched: a symbolic link, whether it is the
// entry itself or lies inside the tree, is removed as a link and what it
// points to stays; a folder on another file system mounted inside the tree
// is not entered, and the delete fails there. The walk stops at the first
// failure.
DeleteResult DeleteEntry(const std::string& path, FileSystem& fs);
