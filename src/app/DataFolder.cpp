/*
 * Decides which folder holds the bookmarks and sees that it exists. FindDataFolder runs the steps
 * in order: DataPlaceOf reads the file system and the environment, ChooseDataFolder picks a folder
 * from those values alone, and MakeDataFolder creates it. Because the choice touches neither disk
 * nor environment, it gives the same answer for the same DataPlace. Errors travel back as
 * sentences in DataFolder::error.
 */
#include "app/DataFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "store/FilePath.h"

namespace {

bool IsFolder(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool CopyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
  return static_cast<bool>(out.flush());
}

// mkdir -p, the last folder private to its user.
bool MakeFolders(const std::string& folder, std::string& reason) {
  std::string path;
  size_t at = 0;
  while (at < folder.size()) {
    // Searching from at + 1 steps over the slash that ended the previous part. "/a/b/" gives "/a",
    // then "/a/b" with `last` true since only the slash remains, then "/a/b/", which exists by
    // then and is skipped.
    const size_t slash = folder.find('/', at + 1);
    path = folder.substr(0, slash == std::string::npos ? folder.size() : slash);
    at = slash == std::string::npos ? folder.size() : slash;
    if (path.empty() || IsFolder(path)) continue;
    const bool last = at + 1 >= folder.size();
    // Another process may make the folder between the check and mkdir, so EEXIST counts as success
    // when a folder is there.
    if (::mkdir(path.c_str(), last ? 0700 : 0755) != 0 && !(errno == EEXIST && IsFolder(path))) {
      reason = std::strerror(errno);
      return false;
    }
  }
  return true;
}
}  // namespace

DataFolder ChooseDataFolder(const DataPlace& place) {
  DataFolder data;
  if (place.programDirWritable && !place.installed) {
    data.folder = WithTrailingSlash(place.programDir);
    data.besideProgram = true;
    return data;
  }
  if (place.xdgDataHome.starts_with('/')) {
    data.folder = WithTrailingSlash(place.xdgDataHome) + "tagvane/";
  } else if (place.home.starts_with('/')) {
    data.folder = WithTrailingSlash(place.home) + ".local/share/tagvane/";
  } else {
    data.error =
        "Tagvane cannot keep its bookmarks: its own folder " + place.programDir +
        " is not writable, and neither XDG_DATA_HOME nor HOME names a folder for them.";
  }
  return data;
}

std::string StarterDirOf(const std::string& programDir) {
  return std::string(ParentFolderOf(WithTrailingSlash(programDir))) + "share/tagvane/";
}

DataPlace DataPlaceOf(const std::string& programDir) {
  DataPlace place;
  place.programDir = WithTrailingSlash(programDir);
  place.programDirWritable = ::access(place.programDir.c_str(), W_OK) == 0;
  // Both signs are needed: a user's own bin folder without share/tagvane beside it still keeps its
  // data next to the program.
  place.installed = place.programDir.ends_with("/bin/") && IsFolder(StarterDirOf(place.programDir));
  place.xdgDataHome = Environment("XDG_DATA_HOME");
  place.home = Environment("HOME");
  return place;
}

std::string MakeDataFolder(const std::string& folder, const std::string& starterDir) {
  if (IsFolder(folder)) return {};
  std::string reason;
  if (!MakeFolders(WithTrailingSlash(folder), reason))
    return "Tagvane cannot make the folder for its bookmarks, " + folder + ": " + reason + ".";
  // Results are ignored on purpose of the return value: an absent starter file creates nothing and
  // the new folder still counts as made.
  for (const char* name : {"links.txt", "language.txt"})
    CopyFile(starterDir + name, WithTrailingSlash(folder) + name);
  return {};
}

DataFolder FindDataFolder(const std::string& programDir) {
  const DataPlace place = DataPlaceOf(programDir);
  DataFolder data = ChooseDataFolder(place);
  // Nothing is created when no folder could be named or the program's own is used.
  if (data.folder.empty() || data.besideProgram) return data;
  data.error = MakeDataFolder(data.folder, StarterDirOf(place.programDir));
  // Cleared so that callers can rely on an empty folder whenever there is an error.
  if (!data.error.empty()) data.folder.clear();
  return data;
}
