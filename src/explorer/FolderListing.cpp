#include "explorer/FolderListing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "explorer/FileOrder.h"
#include "store/FavRecord.h"
#include "store/TextCase.h"
#include "view/TextCompare.h"

namespace {

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Calls `take(name, stat)` for every entry of `base` (which ends in "/")
// that passes `wanted(name)` and whose information can be read, links
// followed, "." and ".." excluded.
template <typename Wanted, typename Take>
void ForEachEntry(const std::string& base, Wanted wanted, Take take) {
  DIR* dir = ::opendir(base.c_str());
  if (dir == nullptr) return;
  const int fd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (IsDotOrDotDot(name) || !wanted(name)) continue;
    struct stat st;
    if (::fstatat(fd, name, &st, 0) != 0) continue;
    take(std::string_view(name), st);
  }
  ::closedir(dir);
}

std::string Caption(std::int64_t items, std::int64_t elapsedMs, const char* what) {
  return "   " + std::to_string(items) + " items   /   " + std::to_string(elapsedMs) + " ms to " + what +
         "   ";
}

}  // namespace

FolderListing ReadFolder(std::string_view folder, std::string_view selectPath, const ListLimits& limits) {
  FolderListing listing;
  const std::string base = WithTrailingSlash(folder);
  FileLines folders;
  FileLines files;
  ForEachEntry(
      base, [](const char*) { return true; },
      [&](std::string_view name, const struct stat& st) {
        if (S_ISDIR(st.st_mode))
          folders.push_back(FolderLine(base, name, st.st_mtim.tv_sec));
        else
          files.push_back(FileLine(base, name, st.st_size, st.st_mtim.tv_sec));
      });
  if (static_cast<std::int64_t>(folders.size()) < limits.SortFoldersBelow)
    SortFileLines(folders, FileOrder::Name);
  if (static_cast<std::int64_t>(files.size()) < limits.SortFilesBelow) SortFileLines(files, FileOrder::Name);

  listing.Lines = std::move(folders);
  listing.Lines.reserve(listing.Lines.size() + files.size());
  for (std::string& line : files) listing.Lines.push_back(std::move(line));

  if (!selectPath.empty()) {
    const int row = FindFileRow(listing.Lines, selectPath);
    if (row >= 0) listing.SelectRow = row;
  }
  struct stat st;
  listing.FolderExists = ::stat(base.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  listing.EmptyFolder = std::string(WithoutTrailingSlash(folder));
  return listing;
}

std::string ListFolderCaption(std::int64_t items, std::int64_t elapsedMs) {
  return Caption(items, elapsedMs, "load");
}

bool FindFilesApplies(int favCount) { return favCount > 10; }

std::vector<std::string> FolderBookmarkPaths(const LineList& FavList) {
  std::vector<std::string> paths;
  for (int i = 0; i < FavList.count(); ++i) {
    const auto fields = SplitFavFields(FavList[i]);
    if (fields[1] == ".dir") paths.emplace_back(fields[0]);
  }
  return paths;
}

FileLines FindFiles(const std::vector<std::string>& folders, std::string_view searchText) {
  FileLines lines;
  const std::string needle = ToUpperUtf8(searchText);
  if (needle.empty()) return lines;
  for (const std::string& folder : folders) {
    struct stat st;
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    const std::string base = WithTrailingSlash(folder);
    // Only the names that match are looked up: one stat per result, not
    // per entry.
    ForEachEntry(
        base, [&](const char* name) { return ContainsNoCase(ToUpperUtf8(name), needle); },
        [&](std::string_view name, const struct stat& entry) {
          if (S_ISDIR(entry.st_mode))
            lines.push_back(FolderLine(base, name, entry.st_mtim.tv_sec));
          else
            lines.push_back(FileLine(base, name, entry.st_size, entry.st_mtim.tv_sec));
        });
  }
  return lines;
}

std::string FindFilesCaption(std::int64_t items, std::int64_t elapsedMs) {
  return Caption(items, elapsedMs, "find");
}
