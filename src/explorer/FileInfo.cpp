/*
 * Queries the file system and turns the answers into display records, sizes, resolved paths and
 * folder totals. GetFileInfo hands files on to FileInfoOf, so a file's record has the same texts
 * whether it comes from the disk or from a listing; folders are filled in on the spot. ScanFolder
 * checks its start folder, then ScanInto recurses with one path buffer, one ancestor list and one
 * totals object shared by all levels. Failures come back as values: an empty record, -2, an empty
 * string or zero totals.
 */
#include "explorer/FileInfo.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "explorer/FileRecord.h"
#include "explorer/FileTime.h"
#include "explorer/SizeText.h"

TFileInfo GetFileInfo(const std::string& path, std::int64_t nowMs) {
  TFileInfo info;
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return info;
  if (!S_ISDIR(st.st_mode)) return FileInfoOf(st.st_size, st.st_mtim.tv_sec, nowMs);
  const std::string_view name = NamePart(path);
  // Files have returned by now, so this test concerns folders only.
  if (name.empty() || name == "." || name == "..") return info;
  info.Size = -1;
  info.SizeInfo = "dir";
  info.Time = st.st_mtim.tv_sec;
  info.DateText = LocalDateText(info.Time);
  info.AgeText = std::to_string(WholeDaysBetween(nowMs, info.Time)) + " days";
  return info;
}

TFileInfo FileInfoOf(std::int64_t size, std::int64_t time, std::int64_t nowMs) {
  TFileInfo info;
  info.Size = size;
  info.SizeInfo = SizeText(size) + "  /  " + BytesText(size);
  info.Time = time;
  info.DateText = LocalDateText(time);
  info.AgeText = std::to_string(WholeDaysBetween(nowMs, time)) + " days";
  return info;
}

std::int64_t PathSize(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return -2;
  return S_ISDIR(st.st_mode) ? -1 : st.st_size;
}

std::string RealPathOf(const std::string& path) {
  // Given a null buffer, realpath allocates the result with malloc; the text is copied first and
  // the buffer then released with free.
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string text(real);
  std::free(real);
  return text;
}

namespace {

struct FolderId {
  dev_t dev;
  ino_t ino;
  bool operator==(const FolderId&) const = default;
};

// `path` ends in "/". Only one folder is open at a time: subfolders are
// noted while reading and entered after closing, so a deep tree cannot run
// out of file handles.
void ScanInto(std::string& path, std::vector<FolderId>& ancestors, FolderTotals& totals,
              const std::stop_token& stop) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return;
  // The descriptor belongs to `dir` and is closed with it, so it must not be closed separately.
  const int fd = ::dirfd(dir);
  std::vector<std::pair<std::string, FolderId>> subfolders;
  while (const dirent* entry = ::readdir(dir)) {
    if (stop.stop_requested()) {
      totals.Cancelled = true;
      break;
    }
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    struct stat st;
    // Flag 0 follows links: a link to a folder counts as a folder, and a dangling link fails here
    // and is skipped.
    if (::fstatat(fd, name, &st, 0) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      ++totals.Folders;
      subfolders.emplace_back(name, FolderId{st.st_dev, st.st_ino});
    } else {
      totals.Bytes += st.st_size;
      ++totals.Files;
    }
  }
  ::closedir(dir);
  for (const auto& [name, id] : subfolders) {
    if (totals.Cancelled) return;
    // Only ancestors are compared, not every folder seen: a folder reached through two sibling
    // links is entered, and its content counted, twice.
    if (std::find(ancestors.begin(), ancestors.end(), id) != ancestors.end()) continue;
    // The buffer is restored after each subfolder: "/a/" (3) grows to "/a/b/" and is cut back to
    // 3.
    const size_t length = path.size();
    path.append(name).push_back('/');
    ancestors.push_back(id);
    ScanInto(path, ancestors, totals, stop);
    ancestors.pop_back();
    path.resize(length);
  }
}

}  // namespace

FolderTotals ScanFolder(const std::string& folder, std::stop_token stop) {
  FolderTotals totals;
  std::string path = WithTrailingSlash(folder);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return totals;
  // The start folder is the first ancestor, so a link back to it is recognised too.
  std::vector<FolderId> ancestors{FolderId{st.st_dev, st.st_ino}};
  ScanInto(path, ancestors, totals, stop);
  return totals;
}
