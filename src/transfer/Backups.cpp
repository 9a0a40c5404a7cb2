/*
 * Makes, names and rotates the backups of a links file. The daily and import entry points each
 * pass a name maker to BackUpAndRotate, which prepares the folder, tries names until one is free,
 * and then removes what exceeds the number kept. Age is read from the names alone, not from file
 * times, so the naming, IsBackupName and Newer must agree. ReplacedFileBackup carries state
 * between calls, because a backup linked for a rename has to become a separate copy if the file is
 * then written in place.
 */
#include "transfer/Backups.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

#include "store/FilePath.h"
#include "store/LinksSave.h"
#include "transfer/TransferFiles.h"

namespace {
constexpr std::string_view kPrefix = "links-";
constexpr std::string_view kSuffix = ".txt";
constexpr size_t kCopyChunk = 1 << 20;
// Imports within one second: more than this many would be no import of a
// person's.
constexpr int kSameSecondNames = 1000;

// The longest name made here, with date and time, has 27 characters, well inside the buffer;
// strftime returns 0 for a text that does not fit, which would give an empty string.
std::string LocalTimeText(std::time_t t, const char* format) {
  std::tm local{};
  localtime_r(&t, &local);
  char text[64];
  const size_t length = std::strftime(text, sizeof text, format, &local);
  return std::string(text, length);
}

// True for an empty text as well, so IsBackupName tests the number for emptiness itself.
bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "YYYY-MM-DD", "YYYY-MM-DD-HHMMSS" or "YYYY-MM-DD-HHMMSS-N": a daily
// backup's key is a prefix of the keys of that day's import backups, so it
// sorts before them.
std::string_view SortKey(std::string_view name) {
  // The name must hold both prefix and suffix, or the subtraction wraps. "links-2024-03-05.txt"
  // has 20 characters: 20 - 6 - 4 leaves the 10 of the date.
  return name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
}

constexpr size_t kDayKey = 10;
constexpr size_t kTimeKey = 17;

// The number after the time: 1 when there is none.
long SameSecondNumber(std::string_view key) {
  // A key of 17 characters has no number. With "-2" it has 19, and the digits start at index 18,
  // after the dash.
  if (key.size() <= kTimeKey + 1) return 1;
  return std::strtol(std::string(key.substr(kTimeKey + 1)).c_str(), nullptr, 10);
}

// Sort order with the newest first. Dates and times have fixed width, so comparing them as text is
// enough; the number is compared as a number, since "10" would come before "2" as text.
bool Newer(const std::string& a, const std::string& b) {
  const std::string_view keyA = SortKey(a);
  const std::string_view keyB = SortKey(b);
  const std::string_view timeA = keyA.substr(0, kTimeKey);
  const std::string_view timeB = keyB.substr(0, kTimeKey);
  if (timeA != timeB) return timeA > timeB;
  return SameSecondNumber(keyA) > SameSecondNumber(keyB);
}

std::string ErrorText(std::string_view lead, const std::string& path, int error) {
  return std::string(lead) + path + ": " + std::strerror(error);
}

// Entry names of `folder`; none when it does not exist.
bool ListNames(const std::string& folder, std::vector<std::string>* names, std::string* error) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    // A folder not made yet is an empty list, not an error, so the first daily backup goes ahead.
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
  return std::string(FolderPart(linksPath)) + "backups";
}

// Done also covers a missing links.txt; `made` then stays empty, which is how BackUpAndRotate
// tells that nothing was written.
enum class Made { Done, Taken, Failed };

