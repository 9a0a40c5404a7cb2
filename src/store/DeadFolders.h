#pragma once
// Which folder bookmarks point at something that is really gone.
//
// A folder or file bookmark (tag ".dir") whose target was deleted is
// removed when the next folder is listed. A target that is only out of
// reach is not gone: a USB stick, an external disk or a network share that
// is not mounted today keeps its bookmarks. So a missing target counts as
// gone only when the folder it lay in is there, can be read, is not empty,
// and lies on the file system the target's path would be on today; never
// below /media, /run/media or /mnt while no drive is mounted there, nor
// below a mount point the system is set up with (fstab) that is not
// mounted.

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "store/LineList.h"
#include "store/LinksChange.h"

struct PathFacts {
  bool exists = false;  // symbolic links followed
  bool isFolder = false;
  bool readable = false;  // a folder whose entries can be listed
  bool empty = false;     // a folder without entries
  std::uint64_t device = 0;  // the file system it lies on
};

// What the decision asks of the file system; tests script it.
class PathProbe {
 public:
  virtual ~PathProbe() = default;
  virtual PathFacts facts(const std::string& path) = 0;
  // Where file systems are mounted now (without a trailing "/", but "/").
  virtual std::vector<std::string> mounts() = 0;
  // The mount points the system is set up with, mounted or not.
  virtual std::vector<std::string> configuredMounts() = 0;
};

// The system's own (stat, /proc/self/mountinfo, /etc/fstab).
PathProbe& SystemPathProbe();

// Whether the target of a folder bookmark with this path is gone for good.
// An empty path names nothing and is gone; a relative one cannot be judged
// and is kept.
bool FolderTargetGone(const std::string& path, PathProbe& probe);

// The paths of the folder bookmarks (Tag exactly ".dir"), in FavList order.
std::vector<std::string> FolderBookmarkPaths(const LineList& FavList);

// Those of `paths` whose target is gone for good, each once. Looks at the
// disk, where a bookmark on a network mount gone away blocks: the window
// asks off its own thread, and may stop the look through `stop`.
std::vector<std::string> GoneFolders(const std::vector<std::string>& paths, PathProbe& probe,
                                     std::stop_token stop = {});

// The removal of every folder bookmark of `FavList` whose path is one of
// `gone` (exactly). No look at the disk.
std::vector<LineEdit> FolderRemovals(const LineList& FavList, const std::vector<std::string>& gone);

// The removal of every folder bookmark of `FavList` whose target is gone.
std::vector<LineEdit> DeadFolderRemovals(const LineList& FavList, PathProbe& probe);
