/*
 * Keeps the interface texts as the raw lines of the file and scans them from the top on each
 * lookup, so of a repeated key the first line answers.
 */
#include "settings/Translation.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "store/LinksFile.h"

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

}  // namespace

bool LoadLanguageFile(const std::string& path, LangLines& LangList) {
  std::error_code error;
  // The error_code overload gives false for a missing file instead of throwing.
  if (!std::filesystem::is_regular_file(path, error)) return false;

  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  // The whole file is read before LangList is touched, so a failed read keeps the texts loaded
  // earlier.
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return false;

  bool hadBom = false;
  LangList = SplitFileLines(bytes, &hadBom);
  return true;
}

std::string Translate(const LangLines& LangList, std::string_view key) {
  for (const std::string& line : LangList) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    // A text may itself hold "=": the line "a=b=c" gives "b=c" for the key "a".
    if (EqualsIgnoringAsciiCase(std::string_view(line).substr(0, equals), key))
      return line.substr(equals + 1);
  }
  return {};
}
