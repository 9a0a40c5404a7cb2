#pragma once
// Hands addresses and paths to the desktop through QDesktopServices, which
// starts xdg-open (or $BROWSER) and returns without waiting for it.

#include "platform/Desktop.h"

class QtOpener final : public Opener {
 public:
  bool openUrl(const std::string& url) override;
  bool openPath(const std::string& path) override;
};
