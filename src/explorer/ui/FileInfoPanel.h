#pragma once
// The file panel: what the selected explorer entry is, with its rename box
// and action buttons, over the lower edge of the file list.

class TForm1;

// Lays out, fills and shows PanelFilesBottom for ExplorerPath and puts the
// keyboard focus into MemoRenameFile, the caret before the extension. A file
// shows its size and dates and the buttons resize (pictures only), add to
// bookmarks, delete and MD5. A folder shows "counting" while its tree is
// counted in the background, then the totals, and the delete button only
// once the tree is known to hold at most 5,000,000,000 bytes. Closing the
// panel, or opening it for another entry, stops the count.
void ShowFileInfo(TForm1& form);
