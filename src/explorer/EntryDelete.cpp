// Deleting an entry, and a folder with everything below it, without ever
// leaving the tree: every folder is opened relative to its parent with
// O_NOFOLLOW, and every removal names an entry of an open folder, so a link
// met on the way (or swapped in while deleting) is removed as a link and
// never followed.

#include "explorer/EntryDelete.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "explorer/FileRecord.h"

namespace {

struct Entry {
  std::string name;
  bool folder;
};

// Removes folder `name` of `parentFd` and everything in it; 0 or the errno
// of the first failure. `dev` is the file system of the tree: a folder
// mounted from elsewhere is not entered (its contents are not the tree's).
int RemoveTree(int parentFd, const char* name, dev_t dev, FileSystem& fs) {
  const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  const int statError = ::fstat(fd, &st) == 0 ? 0 : errno;
  if (statError != 0 || st.st_dev != dev) {
    ::close(fd);
    return statError != 0 ? statError : EXDEV;
  }
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  // All names first, then the removals: removing while reading may make
  // the folder skip or repeat entries.
  std::vector<Entry> entries;
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    const char* entryName = entry->d_name;
    if (std::strcmp(entryName, ".") == 0 || std::strcmp(entryName, "..") == 0) continue;
    bool folder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat entrySt;
      folder = ::fstatat(fd, entryName, &entrySt, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(entrySt.st_mode);
    }
    entries.push_back(Entry{entryName, folder});
  }
  for (size_t i = 0; error == 0 && i < entries.size(); ++i)
    error = entries[i].folder ? RemoveTree(fd, entries[i].name.c_str(), dev, fs)
                              : fs.removeAt(fd, entries[i].name.c_str(), false);
  ::closedir(dir);
  if (error != 0) return error;
  return fs.removeAt(parentFd, name, true);
}

DeleteResult Failure(std::string_view message, int error) {
  return DeleteResult{DeleteOutcome::Failed, std::string(message), error};
}

}  // namespace

DeleteResult DeleteEntry(const std::string& path, FileSystem& fs) {
  // A trailing "/" would make the system follow a final link.
  const std::string entry(WithoutTrailingSlash(path));
  struct stat target;
  if (entry.empty() || ::stat(entry.c_str(), &target) != 0) return {};
  if (!S_ISDIR(target.st_mode)) {
    const int error = fs.removeAt(AT_FDCWD, entry.c_str(), false);
    return error == 0 ? DeleteResult{DeleteOutcome::Deleted, {}, 0} : Failure(kDeleteFileError, error);
  }
  struct stat own;
  if (::lstat(entry.c_str(), &own) != 0) return Failure(kDeleteFolderError, errno);
  const int error = S_ISLNK(own.st_mode) ? fs.removeAt(AT_FDCWD, entry.c_str(), false)
                                         : RemoveTree(AT_FDCWD, entry.c_str(), own.st_dev, fs);
  return error == 0 ? DeleteResult{DeleteOutcome::Deleted, {}, 0} : Failure(kDeleteFolderError, error);
}
