/*
 * Builds Path?Size?Time lines and takes them apart again. FileLine and FolderLine write them;
 * SplitFileLine finds the last two "?" and returns views, on which GetFileRec and FindFileRow
 * rely. The views last only as long as the line's text, so GetFileRec copies them into strings.
 * ReadFileNumber turns a Size or Time field back into a number.
 */
#include "explorer/FileRecord.h"

#include <charconv>

FileFields SplitFileLine(std::string_view line) {
  FileFields fields;
  const size_t last = line.rfind('?');
  if (last == std::string_view::npos) {
    fields.Path = line;
    return fields;
  }
  // With `last` at 0, `last - 1` would wrap to npos and the search would find the same "?" again.
  const size_t before = last == 0 ? std::string_view::npos : line.rfind('?', last - 1);
  if (before == std::string_view::npos) {
    fields.Path = line.substr(0, last);
    fields.Size = line.substr(last + 1);
    return fields;
  }
  fields.Path = line.substr(0, before);
  // In "/a/b?.txt?12?99" the last two "?" stand at 9 and 12, so Size is the 2 characters from 10,
  // "12", and the "?" at 4 stays in Path.
  fields.Size = line.substr(before + 1, last - before - 1);
  fields.Time = line.substr(last + 1);
  return fields;
}

FilesRecord GetFileRec(const FileLines& FileList, int i) {
  if (i < 0 || i >= static_cast<int>(FileList.size())) return {};
  const FileFields fields = SplitFileLine(FileList[static_cast<size_t>(i)]);
  return FilesRecord{std::string(fields.Path), std::string(fields.Size), std::string(fields.Time)};
}

int FindFileRow(const FileLines& FileList, std::string_view explorerPath) {
  const size_t n = explorerPath.size();
  for (size_t i = 0; i < FileList.size(); ++i) {
    const std::string& line = FileList[i];
    // Cheap test first; the split only confirms that the "?" after the
    // prefix is the one that ends the path.
    if (line.size() <= n || line[n] != '?' || line.compare(0, n, explorerPath) != 0) continue;
    // Searching "/a/b", the line "/a/b?c?1?2" passes the test above, but its Path is "/a/b?c", so
    // the search goes on.
    if (SplitFileLine(line).Path.size() == n) return static_cast<int>(i);
  }
  return -1;
}

namespace {
void AppendNumber(std::string& text, std::int64_t value) {
  // The longest 64-bit value takes 20 characters with its sign, so to_chars cannot run out of
  // room.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, end);
}
}  // namespace

std::string FileLine(std::string_view base, std::string_view name, std::int64_t size, std::int64_t time) {
  std::string line;
  line.reserve(base.size() + name.size() + 24);
  line.append(base).append(name).push_back('?');
  AppendNumber(line, size);
  line.push_back('?');
  AppendNumber(line, time);
  return line;
}

std::string FolderLine(std::string_view base, std::string_view name, std::int64_t time) {
  std::string line;
  line.reserve(base.size() + name.size() + 16);
  line.append(base).append(name).append("?-1?");
  AppendNumber(line, time);
  return line;
}

std::int64_t ReadFileNumber(std::string_view text) {
  // from_chars accepts "-" but not "+", so a plus is removed by hand; the second test keeps "+-5"
  // from reading as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return 0;
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first foreign character, so "12x" would give 12 without the test of
  // `end`.
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}
