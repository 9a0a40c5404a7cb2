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

// The removal of every folder bookmark of `FavList` whose target is gone.
std::vector<LineEdit> DeadFolderRemovals(const LineList& FavList, PathProbe& probe);
