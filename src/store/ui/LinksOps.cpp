#include "store/ui/LinksOps.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <string_view>
#include <vector>

#include "app/ui/Form1.h"
#include "platform/qt/QtText.h"
#include "store/LinksDocument.h"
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

// `sorted`: FavList's order as a save sorted it beside its write.
void RestoreView(TForm1& form, const ViewKeep& keep, std::optional<SortedLines> sorted = std::nullopt) {
  AppState& state = form.state;
  RemapViewList(state);
  const int line = keep.hadSelection ? state.FavList.lastIndexOf(keep.selected) : -1;
  state.SelectedFav = line;
  RefreshView(form, std::move(sorted));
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
  LinksDocument& links = form.state.Links;
  switch (links.read()) {
    case LinksDocument::ReadStatus::Missing:
      return false;
    case LinksDocument::ReadStatus::Unreadable:
      DrawNotice(form, form.ImageSearch, links.readError());
      return false;
    case LinksDocument::ReadStatus::Loaded:
      break;
  }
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
  const std::string& path = form.state.Links.path();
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
  const LinksFileLock reading = LinksFileLock::Take(form.state.Links.path(), 0, LinksFileLock::Mode::Shared);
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

}  // namespace

void LoadLinks(TForm1& form, std::optional<LinksAhead> ahead) {
  AppState& state = form.state;
  LinksDocument& links = state.Links;
  links = LinksDocument(state.ProgramDir + "links.txt");
  // Saves that were killed before they finished, in this folder or at the
  // target of a link: a rewrite in place is finished, temporary files go.
  const RecoveryResult tidied = TidyAfterKilledWriters(links.path(), kWindowLockWaitMs);
  if (!tidied.error.empty()) form.desktop.prompts->message(tidied.error);
  switch (ahead ? links.read(*ahead) : links.read()) {
    case LinksDocument::ReadStatus::Missing:
      // A first start, or the program copied alone: the starter colours and
      // settings rather than a blank window.
      state.FavList = StarterLinks();
      RefreshView(form);
      break;
    case LinksDocument::ReadStatus::Unreadable:
      break;
    case LinksDocument::ReadStatus::Loaded:
      RefreshView(form, ahead ? std::move(ahead->sorted) : std::nullopt);
      break;
  }
  WatchLinks(form);
}

void SyncWithDisk(TForm1& form) {
  const LinksDocument& links = form.state.Links;
  if (links.path().empty()) return;  // not loaded yet
  // A file that could not be read is tried again each time: it may have
  // been repaired, and nothing else would tell.
  if (links.outdated()) ReloadLinks(form);
}

namespace {

// Says why a change was not saved: in a message box when the user made it,
// over the list when the program did (a capture never waits for a click).
void TellUnsaved(TForm1& form, ChangedBy by, const std::string& text) {
  if (by == ChangedBy::User)
    form.desktop.prompts->message(text);
  else
    DrawNotice(form, form.ImageSearch, text);
}

std::string BusyText(const LinksDocument& links) {
  return "Not saved: " + links.path() +
         " is being saved by another program that has not finished. Tagvane now shows the file as it is; "
         "make your change again.";
}

std::string UnreadableText(const LinksDocument& links) {
  return "Not saved. " + links.readError() +
         ". Saving now would replace the bookmarks in that file; Tagvane reads it again as soon as it can be read.";
}

std::string ChangingText(const LinksDocument& links) {
  return "Not saved: " + links.path() +
         " is being changed by another program all the time. Tagvane now shows the file as it is; make your "
         "change again.";
}

// What a save had to say besides its end (a backup or the history that
// failed; the save itself goes ahead), then why it was not saved, if it
// was not: told once links.txt is let go, for a message box must not keep
// other writers waiting.
std::vector<std::string> SaidOf(const LinksDocument& links, const DocumentSaveResult& saved) {
  std::vector<std::string> told;
  if (!saved.backupError.empty())
    // The copy may be there and only the removal of old ones have failed.
    told.push_back((saved.backupPartly ? "Backing up links.txt: " : "No backup of links.txt was made today: ") +
                   saved.backupError + ". Saving goes on all the same.");
  switch (saved.status) {
    case DocumentSaveResult::Status::ReadOnly:
      told.push_back("Not saved: " + links.path() +
                     " is read-only, and Tagvane saves nothing over a read-only file. The change lasts until "
                     "Tagvane closes; make the file writable to save changes.");
      break;
    case DocumentSaveResult::Status::Failed:
      if (!saved.error.empty()) told.push_back(saved.error);
      break;
    default:
      break;
  }
  return told;
}

// How a save goes for the window: the refresh after it sorts FavList
// again, and that sort runs during the save's writing and waiting for the
// disk.
DocumentCommit WindowSave(TForm1& form) {
  DocumentCommit options;
  options.backup = BackupOf::Day;
  options.sort = NextSort(form);
  options.lockWaitMs = kWindowLockWaitMs;
  return options;
}

}  // namespace

