#include "app/HotCorner.h"

#include <cmath>

#include "settings/Metrics.h"

bool HotCornerHit(ScreenPoint pointer, int monitorWidth, const std::string& EnableHotCorner,
                  bool applicationActive) {
  if (pointer.y >= 3 || EnableHotCorner != "yes" || applicationActive) return false;
  const int low = RoundHalfEven(0.15 * monitorWidth);
  const int high = RoundHalfEven(0.85 * monitorWidth);
  return low < pointer.x && pointer.x < high;
}

ScreenRect WindowBoundsFor(ScreenRect workArea, float fraction) {
  const float a = static_cast<float>(workArea.width) * fraction;
  const float b = static_cast<float>(workArea.height) * fraction;
  ScreenRect bounds;
  bounds.width = static_cast<int>(std::nearbyint(a));
  bounds.height = static_cast<int>(std::nearbyint(b));
  bounds.x = (workArea.width - bounds.width) / 2;
  bounds.y = (workArea.height - bounds.height) / 2;
  return bounds;
}

bool IsWindowFull(int windowHeight, int workAreaHeight) { return windowHeight > 0.95 * workAreaHeight; }
