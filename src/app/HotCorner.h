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

// The smallest window: with the default title-bar height its title bar is
// then 15 pixels high and each of its buttons at least 16 pixels wide.
inline constexpr int MinWindowWidth = 480;
inline constexpr int MinWindowHeight = 360;

// Window bounds for a fraction of the work area: the size rounded in single
// precision, centred as if the work area began at the screen origin. A
// hand-edited size never gives a window larger than the work area or smaller
// than the minimum (nor than the work area itself, when that is smaller), and
// a window that would reach past the work area's edge is moved inside it,
// so that its title bar and close button stay on the screen.
ScreenRect WindowBoundsFor(ScreenRect workArea, float fraction);

// Whether the Resize button goes back to the configured size: the window is
// taller than 95 % of the work area.
bool IsWindowFull(int windowHeight, int workAreaHeight);
