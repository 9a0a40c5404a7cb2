#include "store/LinksDocument.h"

#include <new>
#include <utility>

#include "store/LinksFileLock.h"
#include "store/LinksReadAhead.h"
#include "transfer/Backups.h"
#include "view/HelperThread.h"

namespace {
// A change meant for lines that another program keeps rewriting is given
// up after this many tries.
constexpr int kCommitTries = 5;

// `error` when it is news: a failure already reported, and lasting, is not
// reported again.
std::string TellOnce(std::string error, std::string& told) {
  if (error.empty()) {
    told.clear();
    return {};
  }
  if (error == told) return {};
  told = error;
  return error;
}
}  // namespace

LinksDocument::LinksDocument(std::string path)
    : path_(std::move(path)), history_(HistoryPathFor(path_)) {}

LinksDocument::ReadStatus LinksDocument::read() {
  return take(ReadLinksFile(path_, LinksSizeLimit(), searchForms));
}

LinksDocument::ReadStatus LinksDocument::read(LinksAhead& ahead) {
  // Read for the window's searches; changed since (another program's save,
  // or a save cut short and finished at this start): no longer the file.
  const bool current =
      ahead.path == path_ && searchForms == SearchForms::Kept && StampOf(path_) == ahead.read.stamp;
  if (!current) {
    // Its memory is given back before the file is read again.
    ahead.read = LinksReadResult();
    ahead.sorted.reset();
    return read();
  }
  const ReadStatus status = take(std::move(ahead.read));
  if (status == ReadStatus::Loaded && ahead.sorted)
    ahead.sorted->version = lines.version();
  else
    ahead.sorted.reset();
  return status;
}

LinksDocument::ReadStatus LinksDocument::take(LinksReadResult read) {
  stamp_ = read.stamp;
  const bool again = std::exchange(readOnce_, true);
  switch (read.status) {
    case ReadStatus::Missing:
      unreadable_ = false;
      break;
    case ReadStatus::Unreadable:
      unreadable_ = true;
      readError_ = std::move(read.error);
      break;
    case ReadStatus::Loaded:
      unreadable_ = false;
      hadBom_ = read.hadBom;
      lines = std::move(read.lines);
      if (again) ++reloads_;
      break;
  }
  return read.status;
}

bool LinksDocument::outdated() const { return unreadable_ || StampOf(path_) != stamp_; }

std::string LinksDocument::backUpDay(bool* partly) {
  const std::time_t now = clock();
  std::string today = DailyBackupName(now);
  if (today == dailyBackup_) return {};
  dailyBackup_ = std::move(today);
  const BackupResult backup = MakeDailyBackupOf(path_, now);
  *partly = !backup.made.empty();
  return TellOnce(backup.ok ? std::string() : backup.error, backupError_);
}

DocumentSaveResult LinksDocument::write(const DocumentSave& options) {
  DocumentSaveResult result;
  SaveOptions save;
  save.expected = &stamp_;
  save.calls = options.calls;
  // The backup of the file an import replaces is made once its new text is
  // safe on disk, as the last step before it takes the old one's place.
  ReplacedFileBackup replaced(path_, clock());
  if (options.backup == BackupOf::Replaced)
    save.beforeReplace = [&](SaveReplaces how) {
      replaced(how);
      result.backupError = TellOnce(replaced.error(), backupError_);
    };
  SaveResult saved;
  const auto backUpAndWrite = [&] {
    if (options.backup == BackupOf::Day) result.backupError = backUpDay(&result.backupPartly);
    saved = WriteLinksFile(path_, lines, hadBom_, save);
  };
  if (options.sort && options.sort->helper) {
    // The view's refresh after the save sorts every line again: that sort
    // runs while the text is written and the disk is waited for.
    std::optional<LineIds> ids;
    options.sort->helper->runBeside([&] { ids = options.sort->sort(lines); }, backUpAndWrite);
    if (ids) result.sorted = SortedLines{lines.version(), options.sort->key, std::move(*ids)};
  } else {
    backUpAndWrite();
  }
  if (saved.ok()) stamp_ = saved.stamp;
  result.status = saved.status;
  if (!saved.ok()) {
    result.error = std::move(saved.error);
    result.sorted.reset();
  }
  return result;
}

DocumentSaveResult LinksDocument::save(const DocumentSave& options) {
  DocumentSaveResult result;
  if (unreadable_) {
    result.status = DocumentSaveResult::Status::Unreadable;
    return result;
  }
  const LinksFileLock lock = LinksFileLock::Take(path_, options.lockWaitMs);
  if (lock.timedOut()) {
    result.status = DocumentSaveResult::Status::Busy;
    return result;
  }
  return write(options);
}

std::string LinksDocument::record(LinksChange& made, const DocumentCommit& options) {
  HistoryEntry entry;
  entry.id = NewHistoryId();
  entry.time = clock();
  entry.kind = options.kind;
  entry.target = options.target;
  // Lent to the entry rather than copied: an import's change holds every
  // line it added.
  entry.change = std::move(made);
  std::string error;
  history_.record(entry, &error);
  made = std::move(entry.change);
  return TellOnce(std::move(error), historyError_);
}

DocumentCommitResult LinksDocument::commit(const Edit& edit, const DocumentCommit& options) {
  using Status = DocumentSaveResult::Status;
  using End = DocumentCommitResult::End;
  DocumentCommitResult result;
  const auto end = [&](End how, Status status) {
    result.end = how;
    result.status = status;
    return std::move(result);
  };
  for (int tries = 1;; ++tries) {
    // Held from the look at the file to the end of the save and its
    // record: another writer saving meanwhile waits, and one that saved
    // before is read first.
    LinksFileLock lock = LinksFileLock::Take(path_, options.lockWaitMs);
    if (lock.timedOut()) {
      if (tries == kCommitTries || !options.retryWhenBusy) return end(End::GivenUp, Status::Busy);
      continue;
    }
    // Someone else wrote the file after it was last read: the change is
    // made on the file as they left it.
    bool reread = false;
    if (outdated()) {
      const ReadStatus status = read();
      if (status == ReadStatus::Unreadable) {
        result.reread = true;
        return end(End::NotSaved, Status::Unreadable);
      }
      // A file gone after a try of ours was applied to the lines: they are
      // no longer the file's.
      if (status == ReadStatus::Missing && tries > 1) return end(End::GivenUp, Status::ChangedOnDisk);
      reread = status == ReadStatus::Loaded;
      result.reread = result.reread || reread;
    }
    DocumentEdit edited = edit(lines, reread);
    if (!edited.refused.empty()) {
      result.refused = std::move(edited.refused);
      return end(End::Refused, Status::Failed);
    }
    if (edited.made.empty()) {
      if (options.recordUnchanged) result.historyError = record(edited.made, options);
      return end(End::Unchanged, Status::Saved);
    }
    DocumentSaveResult saved = write(options);
    if (!saved.backupError.empty()) {
      result.backupError = saved.backupError;
      result.backupPartly = saved.backupPartly;
    }
    result.error = std::move(saved.error);
    result.sorted = std::move(saved.sorted);
    if (saved.status == Status::Saved) {
      result.historyError = record(edited.made, options);
      result.made = std::move(edited.made);
      return end(End::Done, Status::Saved);
    }
    if (saved.status != Status::ChangedOnDisk) return end(End::NotSaved, saved.status);
    // A program that does not lock wrote the file meanwhile: the next try
    // reads it first.
    if (tries == kCommitTries) return end(End::GivenUp, Status::ChangedOnDisk);
  }
}
