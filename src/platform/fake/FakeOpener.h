#pragma once
// Records what the program hands to the desktop instead of starting anything.

#include "platform/Desktop.h"

class FakeOpener final : public Opener {
 public:
  bool openUrl(const std::string& url) override;
  bool openPath(const std::string& path) override;

  // What both calls answer.
  bool result = true;
  // Every address and path, in call order.
  std::vector<std::string> urls;
  std::vector<std::string> paths;
};
