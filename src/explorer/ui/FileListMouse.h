#pragma once
// The mouse on the drawn file list, and opening the selected entry.

#include <QPoint>
#include <Qt>
#include <string>

class TForm1;

// A press in the scroll strip scrolls; a press on a row selects it and then
// acts by button: right opens the file panel, middle shows a picture in the
// image viewer or opens anything else as a bookmark is opened. A press below
// the last row reads the folder again with its first row selected.
void ImageFilesMouseDown(TForm1& form, Qt::MouseButton button, QPoint pos);
// Enters the selected folder, or opens the selected file with its default
// application.
void ImageFilesDblClick(TForm1& form);
// Scrolls by four rows, towards the end for a negative delta; the selection
// stays, the panels over the list close.
void ImageFilesMouseWheel(TForm1& form, int delta);

// Enter in the explorer: a folder is entered, a file goes to its default
// application with no redirect and no visit counted; when the entry is gone,
// the selected bookmark is opened as Enter on the bookmark list does.
void OpenExplorerEntry(TForm1& form);
