#pragma once
// Scaled copies of the selected picture, written beside it: a JPEG from the
// file panel's resize button (and Alt+J), a PNG from Alt+K. Each asks for
// the size in percent (the JPEG also for its quality), then writes the copy
// on a worker thread, so a large picture does not hold the window, with a
// notice over the list meanwhile, and lists the folder again with the copy
// in it once it is written. A failure is said in a message box. The source
// is never changed; a copy of the same name is replaced.

class TForm1;

// Only while the explorer is shown and its selection is a picture. A
// number out of range draws "Error!" over the file list and writes
// nothing; an answer without exactly one comma writes nothing. Every
// confirmed answer closes the file panel.
void PanelImgResizeMouseDown(TForm1& form);

// The same for the PNG copy, with the size alone; the file panel stays.
void ConvertToPng(TForm1& form);
