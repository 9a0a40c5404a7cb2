#pragma once
// The branches of the explorer's key commands that need no window.
//
// Sizes are PathSize values of the explorer: the size in bytes of a file,
// -1 for a folder, -2 for a path that does not exist.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

using PathSizeOf = std::function<std::int64_t(const std::string&)>;

// Enter in the explorer, by the PathSize of ExplorerPath.
enum class ExplorerEnter {
  OpenFolder,       // ListFolder of it, no entry to select
  OpenDocument,     // the desktop's default application; no visit counted
  OpenSelectedFav,  // neither exists: Enter acts as on the bookmark list
};
ExplorerEnter ExplorerEnterFor(std::int64_t pathSize);

// Moving the selected file (Alt+Z).
inline constexpr std::string_view kMoveFileExistsNotice = " File already exists.";
inline constexpr std::string_view kMoveFailedMessage = "Error moving file.";

// The last path component ("/a/b.txt" gives "b.txt").
std::string_view FileNameOf(std::string_view path);

// The destination offered for the entry: its path with the last component
// dropped twice, so the parent of the folder that holds it ("/home/u/docs/a"
// gives "/home/u"); the root stays "/". Nothing (no dialog) when the entry
// is not a file.
std::optional<std::string> ProposedMoveFolder(const std::string& entryPath, const PathSizeOf& pathSize);

struct MovePlan {
  enum class Kind {
    Nothing,     // the answer is no folder, or a folder of that name is there
    FileExists,  // kMoveFileExistsNotice on ImageFiles
    Move,        // rename entryPath to `target`
  };
  Kind kind = Kind::Nothing;
  std::string target;
};

// What to do with the folder the user typed, for an entry that is still a
// file: the target is the answer with a
// "/" appended when it has none, followed by the entry's file name.
MovePlan PlanMove(const std::string& entryPath, const std::string& answer, const PathSizeOf& pathSize);

// The notice after a move: " Success: ", the target's file name, "   /   "
// and the target's size as SizeText shows it.
std::string MoveSuccessNotice(std::string_view target, std::string_view sizeText);
