#pragma once
// The drawn title bar, resizing and the hot corner.

#include <QPoint>
#include <Qt>

class TForm1;

// Sizes and centres the window at `fraction` of the work area of monitor 0,
// reloads the settings, ends stay-on-top, restyles and redraws.
void ApplyWindowSize(TForm1& form, float fraction);

void PanelResizeMouseDown(TForm1& form);
void PanelCloseMouseDown(TForm1& form);
void PanelMinimizeMouseDown(TForm1& form);
void PanelTopMouseDown(TForm1& form, Qt::MouseButton button, QPoint pos);
void PanelTopMouseMove(TForm1& form, QPoint pos);
void PanelTopMouseUp(TForm1& form);
void TimerResizeTimer(TForm1& form);

// Pins the window above all others, or releases it, without re-creating the
// native window (which would hide it and lose the focus).
void SetStayOnTop(TForm1& form, bool onTop);

// Brings the window before all others and gives it the focus: a second start
// from the same folder asks for it.
void BringToFront(TForm1& form);
