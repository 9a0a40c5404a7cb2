#pragma once
// The desktop's trash, as every file manager keeps it (the freedesktop.org
// trash): an entry goes to the trash of the drive it lies on, into
// `files/`, beside a note in `info/` of where it came from and when, from
// which any file manager puts it back.
//
// The user's own trash is $XDG_DATA_HOME/Trash (~/.local/share/Trash) for
// entries on the drive it lies on; entries on another drive go to that
// drive's $topdir/.Trash/<uid> (when .Trash is a real folder with the
// sticky bit) or $topdir/.Trash-<uid>. An entry that has no trash it may
// use stays where it is.

#include <ctime>
#include <string>
#include <string_view>

struct TrashResult {
  bool ok = false;
  std::string error;  // why not, when not
  std::string trashed;  // where the entry went (in files/)
};

// Moves the file, link or folder at `path` (absolute) to the trash. A link
// goes itself, never what it points to. `now` is the deletion date the
// note records.
TrashResult MoveToTrash(const std::string& path, std::time_t now);

// The note's Path= value: the path with every byte but the unreserved
// ones and "/" written as %XX.
std::string TrashInfoPath(std::string_view path);