// Copies links.txt to `backupPath`; an existing file of that name is Taken
// and kept, unless `existing` says to replace it.
Made CopyInto(const std::string& linksPath, const std::string& backupPath, AtomicFile::Existing existing,
              BackupResult* result) {
  const std::string lead = "Could not back up " + linksPath + " to ";
  const auto failed = [&](std::string error) {
    *result = Failed(std::move(error));
    return Made::Failed;
  };
  // Without O_NONBLOCK, opening a FIFO of that name would wait for a writer; the regular-file test
  // below then refuses it.
  const int source = ::open(linksPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (source < 0) {
    if (errno == ENOENT) return Made::Done;
    return failed(ErrorText("Could not back up ", linksPath, errno));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{source};
  struct stat status {};
  // Asked of the open descriptor, not the path, so type and permissions belong to the very file
  // being read even if the name is replaced meanwhile.
  if (::fstat(source, &status) != 0) return failed(ErrorText("Could not back up ", linksPath, errno));
  if (!S_ISREG(status.st_mode))
    return failed(ErrorText("Could not back up ", linksPath, S_ISDIR(status.st_mode) ? EISDIR : EINVAL));

  AtomicFile copy(backupPath);
  if (!copy.open()) return failed(lead + copy.error());
  // The mask drops the file type and keeps the permission bits, set before any content is written.
  copy.setMode(status.st_mode & 07777);
  std::string buffer(kCopyChunk, '\0');
  for (;;) {
    const ssize_t got = ::read(source, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return failed(ErrorText("Could not back up ", linksPath, errno));
    }
    if (got == 0) break;
    if (!copy.write(std::string_view(buffer.data(), static_cast<size_t>(got))))
      return failed(lead + copy.error());
  }
  if (!copy.commit(existing)) {
    // The name was in use: not an error, so that an import can go on to the next number.
    if (copy.alreadyExists()) return Made::Taken;
    return failed(lead + copy.error());
  }
  result->made = NameOf(backupPath);
  return Made::Done;
}

Made LinkInto(const std::string& linksPath, const std::string& backupPath, BackupResult* result) {
  // AT_SYMLINK_FOLLOW links the file behind a symbolic link; without it the backup would be a
  // second name for the link itself. Any failure but a taken name falls back to copying.
  if (::linkat(AT_FDCWD, linksPath.c_str(), AT_FDCWD, backupPath.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    if (errno == EEXIST) return Made::Taken;
    return CopyInto(linksPath, backupPath, AtomicFile::Existing::Keep, result);
  }
  const std::string folder = FolderOf(backupPath);
  result->made = NameOf(backupPath);
  // The new name is an entry in the folder, so the folder is what must be synced. If that fails,
  // `made` stays set beside the error, because the link does exist.
  if (const int error = SyncFolder(folder); error != 0) {
    result->ok = false;
    result->error = ErrorText("Could not back up " + linksPath + " to ", backupPath, error);
  }
  return Made::Done;
}

// Backups whose writing was killed: our temporary files beside them.
void RemoveDeadBackupTemps(const std::string& folder) {
  RemoveDeadTempFiles(folder, [](std::string_view name) { return IsBackupName(name); });
}

// Makes the backup under the first of `names(1)`, `names(2)`, ... that is
// free (only `names(1)` when `numbered` is false), then rotates.
BackupResult BackUpAndRotate(const std::string& linksPath, const std::function<std::string(int)>& names,
                             bool numbered, BackupBy by) {
  struct stat status {};
  // Tested before mkdir, so that no backups folder appears when there is nothing to back up. Other
  // stat errors go on, and the backup step reports them.
  if (::stat(linksPath.c_str(), &status) != 0 && errno == ENOENT) return {};
  const std::string folder = BackupFolderOf(linksPath);
  if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
    return Failed(ErrorText("Could not make the backup folder ", folder, errno));
  RemoveDeadBackupTemps(folder);
  BackupResult result;
  for (int number = 1; number <= (numbered ? kSameSecondNames : 1); ++number) {
    const std::string path = folder + "/" + names(number);
    const Made made = by == BackupBy::Link ? LinkInto(linksPath, path, &result)
                                           : CopyInto(linksPath, path, AtomicFile::Existing::Keep, &result);
    // Only a taken name moves on to the next number. For a daily backup there is one name, and
    // finding it taken ends in success with `made` empty.
    if (made != Made::Taken) break;
  }
  // Old backups go only after a new one was made, so a failed attempt does not shrink the set. A
  // failed rotation clears `ok` but leaves `made` filled in.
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

std::string ImportBackupName(std::time_t now, int number) {
  // Number 1 gets no suffix; number 2 gives a name like "links-2024-03-05-140709-2.txt".
  if (number <= 1) return LocalTimeText(now, "links-%Y-%m-%d-%H%M%S.txt");
  return LocalTimeText(now, "links-%Y-%m-%d-%H%M%S-") + std::to_string(number) + std::string(kSuffix);
}

bool IsBackupName(std::string_view name) {
  // The length comes first: it makes SortKey's subtraction valid, and "links-.txt" passes with an
  // empty key that the next test refuses.
  if (name.size() < kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) || !name.ends_with(kSuffix))
    return false;
  const std::string_view key = SortKey(name);
  // Lengths 11 to 16 fit neither naming. Past this test the indexes 4 and 7 exist, and index 10 is
  // read only from 17 characters up.
  if (key.size() != kDayKey && key.size() < kTimeKey) return false;
  if (key[4] != '-' || key[7] != '-' || (key.size() >= kTimeKey && key[10] != '-')) return false;
  if (!AllDigits(key.substr(0, 4)) || !AllDigits(key.substr(5, 2)) || !AllDigits(key.substr(8, 2)))
    return false;
  if (key.size() == kDayKey) return true;
  if (!AllDigits(key.substr(11, 6))) return false;
  if (key.size() == kTimeKey) return true;
  // "-N": 2 and up, as ImportBackupName writes it.
  const std::string_view number = key.substr(kTimeKey + 1);
  // Nine digits at most keep SameSecondNumber within range. A leading zero or a plain 1 is
  // refused, so a file called "...-02.txt" or "...-1.txt" is left out of the rotation.
  return key[kTimeKey] == '-' && !number.empty() && number.size() <= 9 && AllDigits(number) &&
         number[0] != '0' && number != "1";
}

bool NeedsDailyBackup(std::time_t now, const std::vector<std::string>& names) {
  // Looks for the exact daily name: an import backup of the same day does not stand in for it.
  return std::find(names.begin(), names.end(), DailyBackupName(now)) == names.end();
}

std::vector<std::string> BackupsToRemove(const std::vector<std::string>& names, int keep) {
  std::vector<std::string> backups;
  for (const std::string& name : names)
    if (IsBackupName(name)) backups.push_back(name);
  std::sort(backups.begin(), backups.end(), Newer);
  // A negative `keep` counts as 0. With 17 backups and `keep` 15, the two at the end of the sorted
  // list, the oldest, are returned.
  const size_t kept = static_cast<size_t>(std::max(keep, 0));
  if (backups.size() <= kept) return {};
  return std::vector<std::string>(backups.begin() + static_cast<std::ptrdiff_t>(kept), backups.end());
}

BackupResult CopyBackup(const std::string& linksPath, const std::string& backupPath) {
  BackupResult result;
  // The outcome can be dropped: a failure is already in `result`, and a taken name leaves it
  // successful with `made` empty.
  CopyInto(linksPath, backupPath, AtomicFile::Existing::Keep, &result);
  return result;
}

BackupResult LinkBackup(const std::string& linksPath, const std::string& backupPath) {
  BackupResult result;
  LinkInto(linksPath, backupPath, &result);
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
      // Failures are gathered into one text and the loop goes on, so one stubborn file does not
      // keep the others from being removed.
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
  // Once the day has its backup, later saves end here, before the folder is tidied or rotated.
  if (!NeedsDailyBackup(now, names)) return {};
  return BackUpAndRotate(
      linksPath, [now](int) { return DailyBackupName(now); }, false, BackupBy::Copy);
}

BackupResult MakeImportBackupOf(const std::string& linksPath, std::time_t now, BackupBy by) {
  return BackUpAndRotate(
      linksPath, [now](int number) { return ImportBackupName(now, number); }, true, by);
}

void ReplacedFileBackup::operator()(SaveReplaces how) {
  if (!tried_) {
    // Set before the attempt, so a failed backup is not tried again at a later call.
    tried_ = true;
    const BackupResult made =
        MakeImportBackupOf(linksPath_, now_, how == SaveReplaces::ByRename ? BackupBy::Link : BackupBy::Copy);
    if (!made.ok) error_ = made.error;
    // Kept even when `ok` is false: after a failed sync or rotation the linked backup still exists
    // and still shares its bytes with links.txt.
    if (how == SaveReplaces::ByRename && !made.made.empty())
      madeForRename_ = BackupFolderOf(linksPath_) + "/" + made.made;
    return;
  }
  if (how != SaveReplaces::InPlace || madeForRename_.empty()) return;
  // The rename was refused: the old file is about to be written over, and
  // the backup may be that very file under its second name.
  const std::string backup = std::exchange(madeForRename_, std::string());
  struct stat links {
  }, kept{};
  // Same device and inode means both names are one file. If they differ, the backup was copied or
  // links.txt has been replaced, and it already has its own bytes.
  if (::stat(linksPath_.c_str(), &links) != 0 || ::stat(backup.c_str(), &kept) != 0 ||
      links.st_dev != kept.st_dev || links.st_ino != kept.st_ino)
    return;
  BackupResult copied;
  // Replace gives the backup's name to a new file, which parts it from links.txt.
  if (CopyInto(linksPath_, backup, AtomicFile::Existing::Replace, &copied) != Made::Done || !copied.ok) {
    // Rather no backup than one that the rewrite changes with the file.
    ::unlink(backup.c_str());
    error_ = copied.error.empty() ? "Could not back up " + linksPath_ + " to " + backup : copied.error;
  }
}

RecoveryResult TidyAfterKilledWriters(const std::string& linksPath, int waitMs) {
  // Both removals below run whatever this returns, and the caller learns only the recovery's
  // outcome.
  RecoveryResult recovery = FinishInterruptedSaves(linksPath, waitMs);
  RemoveDeadTempFiles(linksPath);
  RemoveDeadBackupTemps(BackupFolderOf(linksPath));
  return recovery;
}
