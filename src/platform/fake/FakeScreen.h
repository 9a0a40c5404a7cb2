#pragma once
// A monitor, pointer and font list set by the test. The defaults describe a
// 1920 x 1080 monitor without panels, the program active and the pointer
// away from every edge.

#include "platform/Desktop.h"

class FakeScreen final : public ScreenPort {
 public:
  ScreenRect workArea() override;
  ScreenRect monitorBounds() override;
  ScreenPoint pointerPos() override;
  bool pointerSeenOutside() override { return seenOutside; }
  bool applicationActive() override;
  std::vector<std::string> fontFamilies() override;

  ScreenRect work{0, 0, 1920, 1080};
  ScreenRect bounds{0, 0, 1920, 1080};
  ScreenPoint pointer{960, 540};
  bool active = true;
  bool seenOutside = true;  // false: a Wayland desktop
  int pointerReads = 0;
  std::vector<std::string> families{"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"};
};
