#include "store/LinksSaveRecovery.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "store/FileHandle.h"
#include "store/FilePath.h"
#include "store/LinksFileLock.h"
#include "store/LinksSave.h"

namespace {
constexpr std::string_view kMagic = "TAGVANE-RECOVERY 1 ";
constexpr size_t kNumberDigits = 20;
// The magic, three numbers each followed by a space or the line feed.
constexpr size_t kHeaderLine = kMagic.size() + 3 * (kNumberDigits + 1);

std::string RecoveryPrefix(const std::string& target) { return "." + NameOf(target) + ".recovery-"; }

// The path a recovery file records: absolute, so that a start from another
// folder (a relative --links) knows it as the same.
std::string Absolute(const std::string& path) {
  if (path.starts_with('/')) return path;
  char folder[4096];
  if (!::getcwd(folder, sizeof folder)) return path;
  return std::string(folder) + "/" + path;
}

bool ReadNumber(std::string_view text, std::uint64_t* number) {
  if (text.size() != kNumberDigits) return false;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  *number = value;
  return true;
}

// A file mapped for reading; empty when it is empty or cannot be mapped.
class Mapped {
 public:
  Mapped(int fd, size_t size) : size_(size) {
    if (size == 0) return;
    void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (at != MAP_FAILED) data_ = static_cast<const char*>(at);
  }
  ~Mapped() {
    if (data_) ::munmap(const_cast<char*>(data_), size_);
  }
  Mapped(const Mapped&) = delete;
  Mapped& operator=(const Mapped&) = delete;
  bool ok() const { return size_ == 0 || data_; }
  std::string_view bytes() const { return data_ ? std::string_view(data_, size_) : std::string_view(); }

 private:
  const char* data_ = nullptr;
  size_t size_;
};

// A recovery file read: its texts, views of the mapping.
struct Recovery {
  std::string path;  // the links file it was written for
  std::string_view now;
  std::string_view old;
};

// False when the file is not whole: a kill while it was written, before
// links.txt was touched.
bool ParseRecovery(std::string_view bytes, Recovery* recovery) {
  if (bytes.size() < kHeaderLine || !bytes.starts_with(kMagic) || bytes[kHeaderLine - 1] != '\n')
    return false;
  std::uint64_t sizes[3] = {};
  for (size_t i = 0; i < 3; ++i)
    if (!ReadNumber(bytes.substr(kMagic.size() + i * (kNumberDigits + 1), kNumberDigits), &sizes[i]))
      return false;
  const std::uint64_t rest = bytes.size() - kHeaderLine;
  if (sizes[2] >= rest || sizes[0] > rest || sizes[1] > rest || sizes[2] + 1 + sizes[0] + sizes[1] != rest)
    return false;
  bytes.remove_prefix(kHeaderLine);
  recovery->path.assign(bytes.substr(0, sizes[2]));
  if (bytes[sizes[2]] != '\n') return false;
  bytes.remove_prefix(sizes[2] + 1);
  recovery->now = bytes.substr(0, sizes[0]);
  recovery->old = bytes.substr(sizes[0]);
  return true;
}

bool WriteAllAt(int fd, std::string_view bytes) {
  off_t at = 0;
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), at);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
    at += written;
  }
  return true;
}

std::string ErrorText(const std::string& path, int error) {
  return "Could not finish the interrupted save of " + path + ": " + std::strerror(error);
}

