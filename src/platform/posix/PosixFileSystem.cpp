#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "explorer/Trash.h"
#include "platform/FileSystem.h"

namespace {

class PosixReader final : public FileReader {
 public:
  explicit PosixReader(int fd) : fd_(fd) {}
  ~PosixReader() override { ::close(fd_); }
  PosixReader(const PosixReader&) = delete;
  PosixReader& operator=(const PosixReader&) = delete;

  std::int64_t read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) return n;
      if (errno != EINTR) return -errno;
    }
  }

 private:
  int fd_;
};

class PosixFolderReader final : public FolderReader {
 public:
  explicit PosixFolderReader(DIR* dir) : dir_(dir), fd_(::dirfd(dir)) {}
  ~PosixFolderReader() override { ::closedir(dir_); }
  PosixFolderReader(const PosixFolderReader&) = delete;
  PosixFolderReader& operator=(const PosixFolderReader&) = delete;

  const char* next() override {
    for (;;) {
      // readdir tells an error from the end only through errno.
      errno = 0;
      const dirent* entry = ::readdir(dir_);
      if (entry == nullptr) {
        error_ = errno;
        return nullptr;
      }
      const char* name = entry->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      return name;
    }
  }

  int error() const override { return error_; }

  int statEntry(const char* name, struct stat& status) override {
    return ::fstatat(fd_, name, &status, 0) == 0 ? 0 : errno;
  }

 private:
  DIR* dir_;
  int fd_;
  int error_ = 0;
};

class PosixFileSystem final : public FileSystem {
 public:
  int renameNoReplace(const std::string& from, const std::string& to) override {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the no-replace flag: test first. The gap
    // between the test and the rename is the best such a system allows.
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  }

  int removeAt(int dirFd, const char* name, bool folder) override {
    return ::unlinkat(dirFd, name, folder ? AT_REMOVEDIR : 0) == 0 ? 0 : errno;
  }

  std::unique_ptr<FileReader> openRead(const std::string& path, int& error) override {
    // Non-blocking: a named pipe swapped in for a file must not hang the
    // caller in open(); regular files ignore the flag.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      error = errno;
      return nullptr;
    }
    error = 0;
    return std::make_unique<PosixReader>(fd);
  }

  std::unique_ptr<FolderReader> openFolder(const std::string& path, int& error) override {
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) {
      error = errno;
      return nullptr;
    }
    error = 0;
    return std::make_unique<PosixFolderReader>(dir);
  }

  // Not Qt's own: where it cannot make a trash it moves the entry into the
  // current folder instead.
  bool moveToTrash(const std::string& path) override { return MoveToTrash(path, std::time(nullptr)).ok; }
};

}  // namespace

FileSystem& RealFileSystem() {
  static PosixFileSystem system;
  return system;
}
