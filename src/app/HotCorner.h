#pragma once
// The hot corner: with the program in the background, touching the top edge
// of the screen near its middle brings the window back.

#include <string>

#include "platform/Desktop.h"

// Whether the pointer is in the hot area: y < 3 and
// round(0.15 * M) < x < round(0.85 * M), M the width of monitor 0, with the
// corner enabled (exactly "yes") and the program inactive.
bool HotCornerHit(ScreenPoint pointer, int monitorWidth, const std::string& EnableHotCorner,
                  bool applicationActive);

// Window bounds for a fraction of the work area: the size rounded in single
// precision, centred as if the work area began at the screen origin.
ScreenRect WindowBoundsFor(ScreenRect workArea, float fraction);

// Whether the Resize button goes back to the configured size: the window is
// taller than 95 % of the work area.
bool IsWindowFull(int windowHeight, int workAreaHeight);
