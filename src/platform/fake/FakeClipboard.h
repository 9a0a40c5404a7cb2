#pragma once
// A clipboard a test fills by hand, standing in for text copied elsewhere on
// the desktop.

#include "platform/Desktop.h"

class FakeClipboard final : public ClipboardPort {
 public:
  std::string text() override;
  std::vector<std::string> mimeTypes() override;
  // Records the text and, like a real clipboard, then holds it as plain text.
  void setText(const std::string& text) override;

  std::string content;
  std::vector<std::string> types{"text/plain"};
  // Every text the program put on the clipboard, in order.
  std::vector<std::string> written;
};
