#pragma once
// Monitor 0, the pointer, the program's activation and the installed fonts.

#include "platform/Desktop.h"

class QtScreen final : public ScreenPort {
 public:
  ScreenRect workArea() override;
  ScreenRect monitorBounds() override;
  ScreenPoint pointerPos() override;
  bool pointerSeenOutside() override;
  bool applicationActive() override;
  std::vector<std::string> fontFamilies() override;
};
