#include "store/LinksFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr size_t kWriteChunk = 1 << 20;
constexpr int kMaxLinkHops = 40;

std::string ErrorText(std::string_view what, const std::string& path, int error) {
  std::string text(what);
  text += ' ';
  text += path;
  text += ": ";
  text += std::strerror(error);
  return text;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int fd() const { return fd_; }
  // Returns close()'s result: a failed close can be the first report of a
  // failed write on some file systems.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// The temporary file of a save: removed unless it was renamed into place.
class TempFile : public FileHandle {
 public:
  TempFile(std::string path, int fd) : FileHandle(fd), path_(std::move(path)) {}
  ~TempFile() {
    if (!renamed_) ::unlink(path_.c_str());
  }
  void markRenamed() { renamed_ = true; }

 private:
  std::string path_;
  bool renamed_ = false;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool WriteLines(int fd, const LineList& lines, bool withBom) {
  std::string chunk;
  chunk.reserve(kWriteChunk + 4096);
  if (withBom) chunk += kBom;
  for (int i = 0; i < lines.count(); ++i) {
    chunk += lines[i];
    chunk += '\n';
    if (chunk.size() >= kWriteChunk) {
      if (!WriteAll(fd, chunk)) return false;
      chunk.clear();
    }
  }
  return WriteAll(fd, chunk);
}

// The file a save replaces: `path` itself or, when it is a symbolic link,
// the end of its chain of links, which may not exist yet. `old` receives
// the existing file's status, if there is one.
bool ResolveTarget(const std::string& path, std::string* target, struct stat* old, bool* exists, int* error) {
  *target = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    if (::lstat(target->c_str(), old) != 0) {
      *exists = false;
      if (errno == ENOENT) return true;
      *error = errno;
      return false;
    }
    *exists = true;
    if (!S_ISLNK(old->st_mode)) return true;
    std::string link(static_cast<size_t>(old->st_size) + 256, '\0');
    const ssize_t length = ::readlink(target->c_str(), link.data(), link.size());
    if (length < 0) {
      *error = errno;
      return false;
    }
    link.resize(static_cast<size_t>(length));
    if (link.starts_with('/')) {
      *target = link;
    } else {
      const std::string folder = FolderOf(*target);
      *target = (folder == "/" ? folder : folder + "/") + link;
    }
  }
  *error = ELOOP;
  return false;
}

// Read from /proc rather than by setting and restoring umask(), which
// would race with any other thread creating a file meanwhile.
mode_t CurrentUmask() {
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
      if (std::strncmp(line, "Umask:", 6) == 0) {
        std::fclose(status);
        return static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
      }
    }
    std::fclose(status);
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// Makes the rename itself durable. A folder that cannot be opened for
// reading, or a file system without folder sync, leaves that to the system.
int SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  const int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return error == EINVAL ? 0 : error;
}
}  // namespace

std::vector<std::string> SplitFileLines(std::string_view bytes, bool* hadBom) {
  const bool bom = bytes.starts_with(kBom);
  if (hadBom) *hadBom = bom;
  if (bom) bytes.remove_prefix(kBom.size());
  std::vector<std::string> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c != '\n' && c != '\r') {
      ++i;
      continue;
    }
    lines.emplace_back(bytes.substr(start, i - start));
    i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  return lines;
}

LinksReadResult ReadLinksFile(const std::string& path) {
  LinksReadResult result;
  auto unreadable = [&](int error) {
    result.status = LinksReadResult::Status::Unreadable;
    result.error = ErrorText("Could not read", path, error);
    return result;
  };
  // Non-blocking so that a FIFO of that name cannot hang the start.
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.fd() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return result;
    return unreadable(errno);
  }
  struct stat status {};
  if (::fstat(file.fd(), &status) != 0) return unreadable(errno);
  if (S_ISDIR(status.st_mode)) return unreadable(EISDIR);
  if (!S_ISREG(status.st_mode)) return unreadable(EINVAL);

  // Room for the whole file and then some, so that the read which reports
  // the end needs no second buffer.
  std::string bytes(static_cast<size_t>(status.st_size) + 65536, '\0');
  size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t got = ::read(file.fd(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return unreadable(errno);
    }
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  bytes.resize(filled);
  result.lines = SplitFileLines(bytes, &result.hadBom);
  result.status = LinksReadResult::Status::Loaded;
  return result;
}

SaveResult WriteLinksFile(const std::string& path, const LineList& lines, bool withBom) {
  auto failed = [&](int error) { return SaveResult{false, ErrorText("Could not save", path, error)}; };

  std::string target;
  struct stat old {};
  bool hadOld = false;
  int error = 0;
  if (!ResolveTarget(path, &target, &old, &hadOld, &error)) return failed(error);
  if (hadOld && S_ISDIR(old.st_mode)) return failed(EISDIR);

  // Beside the target, so that the rename stays within one file system.
  std::string tempPath = FolderOf(target) + "/." + NameOf(target) + ".XXXXXX";
  const int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
  if (fd < 0) return failed(errno);
  TempFile temp(tempPath, fd);

  if (!WriteLines(temp.fd(), lines, withBom)) return failed(errno);
  // Owner first: a change of owner clears set-id bits that the mode restores.
  // Both are best effort: only a privileged user can give a file away, and
  // file systems without Unix permissions refuse a mode they cannot keep;
  // neither is a reason to refuse the save. Set before the sync, so that
  // they are as durable as the text.
  if (hadOld && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
    (void)::fchown(temp.fd(), old.st_uid, old.st_gid);
  const mode_t mode = hadOld ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
  (void)::fchmod(temp.fd(), mode);
  if (::fsync(temp.fd()) != 0) return failed(errno);
  if (temp.close() != 0) return failed(errno);
  if (::rename(tempPath.c_str(), target.c_str()) != 0) return failed(errno);
  temp.markRenamed();

  // The new text is in place; a failed folder sync means it may not survive
  // a power cut, which the caller must hear about rather than trust it.
  if (const int syncError = SyncFolder(FolderOf(target)); syncError != 0) return failed(syncError);
  return SaveResult{true, {}};
}
