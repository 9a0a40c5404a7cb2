#include "settings/Translation.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// LF, CR LF and CR each end a line; a last line without an end counts, and
// an end after the last line adds no empty line.
LangLines SplitLines(std::string_view bytes) {
  LangLines lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(bytes.substr(start));
      break;
    }
    lines.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
    if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
  }
  return lines;
}

}  // namespace

bool LoadLanguageFile(const std::string& path, LangLines& LangList) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;

  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return false;

  std::string_view text = bytes;
  constexpr std::string_view Bom = "\xEF\xBB\xBF";
  if (text.starts_with(Bom)) text.remove_prefix(Bom.size());
  LangList = SplitLines(text);
  return true;
}

std::string Translate(const LangLines& LangList, std::string_view key) {
  for (const std::string& line : LangList) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    if (EqualsIgnoringAsciiCase(std::string_view(line).substr(0, equals), key))
      return line.substr(equals + 1);
  }
  return {};
}
