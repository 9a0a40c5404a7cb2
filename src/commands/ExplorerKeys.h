#pragma once
// The branches of the explorer's key commands that need no window.
//
// Sizes are PathSize values of the explorer: the size in bytes of a file,
// -1 for a folder, -2 for a path that does not exist.

#include <cstdint>

// Enter in the explorer, by the PathSize of ExplorerPath.
enum class ExplorerEnter {
  OpenFolder,       // ListFolder of it, no entry to select
  OpenDocument,     // the desktop's default application; no visit counted
  OpenSelectedFav,  // neither exists: Enter acts as on the bookmark list
};
ExplorerEnter ExplorerEnterFor(std::int64_t pathSize);
