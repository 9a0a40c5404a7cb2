/*
 * Serves reads from the text the test placed, counting each read and the largest number of bytes
 * one read handed over.
 */
#include "platform/fake/FakeClipboard.h"

#include <algorithm>

#include "store/TextCase.h"

std::string FakeClipboard::text() {
  ++textReads;
  mostBytesRead = std::max(mostBytesRead, content.size());
  return content;
}

ClipboardText FakeClipboard::textUpTo(std::size_t maxBytes) {
  ++textReads;
  // The size is that of the whole content, cut or not: ten ASCII bytes read with maxBytes 4 give
  // four bytes and size 10.
  ClipboardText read{std::string(Utf8Head(content, maxBytes)), content.size()};
  mostBytesRead = std::max(mostBytesRead, read.text.size());
  return read;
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
  // Data under further types belonged to the previous copy; left in place, mimeData would go on
  // serving it.
  data.clear();
}
