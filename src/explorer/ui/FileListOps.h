#pragma once
// The explorer on the window: listing a folder, selecting and drawing its
// rows, the file search over the folder bookmarks and the buttons of the
// explorer's top bars.
//
// Every look at the disk runs in the background (ExplorerReader), so that a
// folder on a network mount gone away or a slow disk never holds the window
// up: the top bar says what is being read, the rows shown so far stay until
// the new ones are ready, and a newer reading, Esc or closing the explorer
// drops the one at work, whose rows then never show.

#include <functional>
#include <string>

#include "explorer/ExplorerRead.h"

class TForm1;

// What runs once a listing has shown its rows (a notice over them, another
// order); dropped with the listing.
using AfterListing = std::function<void()>;

// Reads `folder` ("" is the root) into FileList, selects `selectPath` (the
// first row when it is not listed), makes the folder a folder bookmark and
// puts the count and the milliseconds taken into PanelFilesTop, or that the
// folder cannot be read and why. Taken by value: callers pass the explorer
// state, which the listing changes.
void ListFolder(TForm1& form, std::string folder, std::string selectPath, AfterListing after = {});

// Reads what `request` asks (explorer/ExplorerRead.h) and acts on it.
void ReadInExplorer(TForm1& form, ReadRequest request, AfterListing after = {});

// Whether a listing or file search is at work.
bool ExplorerReading(const TForm1& form);
// Drops it: the explorer goes back to what it showed before (closed, when
// it was closed). Esc does this first of all that it closes in the explorer.
void StopReading(TForm1& form);

// Selects row i (wrapping at both ends; with no rows, the folder shown),
// keeps it in view, shows the explorer, redraws, and closes the panels over
// it: the file panel, the bookmark editor and the help panel.
void SelectFileRow(TForm1& form, int i);

// Repaints ImageFiles from FileList and FileTop.
void DrawFileList(TForm1& form);
// Hides what lies over the file list: the file panel, the bookmark editor
// and the help panel.
void CloseFileListPanels(TForm1& form);

// Whether the selected entry is a folder, as its row says (with no rows, the
// selection is the folder shown): no look at the disk.
bool SelectedIsFolder(const TForm1& form);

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
// is shown, and while the parent is a folder.
void PanelFilesUpMouseDown(TForm1& form);
void PanelFilesCloseMouseDown(TForm1& form);
