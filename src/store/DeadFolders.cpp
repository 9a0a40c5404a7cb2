#include "store/DeadFolders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "store/FavRecord.h"
#include "store/FilePath.h"

namespace {

// Where removable drives are mounted by the desktop or by hand.
constexpr std::string_view kDriveFolders[] = {"/media", "/run/media", "/mnt"};

bool IsWithin(std::string_view path, std::string_view folder) {
  if (folder == "/") return true;
  return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

// The deepest of `mounts` that holds `path`.
std::string MountHolding(std::string_view path, const std::vector<std::string>& mounts) {
  std::string deepest = "/";
  for (const std::string& mount : mounts)
    if (mount.size() > deepest.size() && IsWithin(path, mount)) deepest = mount;
  return deepest;
}

// Mount tables write a space, a tab, a line feed and a backslash in a path
// as a backslash and three octal digits.
std::string Unescape(std::string_view text) {
  const auto octal = [&](size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '7'; };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Field `n` (0-based) of a line of fields parted by spaces or tabs.
std::optional<std::string_view> Field(std::string_view line, int n) {
  size_t at = 0;
  for (int k = 0;; ++k) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at == line.size()) return std::nullopt;
    const size_t end = line.find_first_of(" \t", at);
    const std::string_view field = line.substr(at, end == std::string_view::npos ? line.npos : end - at);
    if (k == n) return field;
    if (end == std::string_view::npos) return std::nullopt;
    at = end;
  }
}

class SystemProbe final : public PathProbe {
 public:
  PathFacts facts(const std::string& path) override {
    PathFacts facts;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return facts;
    facts.exists = true;
    facts.device = status.st_dev;
    facts.isFolder = S_ISDIR(status.st_mode);
    if (!facts.isFolder) return facts;
    DIR* folder = ::opendir(path.c_str());
    if (!folder) return facts;
    facts.readable = true;
    facts.empty = true;
    while (const dirent* entry = ::readdir(folder)) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") {
        facts.empty = false;
        break;
      }
    }
    ::closedir(folder);
    return facts;
  }

  // /proc/self/mountinfo: the mount point is the fifth field.
  std::vector<std::string> mounts() override { return ReadTable("/proc/self/mountinfo", 4); }

  // /etc/fstab: the mount point is the second field; comments and swap
  // ("none", "swap") are no places.
  std::vector<std::string> configuredMounts() override {
    std::vector<std::string> places;
    for (std::string& place : ReadTable("/etc/fstab", 1))
      if (place.starts_with('/')) places.push_back(std::move(place));
    return places;
  }

 private:
  static std::vector<std::string> ReadTable(const char* file, int field) {
    std::vector<std::string> places;
    std::ifstream table(file);
    std::string line;
    while (std::getline(table, line)) {
      if (line.starts_with('#')) continue;
      if (const auto place = Field(line, field)) places.emplace_back(TrimTrailingSlashes(Unescape(*place)));
    }
    return places;
  }
};

}  // namespace

PathProbe& SystemPathProbe() {
  static SystemProbe probe;
  return probe;
}

bool FolderTargetGone(const std::string& path, PathProbe& probe) {
  if (path.empty()) return true;
  if (!path.starts_with('/')) return false;
  if (probe.facts(path).exists) return false;

  const std::string target(TrimTrailingSlashes(path));
  const std::string parentPath(ParentOf(target));
  const PathFacts parent = probe.facts(parentPath);
  // The folder it lay in is missing itself, or out of reach, or empty (as
  // a mount point is while nothing is mounted on it).
  if (!parent.exists || !parent.isFolder || !parent.readable || parent.empty) return false;

  const std::vector<std::string> mounts = probe.mounts();
  const std::string holder = MountHolding(target, mounts);
  // A drive folder whose drive is not mounted holds at most empty mount
  // points the desktop made and will make again.
  for (const std::string_view drives : kDriveFolders)
    if (IsWithin(target, drives) && (holder == drives || !IsWithin(holder, drives))) return false;
  for (const std::string& configured : probe.configuredMounts())
    if (configured != "/" && IsWithin(target, configured) && !IsWithin(holder, configured)) return false;
  // The folder must lie on the file system the target would be on.
  const PathFacts mount = probe.facts(holder);
  return mount.exists && mount.device == parent.device;
}

std::vector<std::string> FolderBookmarkPaths(const LineList& FavList) {
  std::vector<std::string> paths;
  for (int i = 0; i < FavList.count(); ++i) {
    const auto fields = SplitFavFields(FavList[i]);
    if (fields[1] == ".dir") paths.emplace_back(fields[0]);
  }
  return paths;
}

std::vector<std::string> GoneFolders(const std::vector<std::string>& paths, PathProbe& probe,
                                     std::stop_token stop) {
  std::unordered_set<std::string_view> seen;
  std::vector<std::string> gone;
  for (const std::string& path : paths) {
    if (stop.stop_requested()) break;
    if (!seen.insert(path).second) continue;
    if (FolderTargetGone(path, probe)) gone.push_back(path);
  }
  return gone;
}

std::vector<LineEdit> FolderRemovals(const LineList& FavList, const std::vector<std::string>& gone) {
  std::vector<LineEdit> removals;
  if (gone.empty()) return removals;
  const std::unordered_set<std::string_view> paths(gone.begin(), gone.end());
  for (int i = 0; i < FavList.count(); ++i) {
    const auto fields = SplitFavFields(FavList[i]);
    if (fields[1] != ".dir" || !paths.contains(fields[0])) continue;
    removals.push_back({std::string(FavList[i]), std::nullopt, i, -1});
  }
  return removals;
}

std::vector<LineEdit> DeadFolderRemovals(const LineList& FavList, PathProbe& probe) {
  return FolderRemovals(FavList, GoneFolders(FolderBookmarkPaths(FavList), probe));
}