bool SaveLinks(TForm1& form) {
  AppState& state = form.state;
  LinksDocument& links = state.Links;
  if (links.path().empty()) return false;  // not loaded yet: nothing to save over
  if (links.unreadable()) {
    form.desktop.prompts->message(UnreadableText(links));
    return false;
  }
  DocumentSaveResult saved = links.save(WindowSave(form));
  if (saved.status == DocumentSaveResult::Status::Busy) {
    form.desktop.prompts->message(BusyText(links));
    return false;
  }
  for (const std::string& text : SaidOf(links, saved)) form.desktop.prompts->message(text);
  switch (saved.status) {
    case DocumentSaveResult::Status::Saved:
      break;
    case DocumentSaveResult::Status::ChangedOnDisk:
      ReloadLinks(form);
      form.desktop.prompts->message("Not saved: " + links.path() +
                                    " was changed by another program. Tagvane now shows the file as it is; "
                                    "make your change again.");
      return false;
    default:
      return false;
  }
  form.MemoPath->clear();
  form.MemoTag->clear();
  RefreshView(form, std::move(saved.sorted));
  return true;
}

std::optional<LinksChange> CommitChange(TForm1& form, const LinksChange& change,
                                        const CommitOptions& options) {
  AppState& state = form.state;
  LinksDocument& links = state.Links;
  if (links.path().empty()) return std::nullopt;
  if (links.unreadable()) {
    TellUnsaved(form, options.by, UnreadableText(links));
    return std::nullopt;
  }
  const ViewKeep keep = KeepView(form);
  DocumentCommit commit = WindowSave(form);
  commit.kind = options.kind;
  commit.target = options.target;
  // An undo or redo that finds nothing to change is recorded all the same,
  // so that the next one moves on.
  commit.recordUnchanged = options.kind != HistoryEntry::Kind::Change;
  DocumentCommitResult result = links.commit(
      [&](LineList& lines, bool reread) {
        // Read again: the selected line is looked for in the file as it is.
        if (reread) state.SelectedFav = keep.hadSelection ? lines.lastIndexOf(keep.selected) : -1;
        int follow = state.SelectedFav;
        DocumentEdit edit{ApplyLinksChange(lines, change, options.whenGone, &follow), {}};
        if (!edit.made.empty()) state.SelectedFav = follow;
        return edit;
      },
      commit);
  // What went wrong on the way, told now that links.txt is let go.
  std::vector<std::string> told = SaidOf(links, result);
  if (!result.historyError.empty())
    told.push_back(result.historyError + ". The change is saved, but Alt+U cannot take it back.");
  const auto tell = [&] {
    for (const std::string& text : told) TellUnsaved(form, options.by, text);
  };
  switch (result.end) {
    case DocumentCommitResult::End::Done:
      break;
    case DocumentCommitResult::End::Unchanged:
      tell();
      // Read again meanwhile: the view shows the file as it is.
      if (result.reread) RestoreView(form, keep);
      return result.made;
    case DocumentCommitResult::End::NotSaved:
      if (result.status != DocumentSaveResult::Status::Unreadable) {
        tell();
        return std::nullopt;
      }
      told.push_back(UnreadableText(links));
      [[fallthrough]];
    case DocumentCommitResult::End::GivenUp:
    case DocumentCommitResult::End::Refused:
      // The change is given up: the file is shown as it is, and the user
      // told why.
      if (result.end == DocumentCommitResult::End::GivenUp)
        told.push_back(result.status == DocumentSaveResult::Status::Busy ? BusyText(links) : ChangingText(links));
      ReloadLinks(form);
      tell();
      return std::nullopt;
  }
  if (options.by == ChangedBy::Program) {
    RestoreView(form, keep, std::move(result.sorted));
    return result.made;
  }
  form.MemoPath->clear();
  form.MemoTag->clear();
  const bool held = RefreshIsHeld(toUtf8(form.MemoSearch->rawText()));
  RefreshView(form, std::move(result.sorted));
  if (held) {
    // The view is not rebuilt while its search text holds it: its rows
    // still show the lines they showed, less those that went.
    RemapViewList(state);
    DrawList(form);
  }
  return result.made;
}

void StopWatchingLinks(TForm1& form) {
  if (!form.LinksWatcher) return;
  form.LinksWatcher->blockSignals(true);
  const QStringList watched = form.LinksWatcher->files() + form.LinksWatcher->directories();
  if (!watched.isEmpty()) form.LinksWatcher->removePaths(watched);
  form.TimerReload->stop();
}
