#include "store/LinksSave.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "store/FileHandle.h"
#include "store/FilePath.h"
#include "store/LinksSaveRecovery.h"

namespace {
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr size_t kWriteChunk = 1 << 20;
// Lines lying end to end over this many bytes are written as they lie.
constexpr size_t kDirectRun = 64 << 10;
constexpr int kMaxLinkHops = 40;
constexpr int kNameTries = 100;
constexpr std::string_view kNameChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kNameSuffix = 6;

std::string SaveErrorText(const std::string& path, std::string_view reason) {
  std::string text = "Could not save " + path + ": ";
  text += reason;
  return text;
}

// "." + name + "." + six letters or digits: how our temporary files are named.
std::string TempPrefix(const std::string& target) { return "." + NameOf(target) + "."; }

std::string RandomSuffix() {
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, kNameChars.size() - 1);
  std::string suffix(kNameSuffix, ' ');
  for (char& c : suffix) c = kNameChars[pick(random)];
  return suffix;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void LockFile(int fd) {
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

bool WriteAll(FileCalls& calls, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = calls.write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Where the run of lines from line i on that lie end to end in memory,
// each followed by a line feed, ends: the end of the last one of them. The
// lines of a file as read lie so, in the bytes read.
const char* EndOfRun(const LineList& lines, int& i) {
  std::string_view line = lines[i];
  const char* end = line.data() + line.size();
  // The pointers first: only the bytes between two lines are read.
  while (i + 1 < lines.count()) {
    const char* next = lines[i + 1].data();
    if (next != end + 1 || *end != '\n') break;
    line = lines[++i];
    end = line.data() + line.size();
  }
  return end;
}

bool WriteLines(FileCalls& calls, int fd, const LineList& lines, bool withBom, off_t* length) {
  std::string chunk;
  chunk.reserve(kWriteChunk + 4096);
  if (withBom) chunk += kBom;
  off_t total = 0;
  const auto flush = [&] {
    if (!WriteAll(calls, fd, chunk)) return false;
    total += static_cast<off_t>(chunk.size());
    chunk.clear();
    return true;
  };
  // Only a file read with CR line ends has lines whose end must be looked
  // up; any other is written with LF after every line.
  const LineStore* ends = lines.store().keepsLineEnds() ? &lines.store() : nullptr;
  for (int i = 0; i < lines.count(); ++i) {
    // Lines still where the file was read into are written from there as
    // they lie, a stretch at a time, rather than copied line by line.
    const char* start = lines[i].data();
    const char* end = EndOfRun(lines, i);
    if (static_cast<size_t>(end - start) >= kDirectRun) {
      if (!flush() || !WriteAll(calls, fd, std::string_view(start, static_cast<size_t>(end - start))))
        return false;
      total += end - start;
    } else {
      chunk.append(start, end);
    }
    if (ends)
      chunk += ends->lineEnd(lines.ids()[static_cast<size_t>(i)]);
    else
      chunk += '\n';
    if (chunk.size() >= kWriteChunk && !flush()) return false;
  }
  if (!flush()) return false;
  *length = total;
  return true;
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

bool InOurGroups(gid_t group) {
  if (group == ::getegid()) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  const int got = ::getgroups(count, groups.data());
  for (int i = 0; i < got; ++i)
    if (groups[static_cast<size_t>(i)] == group) return true;
  return false;
}

// Everything one save needs to know.
struct SaveJob {
  FileCalls& calls;
  const LineList& lines;
  bool withBom = false;
  const FileStamp* expected = nullptr;
  std::string target;
  bool hadOld = false;
  struct stat old {};
  const std::function<void(SaveReplaces)>* beforeReplace = nullptr;
};

void BeforeReplace(const SaveJob& job, SaveReplaces how) {
  if (job.beforeReplace && *job.beforeReplace) (*job.beforeReplace)(how);
}

// How one way of saving ended.
struct Attempt {
  enum class Outcome {
    Done,
    Changed,      // the file on disk is not the expected version
    Refused,      // the folder refuses new files or renames
    Unavailable,  // no unnamed file here: try a named one
    Failed,
  };
  Outcome outcome = Outcome::Failed;
  int error = 0;
  std::string detail;  // replaces strerror(error) when set
  FileStamp stamp;
};

Attempt Fail(Attempt::Outcome outcome, int error) { return Attempt{outcome, error, {}, {}}; }

bool Refusal(int error) { return error == EACCES || error == EPERM; }

bool ChangedOnDisk(const SaveJob& job) { return job.expected && StampOf(job.target) != *job.expected; }

// The temporary file of a save: locked from its creation, so that a start
// of another Tagvane never takes it for a leftover; its name, if it got
// one, removed again unless it was renamed into place.
class TempFile {
 public:
  ~TempFile() {
    if (!name.empty()) ::unlink(name.c_str());
  }
  FileHandle file;
  std::string name;
};

// Opens the temporary file beside the target: unnamed, or named and locked.
// Returns 0 or the errno of the failure.
int OpenTemp(const SaveJob& job, bool unnamed, TempFile* temp) {
  const std::string folder = FolderOf(job.target);
  if (unnamed) {
    const int fd = job.calls.openUnnamed(folder, 0600);
    if (fd < 0) return errno;
    temp->file.reset(fd);
    LockFile(fd);
    return 0;
  }
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    std::string name = folder + "/" + TempPrefix(job.target) + "XXXXXX";
    const int fd = job.calls.createNamed(name);
    if (fd < 0) return errno;
    FileHandle file(fd);
    LockFile(fd);
    // Between its creation and the lock, a start of another Tagvane may
    // have taken the file for a leftover and removed it: then make another.
    struct stat opened {
    }, named{};
    if (::fstat(fd, &opened) == 0 && ::lstat(name.c_str(), &named) == 0 && SameFile(opened, named)) {
      temp->file.reset(file.release());
      temp->name = std::move(name);
      return 0;
    }
  }
  return EEXIST;
}

// Gives the unnamed temporary file a free name beside the target.
int NameTemp(const SaveJob& job, TempFile* temp) {
  const std::string stem = FolderOf(job.target) + "/" + TempPrefix(job.target);
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    std::string name = stem + RandomSuffix();
    if (job.calls.linkUnnamed(temp->file.fd(), name) == 0) {
      temp->name = std::move(name);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

Attempt ReplaceWithTemp(const SaveJob& job, bool unnamed) {
  using Outcome = Attempt::Outcome;
  TempFile temp;
  if (const int error = OpenTemp(job, unnamed, &temp); error != 0)
    return Fail(Refusal(error) ? Outcome::Refused : unnamed ? Outcome::Unavailable : Outcome::Failed, error);
  const int fd = temp.file.fd();
  off_t length = 0;
  if (!WriteLines(job.calls, fd, job.lines, job.withBom, &length)) return Fail(Outcome::Failed, errno);
  // Owner first: a change of owner clears set-id bits that the mode restores.
  // Both are best effort: only a privileged user can give a file away, and
  // file systems without Unix permissions refuse a mode they cannot keep;
  // neither is a reason to refuse the save. Set before the sync, so that
  // they are as durable as the text.
  if (job.hadOld && (job.old.st_uid != ::geteuid() || job.old.st_gid != ::getegid()))
    (void)::fchown(fd, job.old.st_uid, job.old.st_gid);
  const mode_t mode = job.hadOld ? (job.old.st_mode & 07777) : (0666 & ~CurrentUmask());
  (void)::fchmod(fd, mode);
  if (job.calls.fsync(fd) != 0) return Fail(Outcome::Failed, errno);
  struct stat written {};
  if (::fstat(fd, &written) != 0) return Fail(Outcome::Failed, errno);

  // As late as can be: someone may have saved while this text was written.
  if (ChangedOnDisk(job)) return Fail(Outcome::Changed, 0);
  if (unnamed) {
    if (const int error = NameTemp(job, &temp); error != 0)
      return Fail(Refusal(error) ? Outcome::Refused : Outcome::Unavailable, error);
  }
  BeforeReplace(job, SaveReplaces::ByRename);
  if (job.calls.rename(temp.name, job.target) != 0)
    return Fail(Refusal(errno) ? Outcome::Refused : Outcome::Failed, errno);
  temp.name.clear();
  // A rename keeps the inode and its modification time: this is the stamp
  // links.txt now has.
  return Attempt{Outcome::Done, 0, {}, StampOfStatus(written)};
}

bool ReadWhole(int fd, std::string* bytes) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return false;
  bytes->assign(static_cast<size_t>(status.st_size), '\0');
  size_t filled = 0;
  while (filled < bytes->size()) {
    const ssize_t got =
        ::pread(fd, bytes->data() + filled, bytes->size() - filled, static_cast<off_t>(filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  bytes->resize(filled);
  return true;
}

// The recovery file of a rewrite in place (LinksSaveRecovery.h): the new
// text and the old, synced with its folder, in the first folder that takes
// it. Returns 0 and its path, or the errno of the last failure.
int WriteRecovery(const SaveJob& job, const struct stat& status, std::string_view old, std::string* path) {
  int error = ENOENT;
  bool beside = true;
  for (const std::string& folder : RecoveryFolders(job.target)) {
    // The backups folder is made as the backups make it; the data folder
    // as the window makes it, for its user alone.
    const mode_t folderMode = beside ? 0777 : 0700;
    beside = false;
    if (::mkdir(folder.c_str(), folderMode) != 0 && errno != EEXIST) {
      error = errno;
      continue;
    }
    const std::string name = folder + "/" + RecoveryName(job.target, status);
    FileHandle file(
        ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, status.st_mode & 0666));
    if (file.fd() < 0) {
      error = errno;
      continue;
    }
    // The sizes go into the header once the new text is written.
    std::string header = RecoveryHeader(job.target, 0, 0);
    off_t length = 0;
    bool written = WriteAll(job.calls, file.fd(), header) &&
                   WriteLines(job.calls, file.fd(), job.lines, job.withBom, &length) &&
                   WriteAll(job.calls, file.fd(), old);
    if (written) {
      header = RecoveryHeader(job.target, static_cast<std::uint64_t>(length), old.size());
      written = ::pwrite(file.fd(), header.data(), header.size(), 0) == static_cast<ssize_t>(header.size()) &&
                job.calls.fsync(file.fd()) == 0 && file.close() == 0;
    }
    if (written) {
      if (const int syncError = SyncFolder(folder); syncError == 0) {
        *path = name;
        return 0;
      } else {
        errno = syncError;
      }
    }
    error = errno;
    ::unlink(name.c_str());
  }
  return error;
}

// For a folder that refuses new files: the same inode, written over.
Attempt RewriteInPlace(const SaveJob& job) {
  using Outcome = Attempt::Outcome;
  FileHandle file(::open(job.target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (file.fd() < 0) return Fail(Outcome::Failed, errno);
  const int fd = file.fd();
  struct stat status {};
  if (::fstat(fd, &status) != 0) return Fail(Outcome::Failed, errno);
  if (!S_ISREG(status.st_mode)) return Fail(Outcome::Failed, EINVAL);
  if (job.expected && StampOfStatus(status) != *job.expected) return Fail(Outcome::Changed, 0);

  std::string old;
  try {
    if (!ReadWhole(fd, &old)) return Fail(Outcome::Failed, errno);
  } catch (const std::bad_alloc&) {
    return Fail(Outcome::Failed, ENOMEM);
  }
  BeforeReplace(job, SaveReplaces::InPlace);
  // Cut short by a kill, the rewrite is finished at the next start from
  // this copy; without one, the file is not written over.
  std::string recovery;
  if (const int error = WriteRecovery(job, status, old, &recovery); error != 0) {
    Attempt refused = Fail(Outcome::Failed, error);
    refused.detail =
        "its folder refuses new files, and no recovery copy, needed to write it over in place, could be "
        "kept in its backups folder or the data folder (";
    refused.detail += std::strerror(error);
    refused.detail += ")";
    return refused;
  }
  off_t length = 0;
  const bool written = ::lseek(fd, 0, SEEK_SET) == 0 &&
                       WriteLines(job.calls, fd, job.lines, job.withBom, &length) &&
                       ::ftruncate(fd, length) == 0 && job.calls.fsync(fd) == 0;
  if (!written) {
    Attempt failed = Fail(Outcome::Failed, errno);
    const bool restored = ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(job.calls, fd, old) &&
                          ::ftruncate(fd, static_cast<off_t>(old.size())) == 0 && job.calls.fsync(fd) == 0;
    if (!restored) {
      // The recovery file stays: the next start writes the new text.
      failed.detail = std::strerror(failed.error);
      failed.detail += "; writing the old text back failed too (";
      failed.detail += std::strerror(errno);
      failed.detail += "), so the file may be damaged until Tagvane starts again";
      return failed;
    }
    ::unlink(recovery.c_str());
    return failed;
  }
  ::unlink(recovery.c_str());
  if (::fstat(fd, &status) != 0) return Fail(Outcome::Failed, errno);
  return Attempt{Outcome::Done, 0, {}, StampOfStatus(status)};
}
}  // namespace

int SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  const int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return error == EINVAL ? 0 : error;
}

int FileCalls::openUnnamed(const std::string& folder, mode_t mode) {
  return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
}

int FileCalls::linkUnnamed(int fd, const std::string& path) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  // Without /proc, the descriptor itself (a right some kernels keep to
  // privileged programs).
  if (errno != ENOENT || ::access("/proc/self/fd", F_OK) == 0) return -1;
  return ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
}

int FileCalls::createNamed(std::string& pathTemplate) { return ::mkostemp(pathTemplate.data(), O_CLOEXEC); }

ssize_t FileCalls::write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }

int FileCalls::fsync(int fd) { return ::fsync(fd); }

int FileCalls::rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str());
}

FileCalls& SystemFileCalls() {
  static FileCalls calls;
  return calls;
}

bool PermitsWriting(mode_t mode, uid_t owner, gid_t group) {
  const uid_t me = ::geteuid();
  if (me == 0 || owner == me) return (mode & S_IWUSR) != 0;
  if (InOurGroups(group)) return (mode & S_IWGRP) != 0;
  return (mode & S_IWOTH) != 0;
}

std::string LinksTarget(const std::string& path) {
  std::string target;
  struct stat status {};
  bool exists = false;
  int error = 0;
  return ResolveTarget(path, &target, &status, &exists, &error) ? target : path;
}

SaveResult WriteLinksFile(const std::string& path, const LineList& lines, bool withBom,
                          const SaveOptions& options) {
  using Outcome = Attempt::Outcome;
  SaveJob job{options.calls ? *options.calls : SystemFileCalls(),
              lines,
              withBom,
              options.expected,
              {},
              false,
              {},
              &options.beforeReplace};
  auto result = [&](SaveResult::Status status, std::string_view reason) {
    SaveResult saved;
    saved.status = status;
    saved.error = SaveErrorText(path, reason);
    return saved;
  };
  auto failed = [&](int error) { return result(SaveResult::Status::Failed, std::strerror(error)); };

  int error = 0;
  if (!ResolveTarget(path, &job.target, &job.old, &job.hadOld, &error)) return failed(error);
  if (job.hadOld && S_ISDIR(job.old.st_mode)) return failed(EISDIR);
  // A rename would replace the file whatever its mode says: ask first.
  // Beyond the bits, an access list may deny us as well.
  if (job.hadOld && (!PermitsWriting(job.old.st_mode, job.old.st_uid, job.old.st_gid) ||
                     (::geteuid() != 0 && ::faccessat(AT_FDCWD, job.target.c_str(), W_OK, AT_EACCESS) != 0 &&
                      errno == EACCES)))
    return result(SaveResult::Status::ReadOnly, "the file is read-only");
  const FileStamp onDisk = job.hadOld ? StampOfStatus(job.old) : FileStamp{};
  const std::string_view changed = "the file was changed by another program since Tagvane read it";
  if (job.expected && onDisk != *job.expected) return result(SaveResult::Status::ChangedOnDisk, changed);

  Attempt attempt = ReplaceWithTemp(job, true);
  if (attempt.outcome == Outcome::Unavailable || attempt.outcome == Outcome::Refused)
    attempt = ReplaceWithTemp(job, false);
  bool inPlace = false;
  if (attempt.outcome == Outcome::Refused && job.hadOld) {
    attempt = RewriteInPlace(job);
    inPlace = true;
  }
  switch (attempt.outcome) {
    case Outcome::Done:
      break;
    case Outcome::Changed:
      return result(SaveResult::Status::ChangedOnDisk, changed);
    default:
      return attempt.detail.empty() ? failed(attempt.error)
                                    : result(SaveResult::Status::Failed, attempt.detail);
  }
  // The new text is in place; a failed folder sync means it may not survive
  // a power cut, which the caller must hear about rather than trust it.
  if (!inPlace) {
    if (const int syncError = SyncFolder(FolderOf(job.target)); syncError != 0) return failed(syncError);
  }
  SaveResult saved;
  saved.status = SaveResult::Status::Saved;
  saved.stamp = attempt.stamp;
  saved.inPlace = inPlace;
  return saved;
}

namespace {
bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether `entry` is a temporary file of ours for a target that `isTarget`
// accepts; `pid` receives the process named in it, 0 when none is.
bool IsOurTemp(std::string_view entry, const std::function<bool(std::string_view)>& isTarget, pid_t* pid) {
  if (!entry.starts_with('.')) return false;
  entry.remove_prefix(1);
  *pid = 0;
  // ".<name>.XXXXXX"
  if (entry.size() > kNameSuffix + 1 && entry[entry.size() - kNameSuffix - 1] == '.') {
    const std::string_view suffix = entry.substr(entry.size() - kNameSuffix);
    if (suffix.find_first_not_of(kNameChars) == std::string_view::npos &&
        isTarget(entry.substr(0, entry.size() - kNameSuffix - 1)))
      return true;
  }
  // ".<name>.<pid>.<n>"
  const size_t last = entry.rfind('.');
  if (last == std::string_view::npos || last == 0 || !AllDigits(entry.substr(last + 1))) return false;
  const size_t before = entry.rfind('.', last - 1);
  if (before == std::string_view::npos || before == 0) return false;
  const std::string_view number = entry.substr(before + 1, last - before - 1);
  if (!AllDigits(number) || number.size() > 9 || !isTarget(entry.substr(0, before))) return false;
  *pid = static_cast<pid_t>(std::strtol(std::string(number).c_str(), nullptr, 10));
  return *pid > 0;
}

bool ProcessGone(pid_t pid) { return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH; }
}  // namespace

int RemoveDeadTempFiles(const std::string& path) {
  const std::string target = LinksTarget(path);
  const std::string name = NameOf(target);
  return RemoveDeadTempFiles(FolderOf(target),
                             [&name](std::string_view candidate) { return candidate == name; });
}

int RemoveDeadTempFiles(const std::string& folderPath,
                        const std::function<bool(std::string_view)>& isTarget) {
  DIR* dir = ::opendir(folderPath.c_str());
  if (!dir) return 0;
  // Names first: removing entries while the folder is read may skip some.
  struct Candidate {
    std::string name;
    pid_t pid;
  };
  std::vector<Candidate> names;
  while (const dirent* entry = ::readdir(dir)) {
    pid_t pid = 0;
    if (IsOurTemp(entry->d_name, isTarget, &pid)) names.push_back({entry->d_name, pid});
  }
  const int folder = ::dirfd(dir);
  int removed = 0;
  for (const Candidate& candidate : names) {
    const std::string& name = candidate.name;
    // A process that still runs may still be writing, even one of an
    // older Tagvane that did not lock its file.
    if (candidate.pid != 0 && !ProcessGone(candidate.pid)) continue;
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::openat(folder, name.c_str(), O_RDONLY | flags);
    if (fd < 0 && errno == EACCES) fd = ::openat(folder, name.c_str(), O_WRONLY | flags);
    FileHandle file(fd);
    struct stat opened {
    }, named{};
    if (fd < 0 || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) continue;
    // A save that is still running holds its lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) continue;
    if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(opened, named))
      continue;
    if (::unlinkat(folder, name.c_str(), 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}
