#include "platform/fake/FakeClipboard.h"

#include <algorithm>

std::string FakeClipboard::text() {
  ++textReads;
  return content;
}

std::vector<std::string> FakeClipboard::mimeTypes() { return types; }

std::string FakeClipboard::mimeData(const std::string& type) {
  if (const auto found = data.find(type); found != data.end()) return found->second;
  if (type == "text/plain" && std::find(types.begin(), types.end(), type) != types.end()) return content;
  return {};
}

void FakeClipboard::setText(const std::string& text) {
  written.push_back(text);
  content = text;
  ++copyCount;
  types = {"text/plain"};
  data.clear();
}
