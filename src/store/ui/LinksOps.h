#pragma once

class TForm1;

// Reads links.txt beside the program into FavList and rebuilds the view.
// A missing file leaves FavList as it is; a file that exists but cannot be
// read is remembered, so that this run never saves over it.
void LoadLinks(TForm1& form);

// Reloads links.txt when another program (an editor, a second Tagvane, an
// import) changed it since this run last read or wrote it, keeping the search
// text and the selected line where it still exists. Every bookmark change
// calls it before touching FavList, so the change applies to the fresh list
// and never writes an older list over someone else's work.
void SyncWithDisk(TForm1& form);

// Writes FavList to links.txt at once (never an empty list), then empties the
// edit boxes and rebuilds the view. A failure is shown in a message box and
// FavList keeps the change in memory; returns whether the file was written.
bool SaveLinks(TForm1& form);
