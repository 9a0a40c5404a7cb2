#include "transfer/TransferFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "store/FilePath.h"
#include "store/LinksSave.h"

namespace {
constexpr int kTempAttempts = 100;

std::string ErrorText(std::string_view lead, const std::string& path, int error) {
  return std::string(lead) + path + ": " + std::strerror(error);
}

// Renames without replacing. File systems without RENAME_NOREPLACE get a
// test and a plain rename, which leaves a window no caller here needs closed.
int RenameKeeping(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  struct stat status {};
  if (::lstat(to.c_str(), &status) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}
}  // namespace

FileBytes ReadFileBytes(const std::string& path) {
  FileBytes result;
  auto unreadable = [&](int error) {
    result.status = FileBytes::Status::Unreadable;
    result.error = ErrorText("Could not read ", path, error);
    result.bytes = LargeBytes();
    return std::move(result);
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      result.error = ErrorText("Could not read ", path, errno);
      return result;
    }
    return unreadable(errno);
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat status {};
  if (::fstat(fd, &status) != 0) return unreadable(errno);
  if (S_ISDIR(status.st_mode)) return unreadable(EISDIR);
  if (!S_ISREG(status.st_mode)) return unreadable(EINVAL);

  // Room for what the file holds now and some more, should it grow while
  // it is read.
  result.bytes = LargeBytes(static_cast<size_t>(status.st_size) + 65536);
  LargeBytes& bytes = result.bytes;
  for (;;) {
    if (bytes.size() == bytes.capacity() && !bytes.grow(2 * bytes.capacity())) return unreadable(ENOMEM);
    const ssize_t got = ::read(fd, bytes.data() + bytes.size(), bytes.capacity() - bytes.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return unreadable(errno);
    }
    if (got == 0) break;
    bytes.setSize(bytes.size() + static_cast<size_t>(got));
  }
  result.status = FileBytes::Status::Read;
  return result;
}

AtomicFile::AtomicFile(std::string path, NonRegular nonRegular)
    : path_(std::move(path)), target_(path_), nonRegular_(nonRegular) {}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!tempPath_.empty() && !committed_) ::unlink(tempPath_.c_str());
}

bool AtomicFile::fail(int errorNumber, std::string reason) {
  errorNumber_ = errorNumber;
  reason_ = std::move(reason);
  return false;
}

std::string AtomicFile::error() const {
  return reason_.empty() ? ErrorText("", path_, errorNumber_) : path_ + ": " + reason_;
}

namespace {
constexpr std::string_view kNotRegular = "it is not a regular file, and only a regular file is replaced";
}

bool AtomicFile::openInto() {
  // O_NOCTTY: a terminal device must not become our controlling terminal.
  for (;;) {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ >= 0) break;
    if (errno != EINTR) return fail(errno);
  }
  struct stat status {};
  if (::fstat(fd_, &status) != 0) return fail(errno);
  // Swapped for something else since it was looked at.
  if (!S_ISFIFO(status.st_mode) && !S_ISCHR(status.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    return fail(EINVAL, std::string(kNotRegular));
  }
  into_ = true;
  return true;
}

bool AtomicFile::open() {
  struct stat status {};
  if (::lstat(path_.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path_.c_str(), resolved)) target_ = resolved;
  }
  if (::stat(target_.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    if (S_ISDIR(status.st_mode)) return fail(EISDIR);
    if (nonRegular_ == NonRegular::WriteInto && (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)))
      return openInto();
    return fail(EINVAL, std::string(kNotRegular));
  }
  // Beside the target, so that the rename stays within one file system.
  const std::string stem =
      FolderOf(target_) + "/." + NameOf(target_) + "." + std::to_string(::getpid()) + ".";
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    const std::string candidate = stem + std::to_string(attempt);
    fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      tempPath_ = candidate;
      // Nobody else knows the file yet: this never waits.
      (void)::flock(fd_, LOCK_EX);
      return true;
    }
    if (errno != EEXIST) return fail(errno);
  }
  return fail(EEXIST);
}

bool AtomicFile::write(std::string_view bytes) {
  if (fd_ < 0) return fail(errorNumber_ != 0 ? errorNumber_ : EBADF);
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    bytes.remove_prefix(static_cast<size_t>(written));
    written_ += written;
  }
  // A large file goes to the disk while the rest is still being made, so
  // that the sync at the end waits only for the last stretch. Best effort:
  // the sync reports any failure.
  constexpr off_t kHandOnStep = off_t{8} << 20;
  if (!into_ && written_ - handedOn_ >= kHandOnStep) {
    (void)::sync_file_range(fd_, handedOn_, written_ - handedOn_, SYNC_FILE_RANGE_WRITE);
    handedOn_ = written_;
  }
  return true;
}

bool AtomicFile::commit(Existing existing) {
  if (fd_ < 0) return fail(errorNumber_ != 0 ? errorNumber_ : EBADF);
  if (into_) {
    // A pipe or a device has nothing to sync or rename; a failed close may
    // still be the first word of a failed write.
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) return fail(errno);
    committed_ = true;
    return true;
  }
  struct stat old {};
  const bool hadOld = ::stat(target_.c_str(), &old) == 0;
  if (hadOld && S_ISDIR(old.st_mode)) return fail(EISDIR);
  // Something else was put there while the file was written.
  if (hadOld && existing == Existing::Replace && !S_ISREG(old.st_mode))
    return fail(EINVAL, std::string(kNotRegular));
  // Best effort, as for links.txt: a file system without Unix permissions
  // is no reason to refuse the file.
  if (mode_)
    (void)::fchmod(fd_, *mode_);
  else if (hadOld && existing == Existing::Replace)
    (void)::fchmod(fd_, old.st_mode & 07777);
  if (::fsync(fd_) != 0) return fail(errno);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) return fail(errno);
  if (existing == Existing::Keep) {
    if (const int error = RenameKeeping(tempPath_, target_); error != 0) return fail(error);
  } else if (::rename(tempPath_.c_str(), target_.c_str()) != 0) {
    return fail(errno);
  }
  committed_ = true;
  // The file is in place; without the folder sync it may not survive a
  // power cut, which the caller must hear about rather than trust it.
  if (const int error = SyncFolder(FolderOf(target_)); error != 0) return fail(error);
  return true;
}
