#pragma once
// The image viewer on the window: one picture of the explorer's folder over
// the whole window, and stepping through the folder's pictures with the
// keys, the mouse and the wheel. The picture shown is always the explorer's
// selection (ExplorerPath), so the explorer shows the last one viewed when
// the viewer closes (CloseViewers, which also gives the window its size
// back).

#include <QPoint>
#include <QSize>
#include <Qt>
#include <optional>
#include <string>

class TForm1;

// Grows the window to the work area of the first monitor when it is lower
// than that, its picture with it.
void PrepareImageWindow(TForm1& form);

// Draws the picture at `path` on ImageViewer, a width × height surface
// filled with ColorMain: scaled to touch two opposite edges and centred,
// with the caption line of the explorer's selection at the top left. The
// picture is opened and decoded off the window's thread (ViewerLoad):
// until it is ready the surface shows the background and the caption,
// "Loading" in place of the picture's size. A file that cannot be decoded
// (or is not a regular file) shows the background and the caption alone.
void ShowImage(TForm1& form, const std::string& path, int width, int height);

// The caption line ShowImage draws for the picture at `path` of
// source->width() × source->height() pixels (none: still loading): its
// name and size, and the size, date, age and position in FileList of the
// explorer's selection. Empty when the selection is not a row of FileList.
std::string ImageViewerCaption(const TForm1& form, const std::string& path, std::optional<QSize> source);

// Opening a picture, from the explorer (middle click, the Ctrl key) and
// from stepping: PrepareImageWindow, show the viewer, ShowImage at its size.
void OpenImageViewer(TForm1& form, const std::string& path);

// Only while the explorer is shown and lists more than two rows: the
// selection moves on (wrapping) until a picture is reached, which opens;
// after every row without one it is back where it began. The list is drawn
// once, at the end, however many rows were passed.
void NextImage(TForm1& form);
void PrevImage(TForm1& form);
// The same with rows drawn at random (state.random), at most one draw per
// row of the list; with few pictures among many files all may miss.
void RandomImage(TForm1& form);

// Middle button closes, right shows a random picture; left closes in the
// 60 × 60 corner at the top right, else steps back on the left half and on
// on the right half.
void ImageViewerMouseDown(TForm1& form, Qt::MouseButton button, QPoint pos);
// Wheel away from the user steps back, towards the user on.
void ImageViewerMouseWheel(TForm1& form, int delta);
