#pragma once
// The system clipboard (the X CLIPBOARD selection) as UTF-8 text.

#include "platform/Desktop.h"

class QtClipboard final : public ClipboardPort {
 public:
  // Needs the application object.
  QtClipboard();

  // Empty when the clipboard holds no text.
  std::string text() override;
  // Qt hands over the whole text; no more than its start is made UTF-8.
  ClipboardText textUpTo(std::size_t maxBytes) override;
  std::vector<std::string> mimeTypes() override;
  std::string mimeData(const std::string& type) override;
  void setText(const std::string& text) override;
  std::uint64_t copies() override { return copies_; }

 private:
  std::uint64_t copies_ = 0;
};
