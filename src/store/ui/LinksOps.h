#pragma once

class TForm1;

// Reads links.txt beside the program into FavList and rebuilds the view.
// A missing file leaves FavList as it is; a file that exists but cannot be
// read is remembered, so that this run never saves over it.
void LoadLinks(TForm1& form);

// Writes FavList to links.txt at once (never an empty list), then empties the
// edit boxes and rebuilds the view. A failure is shown in a message box and
// FavList keeps the change in memory; returns whether the file was written.
bool SaveLinks(TForm1& form);
