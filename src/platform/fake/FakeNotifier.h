#pragma once
// Records desktop notifications instead of showing them.

#include "platform/Desktop.h"

class FakeNotifier final : public Notifier {
 public:
  struct Notice {
    std::string title;
    std::string text;
    int timeoutMs = 0;
  };

  void notify(const std::string& title, const std::string& text, int timeoutMs) override;

  std::vector<Notice> notices;
};
