#pragma once
// links.txt as one run of the program holds it: its lines, which version of
// the file they are, and every change made to it. The window and each
// command that writes (an import, page titles) go through the same calls:
//
//   read()    the file as it is now (a reload, when another program changed it)
//   commit()  one change, made on the file as it is at that moment: under
//             the lock every writer takes (LinksFileLock.h), read again
//             first when someone saved since, then saved (LinksSave.h),
//             backed up (transfer/Backups.h) and recorded in the history
//             for Alt+U (LinksHistory.h); tried anew when a program that
//             takes no lock wrote meanwhile, five times at most
//   save()    the lines as they are, over the version they were read from
//
// Lines are held as the window holds them (LineList): the file's bytes are
// the arena, so a read copies no line, and a line that is not changed is
// written back byte for byte with the end it had.
//
// What the user is told, and how, is the caller's: results carry the
// reasons; a backup's or the history's failure is reported once, until it
// changes, and never stops a save.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "store/LineList.h"
#include "store/LinksChange.h"
#include "store/LinksFile.h"
#include "store/LinksFileLock.h"
#include "store/LinksHistory.h"
#include "store/LinksSave.h"

class HelperThread;
struct LinksAhead;

// The order of a list's lines by a sort key (the view's SortBy): ids as
// LineList::idsForChange() takes them, for the list at `version`.
struct SortedLines {
  std::uint64_t version = 0;
  std::string key;
  LineIds ids;
};

// A sort that a save runs on `helper` while it writes and waits for the
// disk, for the view's refresh after the save. `sort` gives the order of
// the lines as saved by `key`, or none when there is nothing to sort (the
// lines are in that order already, or the key is not sorted by ids).
struct SortBeside {
  std::string key;
  std::function<std::optional<LineIds>(const LineList&)> sort;
  HelperThread* helper = nullptr;
};

// Which backup a save keeps of the file it replaces.
enum class BackupOf {
  // The window: before the first save of each day, the file as it was,
  // copied to backups/links-YYYY-MM-DD.txt.
  Day,
  // An import, the titles: the file each command replaces, kept under its
  // own name with the time (the old file itself, linked, when a rename
  // replaces it: no byte is copied).
  Replaced,
};

struct DocumentSave {
  BackupOf backup = BackupOf::Day;
  std::optional<SortBeside> sort;
  FileCalls* calls = nullptr;  // null: SystemFileCalls()
  // How long the lock is waited for (LinksFileLock.h).
  int lockWaitMs = kWindowLockWaitMs;
};

struct DocumentSaveResult {
  using Status = SaveStatus;
  Status status = Status::Failed;
  std::string error;  // from the write, when ReadOnly or Failed
  // A backup that failed, told once; `backupPartly` when the copy was made
  // and only the removal of old ones failed.
  std::string backupError;
  bool backupPartly = false;
  // The order `sort` made of the lines as saved, when one was asked for.
  std::optional<SortedLines> sorted;
  bool ok() const { return status == Status::Saved; }
};

// What a commit's edit did to the lines it was given.
struct DocumentEdit {
  LinksChange made;     // as made (what the history records); empty: nothing changed
  std::string refused;  // set: nothing is saved, for this reason
};

struct DocumentCommit : DocumentSave {
  // Recorded in the history as this kind, for this target.
  HistoryEntry::Kind kind = HistoryEntry::Kind::Change;
  std::string target;
  // An edit that changed nothing is recorded all the same (an undo or redo
  // that finds its lines gone: the next one moves on).
  bool recordUnchanged = false;
  // A lock held past the wait is waited for again, as another try; else
  // the commit ends Busy at once.
  bool retryWhenBusy = true;
};

struct DocumentCommitResult : DocumentSaveResult {
  // Also: Unchanged (the edit changed nothing), Refused (by the edit),
  // GivenUp (the file kept changing under the tries; `status` is Busy when
  // it was the lock). Status::Saved with `made` empty never happens.
  enum class End { Done, Unchanged, Refused, GivenUp, NotSaved };
  End end = End::NotSaved;
  LinksChange made;
  std::string refused;
  std::string historyError;  // the record that failed, told once
  bool reread = false;       // the file was read again on the way
};

class LinksDocument {
 public:
  LinksDocument() = default;
  // The file at `path`, with its history beside it; nothing read yet.
  explicit LinksDocument(std::string path);

  // Every line, as last read, changed or saved. Changed freely by the
  // window; a save writes what it holds.
  LineList lines;
  // What the daily backup and the history take the time from.
  std::function<std::time_t()> clock = [] { return std::time(nullptr); };
  // Whether the lines read keep the forms searches compare: the window's
  // do; a command that only changes and saves them goes without.
  SearchForms searchForms = SearchForms::Kept;

  const std::string& path() const { return path_; }
  bool hadBom() const { return hadBom_; }
  // The version the lines were read from or saved as.
  const FileStamp& stamp() const { return stamp_; }
  // The file exists but could not be read (or is too large for this
  // computer): nothing is saved over it. Cleared once it reads.
  bool unreadable() const { return unreadable_; }
  const std::string& readError() const { return readError_; }
  // How often the file was read after the first read (reloads).
  int reloads() const { return reloads_; }
  LinksHistory& history() { return history_; }

  using ReadStatus = LinksReadResult::Status;
  // Reads the file as it is now. Loaded: the lines are the file's. Missing:
  // the lines stay as they are (a save writes them as a new file).
  // Unreadable: they stay too, and the document is unreadable().
  ReadStatus read();
  // As read(), but takes `ahead`, this file as read earlier
  // (store/LinksReadAhead.h), rather than reading it again, while the file
  // on disk is still the version it read. Its order `sorted` is then made
  // the order of the lines as held here; when it is not taken, or it could
  // not be read, `sorted` is dropped.
  ReadStatus read(LinksAhead& ahead);
  // Whether the file on disk is another version than the lines (or has not
  // been read, or could not be).
  bool outdated() const;

  // Writes the lines over the file, under the lock, unless it changed since
  // they were read or saved or cannot be read; the backup first.
  DocumentSaveResult save(const DocumentSave& options = {});

  // `edit` changes the lines as the file holds them now and says what it
  // did; `reread` tells it the lines were read again just before (indexes
  // it kept are void). Called once per try.
  using Edit = std::function<DocumentEdit(LineList& lines, bool reread)>;
  DocumentCommitResult commit(const Edit& edit, const DocumentCommit& options = {});

 private:
  ReadStatus take(LinksReadResult read);
  // The save of a try, the lock held.
  DocumentSaveResult write(const DocumentSave& options);
  std::string backUpDay(bool* partly);
  std::string record(LinksChange& made, const DocumentCommit& options);

  std::string path_;
  bool hadBom_ = false;
  FileStamp stamp_;
  bool unreadable_ = false;
  std::string readError_;
  bool readOnce_ = false;
  int reloads_ = 0;
  LinksHistory history_{std::string()};
  // The daily backup made or tried today, so that later saves of the day
  // skip it; the failures last reported, so that a lasting one is told once.
  std::string dailyBackup_;
  std::string backupError_;
  std::string historyError_;
};
