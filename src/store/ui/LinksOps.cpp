#include "store/ui/LinksOps.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <string_view>
#include <vector>

#include "app/ui/Form1.h"
#include "platform/qt/QtText.h"
#include "store/LinksFile.h"
#include "store/LinksFileLock.h"
#include "store/LinksSave.h"
#include "transfer/Backups.h"
#include "view/ViewBuild.h"
#include "view/ui/ViewOps.h"

namespace {

// A burst of changes (an editor's save, a copy over the file) settles for
// this long before the file is read again, so that it is read once.
constexpr int kReloadSettleMs = 150;

QString PathText(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// What a reload keeps of the view: the search text stays in its box; the
// selected line, the scroll position, and whatever the user is typing in the
// edit boxes stay where that line still exists.
struct ViewKeep {
  bool hadSelection = false;
  std::string selected;
  int listTop = 0;
  QString path;
  QString tag;
  int pathCursor = 0;
  int tagCursor = 0;
  QPointer<QWidget> focus;
};

ViewKeep KeepView(TForm1& form) {
  const AppState& state = form.state;
  ViewKeep keep;
  keep.hadSelection = state.SelectedFav >= 0 && state.SelectedFav < state.FavList.count();
  if (keep.hadSelection) keep.selected = state.FavList[state.SelectedFav];
  keep.listTop = state.ListTop;
  keep.path = form.MemoPath->rawText();
  keep.tag = form.MemoTag->rawText();
  keep.pathCursor = form.MemoPath->textCursor().position();
  keep.tagCursor = form.MemoTag->textCursor().position();
  // The window's own focus: the application knows none while the window is
  // not the active one, which its keys still reach.
  keep.focus = form.focusWidget();
  return keep;
}

void RestoreBox(EditBox* box, const QString& text, int cursorPosition) {
  if (box->rawText() == text) return;
  box->setRawText(text);
  // A hidden box lays its text out when shown.
  if (!box->isVisible()) return;
  QTextCursor cursor = box->textCursor();
  cursor.setPosition(std::min(cursorPosition, static_cast<int>(text.size())));
  box->setTextCursor(cursor);
}

// A view that the search rules do not rebuild (a held or too short search
// text) keeps its rows: make them the new list's lines, and drop those that
// are gone, so that no row stands for a line the file no longer has.
void RemapViewList(AppState& state) {
  if (state.ViewList.empty()) return;
  LineIds kept;
  kept.reserve(static_cast<size_t>(state.ViewList.count()));
  for (int row = 0; row < state.ViewList.count(); ++row) {
    const int line = state.FavList.lastIndexOf(state.ViewList[row]);
    if (line >= 0) kept.push_back(state.FavList.ids()[static_cast<size_t>(line)]);
  }
  state.ViewList = state.FavList.withIds(std::move(kept));
}

void RestoreView(TForm1& form, const ViewKeep& keep) {
  AppState& state = form.state;
  RemapViewList(state);
  const int line = keep.hadSelection ? state.FavList.lastIndexOf(keep.selected) : -1;
  state.SelectedFav = line;
  RefreshView(form);
  if (keep.hadSelection && line < 0) {
    // The selected bookmark is gone: select none, so that a change meant
    // for it is not applied to whichever line took its place.
    state.SelectedFav = -1;
    form.MemoPath->clear();
    form.MemoTag->clear();
    DrawList(form);
  } else if (keep.hadSelection) {
    const int row = state.ViewList.lastIndexOf(keep.selected);
    if (row >= 0) {
      state.ListTop = keep.listTop;
      SelectViewRow(form, row);
    }
    state.SelectedFav = state.FavList.lastIndexOf(keep.selected);
    RestoreBox(form.MemoPath, keep.path, keep.pathCursor);
    RestoreBox(form.MemoTag, keep.tag, keep.tagCursor);
  }
  if (keep.focus && keep.focus != form.focusWidget() && keep.focus->isVisible()) keep.focus->setFocus();
}

// Reads links.txt into FavList as it is now, leaving the view to the caller.
// False when there is nothing new to show: the file is missing (deleted,
// or between the steps of another program's save: the list shown is what
// was last saved, and the next change writes it again) or cannot be read
// (told over the list, and tried again at the next change).
bool ReadFresh(TForm1& form) {
  AppState& state = form.state;
  LinksFile& links = state.Links;
  LinksReadResult read = ReadLinksFile(links.path);
  links.stamp = read.stamp;
  switch (read.status) {
    case LinksReadResult::Status::Missing:
      links.unreadable = false;
      return false;
    case LinksReadResult::Status::Unreadable:
      links.unreadable = true;
      links.readError = read.error;
      DrawNotice(form, form.ImageSearch, read.error);
      return false;
    case LinksReadResult::Status::Loaded:
      break;
  }
  links.unreadable = false;
  links.hadBom = read.hadBom;
  state.FavList = std::move(read.lines);
  ++links.reloads;
  return true;
}

void ReloadLinks(TForm1& form) {
  const ViewKeep keep = KeepView(form);
  if (ReadFresh(form)) RestoreView(form, keep);
}

// Follows the file itself (a rewrite in place keeps its inode) and its
// folder: a save by rename gives the file a new inode, which ends the watch
// on the old one, and the folder also sees a links.txt that was missing
// appear. Armed again after every change. A symbolic link is followed to the
// folder of its target, where saves happen.
void ArmWatcher(TForm1& form) {
  QFileSystemWatcher* watcher = form.LinksWatcher;
  const QStringList watched = watcher->files() + watcher->directories();
  if (!watched.isEmpty()) watcher->removePaths(watched);
  const std::string& path = form.state.Links.path;
  QStringList paths;
  for (const QString& candidate : {PathText(path), QFileInfo(PathText(path)).absolutePath(),
                                   QFileInfo(PathText(LinksTarget(path))).absolutePath()})
    if (!paths.contains(candidate) && QFileInfo::exists(candidate)) paths.append(candidate);
  if (!paths.isEmpty()) watcher->addPaths(paths);
}

void SettleLinks(TForm1& form) {
  // A dialog inside some operation is waiting for the user: the list must
  // not change under that operation. Try again once it is answered.
  if (QApplication::activeModalWidget()) {
    form.TimerReload->start();
    return;
  }
  // A rewrite in place still under way would be read half done: read it
  // once it is over.
  const LinksFileLock reading = LinksFileLock::Take(form.state.Links.path, 0, LinksFileLock::Mode::Shared);
  if (reading.timedOut()) {
    form.TimerReload->start();
    return;
  }
  ArmWatcher(form);
  SyncWithDisk(form);
}

void WatchLinks(TForm1& form) {
  if (!form.LinksWatcher) {
    form.LinksWatcher = new QFileSystemWatcher(&form);
    form.LinksWatcher->setObjectName(QStringLiteral("LinksWatcher"));
    form.TimerReload = new QTimer(&form);
    form.TimerReload->setObjectName(QStringLiteral("TimerReload"));
    form.TimerReload->setSingleShot(true);
    form.TimerReload->setInterval(kReloadSettleMs);
    // Timed from the first change of a burst, not the last, so that a file
    // written without pause is still read again every so often.
    auto changed = [&form] {
      if (!form.TimerReload->isActive()) form.TimerReload->start();
    };
    QObject::connect(form.LinksWatcher, &QFileSystemWatcher::fileChanged, &form, changed);
    QObject::connect(form.LinksWatcher, &QFileSystemWatcher::directoryChanged, &form, changed);
    QObject::connect(form.TimerReload, &QTimer::timeout, &form, [&form] { SettleLinks(form); });
  }
  ArmWatcher(form);
}

// Before the first save of each day, the file as it still is goes to
// backups/. Later saves of the day only compare the day's name. A failure is
// told once (the text is returned the first time): the save goes ahead
// all the same.
std::string BackUpToday(LinksFile& links) {
  const std::time_t now = links.clock();
  std::string today = DailyBackupName(now);
  if (today == links.dailyBackup) return {};
  links.dailyBackup = std::move(today);
  const BackupResult backup = MakeDailyBackupOf(links.path, now);
  if (backup.ok) {
    links.backupError.clear();
    return {};
  }
  if (backup.error == links.backupError) return {};
  links.backupError = backup.error;
  // The copy may be there and only the removal of old ones have failed.
  return (backup.made.empty() ? "No backup of links.txt was made today: " : "Backing up links.txt: ") +
         backup.error + ". Saving goes on all the same.";
}

}  // namespace

void LoadLinks(TForm1& form) {
  AppState& state = form.state;
  LinksFile& links = state.Links;
  links.path = state.ProgramDir + "links.txt";
  links.history = LinksHistory(HistoryPathFor(links.path));
  // Saves that were killed before they finished, in this folder or at the
  // target of a link: a rewrite in place is finished, temporary files go.
  const RecoveryResult tidied = TidyAfterKilledWriters(links.path, kWindowLockWaitMs);
  if (!tidied.error.empty()) form.desktop.prompts->message(tidied.error);
  LinksReadResult read = ReadLinksFile(links.path);
  links.stamp = read.stamp;
  switch (read.status) {
    case LinksReadResult::Status::Missing:
      // A first start, or the program copied alone: the starter colours and
      // settings rather than a blank window.
      links.hadBom = false;
      state.FavList = StarterLinks();
      RefreshView(form);
      break;
    case LinksReadResult::Status::Unreadable:
      links.unreadable = true;
      links.readError = read.error;
      break;
    case LinksReadResult::Status::Loaded:
      links.unreadable = false;
      links.hadBom = read.hadBom;
      state.FavList = std::move(read.lines);
      RefreshView(form);
      break;
  }
  WatchLinks(form);
}

void SyncWithDisk(TForm1& form) {
  const LinksFile& links = form.state.Links;
  if (links.path.empty()) return;  // not loaded yet
  // A file that could not be read is tried again each time: it may have
  // been repaired, and nothing else would tell.
  if (!links.unreadable && StampOf(links.path) == links.stamp) return;
  ReloadLinks(form);
}

namespace {

enum class Written { Saved, ChangedOnDisk, Failed };

// Says why a change was not saved: in a message box when the user made it,
// over the list when the program did (a capture never waits for a click).
void TellUnsaved(TForm1& form, ChangedBy by, const std::string& text) {
  if (by == ChangedBy::User)
    form.desktop.prompts->message(text);
  else
    DrawNotice(form, form.ImageSearch, text);
}

std::string BusyText(const LinksFile& links) {
  return "Not saved: " + links.path +
         " is being saved by another program that has not finished. Tagvane now shows the file as it is; "
         "make your change again.";
}

std::string UnreadableText(const LinksFile& links) {
  return "Not saved. " + links.readError +
         ". Saving now would replace the bookmarks in that file; Tagvane reads it again as soon as it can be read.";
}

// Writes FavList over links.txt unless the file changed since this run read
// or wrote it. Every other failure goes to `told`, to be told once
// links.txt is let go: a message box must not keep other writers waiting.
Written WriteFavList(TForm1& form, std::vector<std::string>& told) {
  AppState& state = form.state;
  LinksFile& links = state.Links;
  SaveOptions options;
  options.expected = &links.stamp;
  std::string backupFailure;
  SaveResult saved;
  // The refresh after a save sorts every line again; that sort runs
  // during the save's writing and waiting for the disk.
  RunBesideNextSort(form, [&] {
    backupFailure = BackUpToday(links);
    saved = WriteLinksFile(links.path, state.FavList, links.hadBom, options);
  });
  if (saved.ok()) links.stamp = saved.stamp;
  if (!backupFailure.empty()) told.push_back(backupFailure);
  switch (saved.status) {
    case SaveResult::Status::Saved:
      return Written::Saved;
    case SaveResult::Status::ChangedOnDisk:
      return Written::ChangedOnDisk;
    case SaveResult::Status::ReadOnly:
      told.push_back("Not saved: " + links.path +
                     " is read-only, and Tagvane saves nothing over a read-only file. The change lasts until "
                     "Tagvane closes; make the file writable to save changes.");
      return Written::Failed;
    case SaveResult::Status::Failed:
      told.push_back(saved.error);
      return Written::Failed;
  }
  return Written::Failed;
}

// The history's failures are told once, as the backup's are: the change
// itself is saved all the same.
void Record(TForm1& form, const LinksChange& made, const CommitOptions& options,
            std::vector<std::string>& told) {
  LinksFile& links = form.state.Links;
  HistoryEntry entry;
  entry.id = NewHistoryId();
  entry.time = links.clock();
  entry.kind = options.kind;
  entry.target = options.target;
  entry.change = made;
  std::string error;
  if (links.history.record(entry, &error)) {
    links.historyError.clear();
    return;
  }
  if (error == links.historyError) return;
  links.historyError = error;
  told.push_back(error + ". The change is saved, but Alt+U cannot take it back.");
}

// A change meant for lines that another program keeps rewriting is given
// up after this many tries.
constexpr int kCommitTries = 5;

}  // namespace

bool SaveLinks(TForm1& form) {
  AppState& state = form.state;
  LinksFile& links = state.Links;
  if (links.path.empty()) return false;  // not loaded yet: nothing to save over
  if (links.unreadable) {
    form.desktop.prompts->message(UnreadableText(links));
    return false;
  }
  LinksFileLock lock = LinksFileLock::Take(links.path, kWindowLockWaitMs);
  if (lock.timedOut()) {
    form.desktop.prompts->message(BusyText(links));
    return false;
  }
  std::vector<std::string> told;
  const Written written = WriteFavList(form, told);
  lock.release();
  for (const std::string& text : told) form.desktop.prompts->message(text);
  switch (written) {
    case Written::Saved:
      break;
    case Written::ChangedOnDisk:
      ReloadLinks(form);
      form.desktop.prompts->message("Not saved: " + links.path +
                                    " was changed by another program. Tagvane now shows the file as it is; "
                                    "make your change again.");
      return false;
    case Written::Failed:
      return false;
  }
  form.MemoPath->clear();
  form.MemoTag->clear();
  RefreshView(form);
  return true;
}

std::optional<LinksChange> CommitChange(TForm1& form, const LinksChange& change,
                                        const CommitOptions& options) {
  AppState& state = form.state;
  LinksFile& links = state.Links;
  if (links.path.empty()) return std::nullopt;
  if (links.unreadable) {
    TellUnsaved(form, options.by, UnreadableText(links));
    return std::nullopt;
  }
  const ViewKeep keep = KeepView(form);
  const bool hadSelection = keep.hadSelection;
  // What went wrong on the way, told once links.txt is let go.
  std::vector<std::string> told;
  const auto tell = [&](LinksFileLock& lock) {
    lock.release();
    for (const std::string& text : told) TellUnsaved(form, options.by, text);
  };
  // Gives the change up: the file is shown as it is, and the user told why.
  const auto giveUp = [&](LinksFileLock& lock, const std::string& text) {
    told.push_back(text);
    lock.release();
    ReloadLinks(form);
    tell(lock);
    return std::nullopt;
  };
  const std::string changingText = "Not saved: " + links.path +
                                   " is being changed by another program all the time. Tagvane now shows the "
                                   "file as it is; make your change again.";
  bool reread = false;
  LinksChange made;
  for (int tries = 1;; ++tries) {
    // Held from the look at the file to the end of the save and its record:
    // an import or another Tagvane saving meanwhile waits, and one that
    // saved before is read first.
    LinksFileLock lock = LinksFileLock::Take(links.path, kWindowLockWaitMs);
    if (lock.timedOut()) {
      if (tries == kCommitTries) return giveUp(lock, BusyText(links));
      continue;
    }
    // Someone else wrote the file after it was last read: the change is
    // made on the file as they left it.
    if (StampOf(links.path) != links.stamp) {
      const bool fresh = ReadFresh(form);
      // A file gone after a try of ours was applied to the list: that
      // list is no longer the file's.
      if (!fresh && (links.unreadable || tries > 1))
        return giveUp(lock, links.unreadable ? UnreadableText(links) : changingText);
      reread = reread || fresh;
      state.SelectedFav = hadSelection ? state.FavList.lastIndexOf(keep.selected) : -1;
    }
    int follow = state.SelectedFav;
    made = ApplyLinksChange(state.FavList, change, options.whenGone, &follow);
    if (made.empty()) {
      if (options.kind != HistoryEntry::Kind::Change) Record(form, made, options, told);
      tell(lock);
      // Read again meanwhile: the view shows the file as it is.
      if (reread) RestoreView(form, keep);
      return made;
    }
    state.SelectedFav = follow;
    const Written written = WriteFavList(form, told);
    if (written == Written::Saved) {
      Record(form, made, options, told);
      tell(lock);
      break;
    }
    if (written == Written::Failed) {
      tell(lock);
      return std::nullopt;
    }
    // A program that does not lock wrote the file meanwhile: the next try
    // reads it first.
    if (tries == kCommitTries) return giveUp(lock, changingText);
  }
  if (options.by == ChangedBy::Program) {
    RestoreView(form, keep);
    return made;
  }
  form.MemoPath->clear();
  form.MemoTag->clear();
  const bool held = RefreshIsHeld(toUtf8(form.MemoSearch->rawText()));
  RefreshView(form);
  if (held) {
    // The view is not rebuilt while its search text holds it: its rows
    // still show the lines they showed, less those that went.
    RemapViewList(state);
    DrawList(form);
  }
  return made;
}

void StopWatchingLinks(TForm1& form) {
  if (!form.LinksWatcher) return;
  form.LinksWatcher->blockSignals(true);
  const QStringList watched = form.LinksWatcher->files() + form.LinksWatcher->directories();
  if (!watched.isEmpty()) form.LinksWatcher->removePaths(watched);
  form.TimerReload->stop();
}
