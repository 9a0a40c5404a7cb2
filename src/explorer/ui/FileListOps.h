#pragma once
// The explorer on the window: listing a folder, selecting and drawing its
// rows, the file search over the folder bookmarks and the buttons of the
// explorer's top bars.

#include <string>

class TForm1;

// Reads `folder` ("" is the root) into FileList, selects `selectPath` (the
// first row when it is not listed), makes the folder a folder bookmark and
// puts the count and the milliseconds taken into PanelFilesTop. Taken by
// value: callers pass the explorer state, which the listing changes.
void ListFolder(TForm1& form, std::string folder, std::string selectPath);

// Selects row i (wrapping at both ends; with no rows, the folder shown),
// keeps it in view, shows the explorer, redraws, and closes the panels over
// it: the file panel, the bookmark editor and the help panel.
void SelectFileRow(TForm1& form, int i);

// Repaints ImageFiles from FileList and FileTop.
void DrawFileList(TForm1& form);
// Hides what lies over the file list: the file panel, the bookmark editor
// and the help panel.
void CloseFileListPanels(TForm1& form);

// Shows the selected bookmark in the explorer: a folder with the previous
// selection kept when it lies there, a file in its folder with the file
// selected. A bookmark that is not tagged ".dir" closes the explorer; one
// whose path is gone changes nothing.
void ExploreSelectedFav(TForm1& form);

// Fills the explorer with the entries of every folder bookmark whose name
// contains `text` ignoring case, with the count and time in PanelFilesTop.
// Does nothing while FavList holds 10 lines or fewer.
void FindFiles(TForm1& form, const std::string& text);

// The folder shown, read again with the selected entry kept (F5).
void ReloadFolder(TForm1& form);

// The folder afresh, then all rows by size (largest first, folders last) or
// by time (newest first), the selected entry kept.
void PanelSortSizeMouseDown(TForm1& form);
void PanelSortTimeMouseDown(TForm1& form);
// The parent folder with the folder left selected; only while the explorer
// is shown.
void PanelFilesUpMouseDown(TForm1& form);
void PanelFilesCloseMouseDown(TForm1& form);
