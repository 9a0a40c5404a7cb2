#pragma once
// Copies of links.txt in the folder "backups" beside it.
//
// Before the first save of each day links.txt is copied, as it was, to
// "backups/links-YYYY-MM-DD.txt"; an import first makes one named with the
// time as well, "links-YYYY-MM-DD-HHMMSS.txt" (local time), and a second
// one within the same second "links-YYYY-MM-DD-HHMMSS-2.txt" (then -3, -4
// and so on), so that each replaced file keeps its own. The 15 newest
// files of those namings are kept and older ones removed; any other file in
// the folder is never touched. A backup is never overwritten.
//
// A failed backup is reported by the caller and blocks nothing: the save
// or import goes ahead.

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "store/LinksSave.h"
#include "store/LinksSaveRecovery.h"

constexpr int kBackupsKept = 15;

std::string DailyBackupName(std::time_t now);
// The import backup's name for `now`; `number` 2 and up for the second and
// later ones of that second.
std::string ImportBackupName(std::time_t now, int number = 1);

// Whether `name` is one of the two namings above.
bool IsBackupName(std::string_view name);

// Whether the day of `now` has no daily backup among `names` (the entries
// of the backups folder).
bool NeedsDailyBackup(std::time_t now, const std::vector<std::string>& names);

// The backups among `names` beyond the `keep` newest, newest first. Newest
// is by the date and time in the name, then by the number after it; a daily
// backup counts as older than an import backup of the same day.
std::vector<std::string> BackupsToRemove(const std::vector<std::string>& names, int keep = kBackupsKept);

struct BackupResult {
  bool ok = true;
  std::string error;                 // what failed, for the user, when !ok
  std::string made;                  // name of the backup written now, if any
  std::vector<std::string> removed;  // names removed by the rotation
};

// Copies `linksPath` byte for byte to `backupPath` through a temporary file,
// synced and renamed into place, with the permissions of links.txt. An
// existing `backupPath` is kept and counts as done. A missing links.txt has
// nothing to back up and is no failure.
BackupResult CopyBackup(const std::string& linksPath, const std::string& backupPath);

// A backup that is links.txt itself under a second name, for a caller that
// is about to put a new file in its place by a rename: from then on the old
// file lives on as the backup alone, and no byte of it is copied. Copied
// instead where the file system cannot link it (another file system behind
// a symbolic link, one without links, a file we may not link).
BackupResult LinkBackup(const std::string& linksPath, const std::string& backupPath);

// Removes the backups in `folder` beyond the `keep` newest. Every file is
// tried; the error names those that could not be removed.
BackupResult RemoveOldBackups(const std::string& folder, int keep = kBackupsKept);

// Both steps for a save: when the day of `now` has no backup yet, copies
// "<programDir>links.txt" into "<programDir>backups/" (made if missing) and
// rotates. `programDir` ends with "/". Nothing to do is success.
BackupResult MakeDailyBackup(const std::string& programDir, std::time_t now);

// The same for an import: always a copy, named with the time of `now`
// (and a number, when that name is taken).
BackupResult MakeImportBackup(const std::string& programDir, std::time_t now);

// The two for a links file of any name: its backups go to the folder
// "backups" beside it, under the same names.
BackupResult MakeDailyBackupOf(const std::string& linksPath, std::time_t now);
enum class BackupBy { Copy, Link };  // CopyBackup or LinkBackup
BackupResult MakeImportBackupOf(const std::string& linksPath, std::time_t now, BackupBy by = BackupBy::Copy);

// The backup an import or a title fetch keeps of the links.txt it replaces,
// made as SaveOptions::beforeReplace asks: at the first call, the old file
// itself under a second name when a rename is about to replace it (no byte
// is copied), a copy when it is about to be written over in place. When a
// rename it was linked for is refused and the file is to be written over
// after all, the second name gets a copy of its own first: a backup is
// always its own bytes before anything writes in place.
class ReplacedFileBackup {
 public:
  ReplacedFileBackup(std::string linksPath, std::time_t now) : linksPath_(std::move(linksPath)), now_(now) {}
  void operator()(SaveReplaces how);
  // Why no backup was made, for the user; empty when it was (or when there
  // was nothing to back up).
  const std::string& error() const { return error_; }

 private:
  std::string linksPath_;
  std::time_t now_;
  bool tried_ = false;
  std::string madeForRename_;  // the backup made before a rename, by path
  std::string error_;
};

// What killed writers of `linksPath` left behind, tidied at every start (the
// window's and each command's): a rewrite in place cut short is finished
// (store/LinksSaveRecovery.h, waiting at most `waitMs` for the lock of a
// writer at work), and the temporary files of killed saves beside links.txt
// and of killed backups in its backups folder are removed. Returns what
// the recovery did; its error says why a rewrite could not be finished.
RecoveryResult TidyAfterKilledWriters(const std::string& linksPath, int waitMs);
