#include "transfer/BookmarkImport.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>

#include "store/TextCase.h"
#include "transfer/Addresses.h"
#include "transfer/BookmarkHtml.h"
#include "transfer/DateText.h"
#include "transfer/HtmlText.h"

namespace {
// The line could not hold it (a caret, CR or LF), nor a path (NUL). One
// pass of byte tests: the general character-set search costs far more.
bool IsStorableAddress(std::string_view address) {
  for (const char c : address)
    if (c == '^' || c == '\r' || c == '\n' || c == '\0') return false;
  return true;
}

// A caret, CR or LF would split or end the line; each becomes a space.
void AppendField(std::string& out, std::string_view text) {
  const size_t start = out.size();
  out += text;
  for (size_t i = start; i < out.size(); ++i)
    if (out[i] == '^' || out[i] == '\r' || out[i] == '\n') out[i] = ' ';
}

// The title, then " - " and the folder names and TAGS words.
void AppendTag(std::string& out, const HtmlBookmark& bookmark) {
  const size_t start = out.size();
  AppendField(out, bookmark.title);
  bool anyWord = false;
  auto addWord = [&](std::string_view word) {
    if (word.empty()) return;
    if (anyWord)
      out += ' ';
    else if (out.size() > start)
      out += " - ";
    anyWord = true;
    AppendField(out, word);
  };
  for (const std::string& folder : *bookmark.folders) addWord(folder);
  std::string_view tags = bookmark.tags;
  while (!tags.empty()) {
    const size_t comma = tags.find(',');
    addWord(TrimHtmlSpace(tags.substr(0, comma)));
    tags = comma == std::string_view::npos ? std::string_view() : tags.substr(comma + 1);
  }
}

// The upper-cased paths of FavList, looked up through the list's own index
// of them.
class ExistingPaths {
 public:
  explicit ExistingPaths(const LineList& FavList) : FavList_(FavList) {}
  bool contains(std::string_view upperPath) const { return FavList_.lastIndexOfField(0, upperPath) >= 0; }

 private:
  const LineList& FavList_;
};

class Importer {
 public:
  Importer(const LineList& FavList, std::time_t now)
      : existing_(FavList), now_(now), nowText_(DateTextOf(now)) {}

  void add(const HtmlBookmark& bookmark) {
    std::optional<std::string> path = pathOf(bookmark.href);
    if (!path) return;
    std::string upper = ToUpperUtf8(*path);
    if (existing_.contains(upper)) {
      ++result_.alreadyThere;
      return;
    }
    if (!imported_.insert(std::move(upper)).second) {
      skip(ImportSkip::RepeatedInFile);
      return;
    }
    const std::optional<std::time_t> added = ParseBookmarkTime(bookmark.addDate, now_);
    const std::optional<std::time_t> modified = ParseBookmarkTime(bookmark.lastModified, now_);
    // Path^Tag^0^DateA^DateM, built in place.
    std::string line;
    line.reserve(path->size() + bookmark.title.size() + 64);
    line += *path;
    line += '^';
    AppendTag(line, bookmark);
    line += "^0^";
    const size_t dateA = line.size();
    if (added)
      AppendDateText(line, *added);
    else
      line += nowText_;
    line += '^';
    if (modified && modified != added)
      AppendDateText(line, *modified);
    else
      line.append(line, dateA, line.size() - 1 - dateA);
    result_.lines.push_back(std::move(line));
    ++result_.added;
  }

  ImportResult take() { return std::move(result_); }

 private:
  std::optional<std::string> pathOf(std::string_view href) {
    if (href.empty()) return skip(ImportSkip::NoAddress);
    std::optional<std::string> path;
    if (IsWebAddressText(href))
      path = std::string(href);
    else if (IsFileAddress(href))
      path = LocalPathOf(href);
    if (!path) return skip(ImportSkip::NotWebOrFile);
    // Stored unaltered or not at all: a changed address would lead elsewhere.
    if (!IsStorableAddress(*path)) return skip(ImportSkip::CaretOrLineBreak);
    return path;
  }

  std::nullopt_t skip(ImportSkip why) {
    ++result_.skipped[static_cast<size_t>(why)];
    return std::nullopt;
  }

  ExistingPaths existing_;
  std::time_t now_;
  std::string nowText_;
  std::unordered_set<std::string> imported_;
  ImportResult result_;
};

std::string Counted(int n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}
}  // namespace

int ImportResult::skippedTotal() const {
  int total = 0;
  for (int n : skipped) total += n;
  return total;
}

ImportResult ImportBookmarkHtml(std::string_view html, const LineList& FavList, std::time_t now) {
  Importer importer(FavList, now);
  ReadBookmarkHtml(html, [&importer](const HtmlBookmark& bookmark) { importer.add(bookmark); });
  return importer.take();
}

std::string ImportSummary(const ImportResult& result) {
  static constexpr std::string_view kReasons[kImportSkipKinds] = {
      "not a web address or local file", "without an address", "with a caret or line break in the address",
      "repeated in the file"};
  std::string text = "Added " + Counted(result.added, "bookmark", "bookmarks") + ", " +
                     std::to_string(result.alreadyThere) + " already there";
  if (const int total = result.skippedTotal(); total > 0) {
    text += ", " + std::to_string(total) + " skipped (";
    bool first = true;
    for (size_t k = 0; k < kImportSkipKinds; ++k) {
      if (result.skipped[k] == 0) continue;
      if (!first) text += ", ";
      text += std::to_string(result.skipped[k]) + " " + std::string(kReasons[k]);
      first = false;
    }
    text += ')';
  }
  return text + '.';
}
