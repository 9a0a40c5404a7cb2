#pragma once
// A clipboard a test fills by hand, standing in for text copied elsewhere on
// the desktop.

#include <map>

#include "platform/Desktop.h"

class FakeClipboard final : public ClipboardPort {
 public:
  std::string text() override;
  ClipboardText textUpTo(std::size_t maxBytes) override;
  std::vector<std::string> mimeTypes() override;
  // `data` under the type, else `content` for "text/plain" while that type is
  // listed, else nothing.
  std::string mimeData(const std::string& type) override;
  // Records the text and, like a real clipboard, then holds it as plain text.
  void setText(const std::string& text) override;
  std::uint64_t copies() override { return copyCount; }
  // Another program copies `text`: it is the content, as a new copy.
  void copy(const std::string& text) {
    content = text;
    ++copyCount;
  }

  std::string content;
  std::uint64_t copyCount = 0;
  std::vector<std::string> types{"text/plain"};
  // Data under further types, such as a password manager's hint.
  std::map<std::string, std::string> data;
  // How often the program read the text, and the most bytes of it one read
  // handed over.
  int textReads = 0;
  std::size_t mostBytesRead = 0;
  // Every text the program put on the clipboard, in order.
  std::vector<std::string> written;
};
