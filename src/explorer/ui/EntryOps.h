#pragma once
// What the explorer changes on disk, from the file panel, the top bar and
// the keys: rename, delete, add to bookmarks, MD5, new text file and folder,
// and moving a file up (Alt+Z). Each re-lists the folder it changed with the
// affected entry selected; failures show as a notice over the file list or
// a message box. The disk is changed off the window's thread: what was done
// shows a moment later.

class TForm1;

// Renames ExplorerPath to SelectedDir + the rename box's text, never over
// an existing entry. Any failure: the notice Translate("error-renaming").
void RenameSelected(TForm1& form);
// The rename box turns lavender while its name differs, white when it reads
// as before.
void MemoRenameFileKeyUp(TForm1& form);

// First press arms the button ("You sure?"), the second moves the entry to
// the desktop's trash, from where any file manager brings it back. Where its
// file system has no trash, the second press deletes it for good: a folder
// with everything below it, links removed as links. A notice says which
// happened. Does nothing while the button is not shown, so neither F8 nor a
// stale press can delete a folder whose size is unknown or too large.
void PanelFilesDelMouseDown(TForm1& form);
// Adds ExplorerPath as a ".dir" bookmark and closes the file panel.
void PanelFilesToBookmarksMouseDown(TForm1& form);
// A message box with the file's MD5 digest, hashed in the background;
// nothing for a folder or a vanished entry.
void PanelMDMouseDown(TForm1& form);
// Asks for a name and creates name.txt holding "123456789" in the folder
// shown; an existing file of that name is never touched.
void PanelNewFileMouseDown(TForm1& form);
// Asks for a name and creates that folder in the folder shown.
void PanelNewFolderMouseDown(TForm1& form);

// Alt+Z: asks for a folder (the parent of the file's folder offered) and
// moves the selected file there, never over an existing entry.
void MoveSelectedFile(TForm1& form);
