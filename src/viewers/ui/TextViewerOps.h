#pragma once
// The text viewer on the window: a text file of the explorer shown
// read-only over the file list, and the Ctrl key that opens and closes the
// viewers.

#include <string>

class TForm1;

// The Ctrl key: with a viewer shown, closes it (CloseViewers); otherwise,
// in the explorer without its file panel or the bookmark editor open,
// opens the selected entry in the image viewer when it is a picture, else
// in the text viewer when it is a text file. Anything else does nothing.
void OpenSelectedInViewer(TForm1& form);

// Shows the file at `path` in MemoTextViewer, invalid UTF-8 replaced, with
// the path in the top bar. The file is read off the window's thread
// (ViewerLoad); meanwhile the box is empty and the top bar says "Loading".
// A file that cannot be read, or is not a regular file, shows no text. Of
// a large file only the start is shown (kTextViewerLimit), and the top bar
// says how much of it.
void OpenTextViewer(TForm1& form, const std::string& path);

// The "X" of the top bar: CloseViewers.
void PanelTextCloseMouseDown(TForm1& form);
