#pragma once
// Desktop notifications through the freedesktop notification service on the
// session bus. Fire and forget: the call is sent asynchronously and its reply,
// or the lack of any service, is ignored.

#include "platform/Desktop.h"

class QtNotifier final : public Notifier {
 public:
  void notify(const std::string& title, const std::string& text, int timeoutMs) override;
};
