#pragma once

#include <optional>
#include <string>

#include "store/LinksChange.h"
#include "store/LinksHistory.h"
#include "store/LinksReadAhead.h"

class TForm1;

// Reads links.txt beside the program into FavList and rebuilds the view, and
// from then on follows the file on disk. Without a links.txt the list starts
// from the starter lines built into the program; the file is written at the
// first change, not before. A file that exists but cannot be read (or is too
// large for this computer) is remembered, so that nothing is saved over it.
// What killed writers left is tidied first (TidyAfterKilledWriters): a
// rewrite in place cut short is finished, their temporary files removed.
// `ahead`, the file as read and sorted while the window was built, stands
// in for reading and sorting it while the file is still that version.
void LoadLinks(TForm1& form, std::optional<LinksAhead> ahead = std::nullopt);

// Reloads links.txt when another program (an editor, a second Tagvane, an
// import) changed it since this run last read or wrote it, keeping the search
// text and the selected line where it still exists. Every bookmark change
// calls it before touching FavList, so the change applies to the fresh list
// and never writes an older list over someone else's work.
// After a reload, FavList indexes taken before the call are void: SelectedFav
// points at the same line again, or is -1 when that line is gone (so that a
// change meant for it lands nowhere rather than on another line).
void SyncWithDisk(TForm1& form);

// Writes FavList to links.txt at once (an emptied list too), then empties
// the edit boxes and rebuilds the view. Before the first save of each day
// the file as it was is copied to backups/ (transfer/Backups.h); a backup
// that fails is told once and never stops the save. A failure is shown in a
// message box and FavList keeps the change in memory; returns whether the
// file was written. Nothing is written over a file that is read-only, could
// not be read, or was changed by another program since this run read or
// wrote it; the last is then read again, and the user told that the change
// was not applied. Changes go through CommitChange, which applies them to
// such a file as it is now instead.
bool SaveLinks(TForm1& form);

// Who made a change, which decides what the view does after it.
enum class ChangedBy {
  // The user, on the line they chose: the edit boxes are emptied and the
  // view rebuilt around the changed line.
  User,
  // The program on its own (a captured link): whatever the user is doing
  // stays as it is, the edit boxes' text and the selected line included,
  // as after a reload; a failure is a notice, never a dialog.
  Program,
};

// Applies `change` to FavList as links.txt holds it now, saves it, and
// records what was made in the history (HistoryEntry::Change, or the kind
// and target given), all under the lock every writer of links.txt takes
// (store/LinksFileLock.h): a file that another writer saved meanwhile is read
// again first. The lock is waited for a moment at most (an import holding it
// longer costs a try); when another program that takes no lock changed the
// file between the reload and the save, the file is read again and the
// change applied to it anew. After five tries the change is given up, and
// the user told. The selected line stays selected wherever the change moves
// it (follows it when replaced), or none is when it went.
//
// Returns the change as made (empty when there was nothing to change: its
// lines gone, with WhenGone::Skip), or none when it could not be saved (the
// user was told why). An undo or redo that finds nothing to change is
// recorded all the same, so that the next one moves on.
struct CommitOptions {
  ChangedBy by = ChangedBy::User;
  WhenGone whenGone = WhenGone::Skip;
  HistoryEntry::Kind kind = HistoryEntry::Kind::Change;
  std::string target;  // the entry an undo or redo acts on
};
std::optional<LinksChange> CommitChange(TForm1& form, const LinksChange& change,
                                        const CommitOptions& options = {});

// The window is closing: links.txt is no longer followed.
void StopWatchingLinks(TForm1& form);
