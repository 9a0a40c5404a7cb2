#pragma once
// Every change to the bookmarks. Each operation first takes in what another
// program wrote to links.txt (SyncWithDisk), then reads its target and
// commits its change once (CommitChange: applied, saved, recorded in the
// history for Alt+U, the view rebuilt). Each returns whether the change was
// made and saved; a refusal is shown as a notice over the list.
//
// Texts that would become a field are refused whole when they hold a caret
// or a line break: the line would split into more fields or more lines.

#include <string>
#include <vector>

class TForm1;

// A link the clipboard brought: added without touching what the user is
// doing (an open edit keeps its boxes and its line).
bool AddLink(TForm1& form, const std::string& path);
bool AddFav(TForm1& form, const std::string& path, const std::string& tag);

// On the selected bookmark (SelectedFav after the sync); nothing happens
// when none is selected.
bool SetFavPath(TForm1& form, const std::string& text);
bool SetFavTag(TForm1& form, const std::string& text);
bool SetFavCount(TForm1& form, const std::string& text);
// One more visit on the bookmark that was opened: the line of FavList with
// this text (nothing when it is gone meanwhile).
bool CountFavVisit(TForm1& form, const std::string& line);

// A new tag for each of several lines, saved once (the page titles of
// Alt+W). A change names its line by the line's whole text as it was when
// the work began, and applies only while such a line is still there: a
// line edited or deleted meanwhile keeps what the user made of it. Returns
// how many lines changed and were saved; 0 when none was there or the save
// failed (which the save has told).
struct FavTagChange {
  std::string line;
  std::string tag;
};
int SetFavTags(TForm1& form, const std::vector<FavTagChange>& changes);

// Deletes the selected line at once, unless its tag begins with a hyphen:
// then the notice "Undeletable settings line" and nothing deleted. Hides the
// edit panel either way.
bool DeleteSelectedFav(TForm1& form);
void PanelDelLineMouseDown(TForm1& form);

// Looks in the background for folder bookmarks (tag ".dir") whose target is
// gone for good (store/DeadFolders.h: not merely on a drive that is not
// mounted), then drops them and says how many went and that Alt+U brings
// them back. One look at a time: while one is at work (on a network mount
// gone away it may never end), asking again does nothing.
void CheckDeadFolders(TForm1& form);
// Adds a folder or file path as a ".dir" bookmark unless it is the root or
// already stored in any letter case.
bool AddPathFav(TForm1& form, const std::string& path);
// A folder opened or chosen: adds it as a folder bookmark under its real
// path (`realPath`, every link resolved; `path` when empty), unless `path`
// or the real path is stored already, so that a link back up entered again
// and again adds one bookmark. Then CheckDeadFolders.
bool PurgeAndAddPathFav(TForm1& form, const std::string& path, const std::string& realPath);

// Opens the edit panel over the bottom left of the list with the right box
// focused: the path of notes and translation lines, else the tag.
void ShowEditPanel(TForm1& form);
