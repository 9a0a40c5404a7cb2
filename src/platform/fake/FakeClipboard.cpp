#include "platform/fake/FakeClipboard.h"

std::string FakeClipboard::text() { return content; }

std::vector<std::string> FakeClipboard::mimeTypes() { return types; }

void FakeClipboard::setText(const std::string& text) {
  written.push_back(text);
  content = text;
  types = {"text/plain"};
}
