#pragma once
// The recovery file of a rewrite in place.
//
// Where links.txt has to be written over in place (its folder refuses new
// files), a kill halfway would leave it cut. So before its first byte is
// written over, the whole new text and the old one go to a recovery file,
// synced; the save removes it when it is done. The next start of Tagvane,
// the window or a command, finishes a rewrite that was cut short from that
// file: it writes the new text in place. A recovery file whose links.txt
// holds the new text already, or something neither text nor a rewrite cut
// short could have left (changed since by someone else), or whose links.txt
// is gone or was replaced, is stale and removed.
//
// The file is ".<name>.recovery-<device>-<inode>" after links.txt's name and
// identity (the end of its symbolic links), in the folder "backups" beside
// it or, where that cannot be written, in the user's data folder. It is one
// header line
//   TAGVANE-RECOVERY 1 <new text's bytes> <old text's bytes> <path's bytes>
// (each number 20 digits), then links.txt's absolute path and a line feed, then the
// new text and the old.

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The folders a recovery file of `target` may go to, in the order they are
// tried: "backups" beside it, then $XDG_DATA_HOME/tagvane (an absolute
// $XDG_DATA_HOME only) or $HOME/.local/share/tagvane.
std::vector<std::string> RecoveryFolders(const std::string& target);

// ".<name>.recovery-<device>-<inode>" for the file `target` of that status.
std::string RecoveryName(const std::string& target, const struct stat& status);

// The header line and path for texts of these sizes.
std::string RecoveryHeader(const std::string& target, std::uint64_t newBytes, std::uint64_t oldBytes);

// Whether `file` is what a rewrite in place of `old` by `now`, cut short
// anywhere, leaves: the new text from the start over the old one, before
// the file is cut to the new length.
bool CutShortRewrite(std::string_view file, std::string_view now, std::string_view old);

struct RecoveryResult {
  int finished = 0;   // rewrites finished from a recovery file
  int dropped = 0;    // stale recovery files removed
  std::string error;  // a rewrite that could not be finished: why
};

// Finishes the rewrites of links file `linksPath` that a kill cut short,
// and drops its stale recovery files (see above). Holds the lock of
// LinksFileLock meanwhile, waiting at most `waitMs` for it; a writer that
// holds it longer is still at work, and nothing is done.
RecoveryResult FinishInterruptedSaves(const std::string& linksPath, int waitMs);
