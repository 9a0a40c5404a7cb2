/*
 * Tests the pointer against the hot area and works out window sizes and positions, from the
 * arguments alone and with no state kept between calls.
 */
#include "app/HotCorner.h"

#include <algorithm>
#include <cmath>

#include "settings/Metrics.h"

bool HotCornerHit(ScreenPoint pointer, int monitorWidth, const std::string& EnableHotCorner,
                  bool applicationActive) {
  if (pointer.y >= 3 || EnableHotCorner != "yes" || applicationActive) return false;
  const int low = RoundHalfEven(0.15 * monitorWidth);
  const int high = RoundHalfEven(0.85 * monitorWidth);
  return low < pointer.x && pointer.x < high;
}

namespace {

// round(area × fraction) in single precision, kept between the minimum and
// the area before it becomes an integer.
int FittedLength(int area, float fraction, int minimum) {
  const float wanted = static_cast<float>(area) * fraction;
  const int least = std::min(minimum, area);
  // Written as a negation so that a NaN fraction also ends at the minimum. Both limits are tested
  // before the cast, since converting a float beyond int's range is undefined.
  if (!(wanted >= static_cast<float>(least))) return least;
  if (wanted >= static_cast<float>(area)) return area;
  return std::max(static_cast<int>(std::nearbyint(wanted)), least);
}

}  // namespace

ScreenRect WindowBoundsFor(ScreenRect workArea, float fraction) {
  const int A = std::max(workArea.width, 0);
  const int B = std::max(workArea.height, 0);
  ScreenRect bounds;
  bounds.width = FittedLength(A, fraction, MinWindowWidth);
  bounds.height = FittedLength(B, fraction, MinWindowHeight);
  // The lengths never exceed A and B, so clamp's bounds stay in order. With y = 40 and a full
  // height of 1040, centring gives 0 and the clamp moves it to 40.
  bounds.x = std::clamp((A - bounds.width) / 2, workArea.x, workArea.x + A - bounds.width);
  bounds.y = std::clamp((B - bounds.height) / 2, workArea.y, workArea.y + B - bounds.height);
  return bounds;
}

bool IsWindowFull(int windowHeight, int workAreaHeight) { return windowHeight > 0.95 * workAreaHeight; }
