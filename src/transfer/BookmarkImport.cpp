#include "transfer/BookmarkImport.h"

#include <optional>
#include <unordered_set>

#include "store/FavRecord.h"
#include "store/TextCase.h"
#include "transfer/Addresses.h"
#include "transfer/BookmarkHtml.h"
#include "transfer/DateText.h"
#include "transfer/HtmlText.h"

namespace {
// A caret, CR or LF would split or end the line; each becomes a space.
std::string FieldText(std::string_view text) {
  std::string field(text);
  for (char& c : field)
    if (c == '^' || c == '\r' || c == '\n') c = ' ';
  return field;
}

std::string TagOf(const HtmlBookmark& bookmark) {
  std::string words;
  auto addWord = [&words](std::string_view word) {
    if (word.empty()) return;
    if (!words.empty()) words += ' ';
    words += FieldText(word);
  };
  for (const std::string& folder : *bookmark.folders) addWord(folder);
  std::string_view tags = bookmark.tags;
  while (!tags.empty()) {
    const size_t comma = tags.find(',');
    addWord(TrimHtmlSpace(tags.substr(0, comma)));
    tags = comma == std::string_view::npos ? std::string_view() : tags.substr(comma + 1);
  }
  std::string tag = FieldText(bookmark.title);
  if (words.empty()) return tag;
  if (tag.empty()) return words;
  return tag + " - " + words;
}

std::string_view PathField(std::string_view upperLine) { return upperLine.substr(0, upperLine.find('^')); }

class Importer {
 public:
  Importer(const LineList& FavList, std::time_t now) : now_(now), nowText_(DateTextOf(now)) {
    // Views into FavList's cached upper-case lines: no copy per line.
    existing_.reserve(static_cast<size_t>(FavList.count()));
    for (int i = 0; i < FavList.count(); ++i) existing_.insert(PathField(FavList.upper(i)));
  }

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
    FavRecord record;
    record.Path = std::move(*path);
    record.Tag = TagOf(bookmark);
    record.Count = "0";
    record.DateA = added ? DateTextOf(*added) : nowText_;
    record.DateM = modified ? DateTextOf(*modified) : record.DateA;
    result_.lines.push_back(JoinFavLine(record));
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
    if (!IsStorableField(*path) || path->find('\0') != std::string::npos)
      return skip(ImportSkip::CaretOrLineBreak);
    return path;
  }

  std::nullopt_t skip(ImportSkip why) {
    ++result_.skipped[static_cast<size_t>(why)];
    return std::nullopt;
  }

  std::time_t now_;
  std::string nowText_;
  std::unordered_set<std::string_view> existing_;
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
