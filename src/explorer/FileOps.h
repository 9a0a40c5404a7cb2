#pragma once
// What the explorer changes in the file system, besides deleting: rename,
// new text file and new folder, and moving a file up (Alt+Z). Each returns
// what happened as a value with the text the window shows, and the listing
// to show afterwards, if any.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "explorer/FolderListing.h"
#include "platform/FileSystem.h"

// --- Rename ------------------------------------------------------------------

enum class RenameFailure {
  None,
  EmptyName,     // the box is empty
  NotAName,      // the box holds a path: a "/", or the name "." or ".."
  Unchanged,     // the new path is the old one
  TargetExists,  // something of that name exists already; nothing is replaced
  Refused,       // the system refused (another file system, no permission, ...)
};

struct RenameResult {
  RenameFailure Failure = RenameFailure::None;
  int Error = 0;  // errno when Refused
  std::string NewPath;
  // After success, the folder of the new path with the entry selected under
  // its new name.
  std::optional<ListRequest> List;
  bool ok() const { return Failure == RenameFailure::None; }
};

// The translation key of the notice every other rename failure draws.
inline constexpr std::string_view kRenameErrorKey = "error-renaming";
// The notice of NotAName.
inline constexpr std::string_view kNotANameNotice =
    "Not renamed: a name holds no \"/\" and is not \".\" or \"..\"";

// Whether `text`, as typed into a box, names an entry of the folder shown:
// it holds no "/" (which would reach into another folder) and no zero byte
// (which would cut the name short), and it is not "." or "..".
bool IsEntryName(std::string_view text);

// Renames `explorerPath` to `selectedDir` + `boxText` (used unchanged: no
// trimming). The box takes a name, never a path: a text that is no entry
// name (IsEntryName) renames nothing, so an entry never leaves its folder
// this way. Never replaces an
// existing entry, folders and links included, and never follows a link: a
// link is renamed itself.
RenameResult RenameSelected(std::string_view explorerPath, std::string_view selectedDir,
                            std::string_view boxText, FileSystem& fs);

// Whether the box's text names another path than the selected one: the box
// turns lavender when it does, white when it does not.
bool RenameIsChanged(std::string_view explorerPath, std::string_view selectedDir, std::string_view boxText);

// --- New text file and folder ------------------------------------------------

inline constexpr std::string_view kNewFilePrompt = "New file:";
inline constexpr std::string_view kNewFolderPrompt = "New folder:";
inline constexpr std::string_view kNewFolderDefault = "Folder1";
inline constexpr std::string_view kNewFileContent = "123456789\n";
inline constexpr std::string_view kFileExistsNotice = " File already exists.";
inline constexpr std::string_view kCreateFileError = "Error creating file";
inline constexpr std::string_view kCreateFolderError = "Error creating directory";
inline constexpr std::string_view kNotCreatedNotice =
    "Not created: a name holds no \"/\" and is not \".\" or \"..\"";

// "text-yyyy.mm.dd - hh-mm-ss" of the local time `nowSeconds`.
std::string NewTextFileDefaultName(std::int64_t nowSeconds);

enum class CreateOutcome {
  Created,
  NotAName,  // the name is a path or "." or ".." (IsEntryName); nothing was made (notice kNotCreatedNotice)
  Exists,    // the name is taken; nothing was written (notice kFileExistsNotice)
  Failed,    // Message: kCreateFileError or kCreateFolderError
};

struct CreateResult {
  CreateOutcome Outcome = CreateOutcome::Failed;
  std::string Path;
  std::string Message;
  int Error = 0;
  // After success: the folder with the new entry selected.
  std::optional<ListRequest> List;
};

// Creates `explorerFolder`/`name`.txt (".txt" always appended) holding
// "123456789" and a line feed, where `name` is an entry name (IsEntryName).
// An existing entry of that name is never touched.
CreateResult CreateTextFile(std::string_view explorerFolder, std::string_view name);

// Creates the folder `explorerFolder`/`name`, one level, where `name` is an
// entry name (IsEntryName); parents are not created. Any other failure, an
// existing name included, is kCreateFolderError.
CreateResult CreateFolder(std::string_view explorerFolder, std::string_view name);

// --- Move a file (Alt+Z) -----------------------------------------------------

inline constexpr std::string_view kMoveError = "Error moving file.";

// The destination offered: the parent of the folder holding `path`.
std::string MoveDestinationProposal(std::string_view path);

enum class MoveOutcome {
  NotAFile,            // the entry is a folder or vanished: nothing happens
  BadDestination,      // the answer is no existing folder: nothing happens
  TargetFolderExists,  // a folder of that name is there: nothing happens
  TargetFileExists,    // Notice kFileExistsNotice
  Failed,              // Message kMoveError (another file system, ...)
  Moved,               // Notice " Success: name   /   size"
};

struct MoveResult {
  MoveOutcome Outcome = MoveOutcome::NotAFile;
  std::string Target;
  std::string Notice;   // drawn over the file list
  std::string Message;  // modal
  int Error = 0;
};

// Moves the file `path` into the folder `destination` under its own name,
// by a rename within the file system; never replaces anything. After Moved
// the window lists ExplorerFolder with no entry to select, then draws Notice.
MoveResult MoveSelectedFile(std::string_view path, std::string_view destination, FileSystem& fs);
