#pragma once
// The layers stacked over the bookmark list, closed one per Escape.

class TForm1;

// Closes the uppermost shown layer, in this order: the popup, the popular
// tags, the list of recent changes, the text viewer, the image viewer (restoring the window size), the
// file panel, a folder the explorer is still reading (the reading is
// dropped), the explorer, the edit panel, the help panel. With none shown,
// returns to the normal view with an empty search. A layer that is not on
// screen is skipped.
void CloseViewers(TForm1& form);