// Settles the recovery file `recoveryPath` of `target`, whose current status
// is `status`. Returns whether a rewrite was finished; the recovery file is
// gone afterwards unless `error` is set.
bool Settle(const std::string& recoveryPath, const std::string& target, RecoveryResult* result) {
  FileHandle file(::open(recoveryPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat status {};
  if (file.fd() < 0 || ::fstat(file.fd(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  const Mapped mapped(file.fd(), static_cast<size_t>(status.st_size));
  Recovery recovery;
  if (!mapped.ok()) return false;
  bool finished = false;
  // Its name holds the device and inode of links.txt: that is the file it
  // was written for, whatever path it was reached by.
  if (ParseRecovery(mapped.bytes(), &recovery)) {
    FileHandle links(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat linksStatus {};
    if (links.fd() < 0 || ::fstat(links.fd(), &linksStatus) != 0) {
      result->error = ErrorText(target, errno);
      return false;
    }
    bool cutShort = false;
    {
      const Mapped current(links.fd(), static_cast<size_t>(linksStatus.st_size));
      if (!current.ok()) {
        result->error = ErrorText(target, errno);
        return false;
      }
      cutShort =
          current.bytes() != recovery.now && CutShortRewrite(current.bytes(), recovery.now, recovery.old);
    }
    if (cutShort) {
      if (!WriteAllAt(links.fd(), recovery.now) ||
          ::ftruncate(links.fd(), static_cast<off_t>(recovery.now.size())) != 0 || ::fsync(links.fd()) != 0) {
        result->error = ErrorText(target, errno);
        return false;
      }
      finished = true;
    }
  }
  if (::unlink(recoveryPath.c_str()) == 0 && !finished) ++result->dropped;
  return finished;
}

// A recovery file for another version of `target` (the file was replaced or
// removed since): stale once it is sure to be that file's.
void DropIfFor(const std::string& recoveryPath, const std::string& relativeTarget, RecoveryResult* result) {
  const std::string target = Absolute(relativeTarget);
  FileHandle file(::open(recoveryPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat status {};
  if (file.fd() < 0 || ::fstat(file.fd(), &status) != 0 || !S_ISREG(status.st_mode)) return;
  char head[kHeaderLine];
  const ssize_t got = ::pread(file.fd(), head, sizeof head, 0);
  std::uint64_t pathBytes = 0;
  if (got != static_cast<ssize_t>(sizeof head) ||
      !ReadNumber(std::string_view(head + kMagic.size() + 2 * (kNumberDigits + 1), kNumberDigits),
                  &pathBytes) ||
      pathBytes != target.size())
    return;
  std::string path(target.size(), '\0');
  if (::pread(file.fd(), path.data(), path.size(), static_cast<off_t>(kHeaderLine)) !=
          static_cast<ssize_t>(path.size()) ||
      path != target)
    return;
  if (::unlink(recoveryPath.c_str()) == 0) ++result->dropped;
}

}  // namespace

std::vector<std::string> RecoveryFolders(const std::string& target) {
  std::vector<std::string> folders;
  const std::string beside = FolderOf(target);
  folders.push_back((beside == "/" ? beside : beside + "/") + "backups");
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (xdg && xdg[0] == '/')
    folders.push_back(std::string(xdg) + "/tagvane");
  else if (home && home[0] == '/')
    folders.push_back(std::string(home) + "/.local/share/tagvane");
  return folders;
}

std::string RecoveryName(const std::string& target, const struct stat& status) {
  return RecoveryPrefix(target) + std::to_string(static_cast<std::uint64_t>(status.st_dev)) + "-" +
         std::to_string(static_cast<std::uint64_t>(status.st_ino));
}

std::string RecoveryHeader(const std::string& relativeTarget, std::uint64_t newBytes,
                           std::uint64_t oldBytes) {
  const std::string target = Absolute(relativeTarget);
  char numbers[3 * (kNumberDigits + 1) + 1];
  std::snprintf(numbers, sizeof numbers, "%020" PRIu64 " %020" PRIu64 " %020" PRIu64 "\n", newBytes, oldBytes,
                static_cast<std::uint64_t>(target.size()));
  return std::string(kMagic) + numbers + target + "\n";
}

bool CutShortRewrite(std::string_view file, std::string_view now, std::string_view old) {
  // Cut short after k bytes, the file is now[0, k) followed by old[k, ...),
  // or now[0, k) alone once k is past the old text's end.
  size_t prefix = 0;
  const size_t most = std::min(file.size(), now.size());
  while (prefix < most && file[prefix] == now[prefix]) ++prefix;
  if (file.size() > old.size()) return prefix == file.size();
  if (file.size() != old.size()) return false;
  size_t tail = file.size();
  while (tail > 0 && file[tail - 1] == old[tail - 1]) --tail;
  return tail <= prefix;
}

RecoveryResult FinishInterruptedSaves(const std::string& linksPath, int waitMs) {
  RecoveryResult result;
  const std::string target = LinksTarget(linksPath);
  const std::string prefix = RecoveryPrefix(target);
  // The cheap look first: no recovery file at all is the rule.
  std::vector<std::string> found;
  for (const std::string& folder : RecoveryFolders(target)) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) continue;
    while (const dirent* entry = ::readdir(dir))
      if (std::string_view(entry->d_name).starts_with(prefix)) found.push_back(folder + "/" + entry->d_name);
    ::closedir(dir);
  }
  if (found.empty()) return result;

  // A writer at work holds the lock: its recovery file is no leftover.
  const LinksFileLock lock = LinksFileLock::Take(linksPath, waitMs);
  if (lock.timedOut()) return result;
  struct stat status {};
  const bool exists = ::stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode);
  const std::string current = exists ? RecoveryName(target, status) : std::string();
  for (const std::string& path : found) {
    if (exists && NameOf(path) == current) {
      if (Settle(path, target, &result)) ++result.finished;
    } else {
      DropIfFor(path, target, &result);
    }
  }
  return result;
}
