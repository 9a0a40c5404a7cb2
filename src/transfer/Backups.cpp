#include "transfer/Backups.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "store/LinksSave.h"
#include "transfer/TransferFiles.h"

namespace {
constexpr std::string_view kPrefix = "links-";
constexpr std::string_view kSuffix = ".txt";
constexpr size_t kCopyChunk = 1 << 20;

std::string LocalTimeText(std::time_t t, const char* format) {
  std::tm local{};
  localtime_r(&t, &local);
  char text[64];
  const size_t length = std::strftime(text, sizeof text, format, &local);
  return std::string(text, length);
}

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "YYYY-MM-DD" or "YYYY-MM-DD-HHMMSS": a daily backup's key is a prefix of
// the keys of that day's import backups, so it sorts before them.
std::string_view SortKey(std::string_view name) {
  return name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
}

std::string ErrorText(std::string_view lead, const std::string& path, int error) {
  return std::string(lead) + path + ": " + std::strerror(error);
}

// Entry names of `folder`; none when it does not exist.
bool ListNames(const std::string& folder, std::vector<std::string>* names, std::string* error) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    if (errno == ENOENT) return true;
    *error = ErrorText("Could not list ", folder, errno);
    return false;
  }
  while (const dirent* entry = ::readdir(dir)) names->emplace_back(entry->d_name);
  ::closedir(dir);
  return true;
}

BackupResult Failed(std::string error) {
  BackupResult result;
  result.ok = false;
  result.error = std::move(error);
  return result;
}

// "backups" in the folder of `linksPath`.
std::string BackupFolderOf(const std::string& linksPath) {
  const size_t slash = linksPath.rfind('/');
  return (slash == std::string::npos ? std::string() : linksPath.substr(0, slash + 1)) + "backups";
}

BackupResult BackUpAndRotate(const std::string& linksPath, const std::string& name, BackupBy by) {
  struct stat status {};
  if (::stat(linksPath.c_str(), &status) != 0 && errno == ENOENT) return {};
  const std::string folder = BackupFolderOf(linksPath);
  if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
    return Failed(ErrorText("Could not make the backup folder ", folder, errno));
  const std::string path = folder + "/" + name;
  BackupResult result = by == BackupBy::Link ? LinkBackup(linksPath, path) : CopyBackup(linksPath, path);
  if (!result.ok || result.made.empty()) return result;
  BackupResult rotation = RemoveOldBackups(folder);
  result.removed = std::move(rotation.removed);
  if (!rotation.ok) {
    result.ok = false;
    result.error = std::move(rotation.error);
  }
  return result;
}
}  // namespace

std::string DailyBackupName(std::time_t now) { return LocalTimeText(now, "links-%Y-%m-%d.txt"); }

std::string ImportBackupName(std::time_t now) { return LocalTimeText(now, "links-%Y-%m-%d-%H%M%S.txt"); }

bool IsBackupName(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
  const std::string_view key = SortKey(name);
  if (key.size() != 10 && key.size() != 17) return false;
  if (key[4] != '-' || key[7] != '-' || (key.size() == 17 && key[10] != '-')) return false;
  return AllDigits(key.substr(0, 4)) && AllDigits(key.substr(5, 2)) && AllDigits(key.substr(8, 2)) &&
         (key.size() == 10 || AllDigits(key.substr(11)));
}

bool NeedsDailyBackup(std::time_t now, const std::vector<std::string>& names) {
  return std::find(names.begin(), names.end(), DailyBackupName(now)) == names.end();
}

std::vector<std::string> BackupsToRemove(const std::vector<std::string>& names, int keep) {
  std::vector<std::string> backups;
  for (const std::string& name : names)
    if (IsBackupName(name)) backups.push_back(name);
  std::sort(backups.begin(), backups.end(),
            [](const std::string& a, const std::string& b) { return SortKey(a) > SortKey(b); });
  const size_t kept = static_cast<size_t>(std::max(keep, 0));
  if (backups.size() <= kept) return {};
  return std::vector<std::string>(backups.begin() + static_cast<std::ptrdiff_t>(kept), backups.end());
}

BackupResult CopyBackup(const std::string& linksPath, const std::string& backupPath) {
  const std::string lead = "Could not back up " + linksPath + " to ";
  const int source = ::open(linksPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (source < 0) {
    if (errno == ENOENT) return {};
    return Failed(ErrorText("Could not back up ", linksPath, errno));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{source};
  struct stat status {};
  if (::fstat(source, &status) != 0) return Failed(ErrorText("Could not back up ", linksPath, errno));
  if (!S_ISREG(status.st_mode))
    return Failed(ErrorText("Could not back up ", linksPath, S_ISDIR(status.st_mode) ? EISDIR : EINVAL));

  AtomicFile copy(backupPath);
  if (!copy.open()) return Failed(lead + copy.error());
  copy.setMode(status.st_mode & 07777);
  std::string buffer(kCopyChunk, '\0');
  for (;;) {
    const ssize_t got = ::read(source, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return Failed(ErrorText("Could not back up ", linksPath, errno));
    }
    if (got == 0) break;
    if (!copy.write(std::string_view(buffer.data(), static_cast<size_t>(got))))
      return Failed(lead + copy.error());
  }
  if (!copy.commit(AtomicFile::Existing::Keep)) {
    if (copy.alreadyExists()) return {};
    return Failed(lead + copy.error());
  }
  BackupResult result;
  result.made = backupPath.substr(backupPath.rfind('/') + 1);
  return result;
}

BackupResult LinkBackup(const std::string& linksPath, const std::string& backupPath) {
  if (::linkat(AT_FDCWD, linksPath.c_str(), AT_FDCWD, backupPath.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    if (errno == EEXIST) return {};
    return CopyBackup(linksPath, backupPath);
  }
  const size_t slash = backupPath.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : backupPath.substr(0, slash);
  BackupResult result;
  result.made = backupPath.substr(slash + 1);
  if (const int error = SyncFolder(folder); error != 0) {
    result.ok = false;
    result.error = ErrorText("Could not back up " + linksPath + " to ", backupPath, error);
  }
  return result;
}

BackupResult RemoveOldBackups(const std::string& folder, int keep) {
  std::vector<std::string> names;
  std::string error;
  if (!ListNames(folder, &names, &error)) return Failed(error);
  BackupResult result;
  for (std::string& name : BackupsToRemove(names, keep)) {
    const std::string path = folder + "/" + name;
    if (::unlink(path.c_str()) != 0) {
      if (!result.error.empty()) result.error += "; ";
      result.error += ErrorText("Could not remove the old backup ", path, errno);
      result.ok = false;
      continue;
    }
    result.removed.push_back(std::move(name));
  }
  return result;
}

BackupResult MakeDailyBackup(const std::string& programDir, std::time_t now) {
  return MakeDailyBackupOf(programDir + "links.txt", now);
}

BackupResult MakeImportBackup(const std::string& programDir, std::time_t now) {
  return MakeImportBackupOf(programDir + "links.txt", now);
}

BackupResult MakeDailyBackupOf(const std::string& linksPath, std::time_t now) {
  std::vector<std::string> names;
  std::string error;
  if (!ListNames(BackupFolderOf(linksPath), &names, &error)) return Failed(error);
  if (!NeedsDailyBackup(now, names)) return {};
  return BackUpAndRotate(linksPath, DailyBackupName(now), BackupBy::Copy);
}

BackupResult MakeImportBackupOf(const std::string& linksPath, std::time_t now, BackupBy by) {
  return BackUpAndRotate(linksPath, ImportBackupName(now), by);
}
