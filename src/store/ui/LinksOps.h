#pragma once

class TForm1;

// Reads links.txt beside the program into FavList and rebuilds the view, and
// from then on follows the file on disk. Without a links.txt the list starts
// from the starter lines built into the program; the file is written at the
// first change, not before. A file that exists but cannot be read (or is too
// large for this computer) is remembered, so that nothing is saved over it.
// Temporary files of earlier saves that were killed are removed first.
void LoadLinks(TForm1& form);

// Reloads links.txt when another program (an editor, a second Tagvane, an
// import) changed it since this run last read or wrote it, keeping the search
// text and the selected line where it still exists. Every bookmark change
// calls it before touching FavList, so the change applies to the fresh list
// and never writes an older list over someone else's work.
// After a reload, FavList indexes taken before the call are void: SelectedFav
// points at the same line again, or is -1 when that line is gone (so that a
// change meant for it lands nowhere rather than on another line).
void SyncWithDisk(TForm1& form);

// Writes FavList to links.txt at once (never an empty list), then empties the
// edit boxes and rebuilds the view. Before the first save of each day the
// file as it was is copied to backups/ (transfer/Backups.h); a backup that
// fails is told once and never stops the save. A failure is shown in a message box and
// FavList keeps the change in memory; returns whether the file was written.
// Nothing is written over a file that is read-only, could not be read, or was
// changed by another program since this run read or wrote it; the last is
// then read again, and the user told that the change was not applied.
bool SaveLinks(TForm1& form);

// The window is closing: links.txt is no longer followed.
void StopWatchingLinks(TForm1& form);
