#include "view/ViewBuild.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <vector>

#include "store/FavRecord.h"
#include "store/TextCase.h"

namespace {

enum Field { kPath = 0, kTag = 1, kCount = 2, kDateA = 3, kDateM = 4 };
using Fields = std::array<std::string_view, 5>;

// Appends `text` with a..z upper-cased: the byte order of such keys is the
// order of CompareTextAscii.
void AppendFolded(std::string& key, std::string_view text) {
  const size_t start = key.size();
  key.append(text);
  for (size_t i = start; i < key.size(); ++i)
    if (key[i] >= 'a' && key[i] <= 'z') key[i] = static_cast<char>(key[i] - 32);
}

// A visit count as stored: optional sign and decimal digits, nothing else.
// Anything else, or a value outside 32 bits, reads as 0.
std::int32_t ReadCount(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    i = 1;
  }
  if (i == text.size()) return 0;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    if (value > std::int64_t{INT32_MAX} + 1) return 0;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return 0;
  return static_cast<std::int32_t>(value);
}

// Up to 8 bytes as one number whose order is their byte order (zero padded).
std::uint64_t PackBigEndian(std::string_view bytes) {
  std::uint64_t packed = 0;
  for (size_t i = 0; i < 8; ++i)
    packed = (packed << 8) | (i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u);
  return packed;
}

// Every sort makes each line's key once: a million bookmarks are split a
// million times, not once per comparison. Text keys of one sort share one
// buffer, and each entry carries the first 16 bytes of its key, so most
// comparisons read only the two entries instead of two far-apart strings.
struct TextKeyed {
  std::uint64_t head0 = 0;
  std::uint64_t head1 = 0;
  size_t offset = 0;
  size_t size = 0;
  LineRef line;
};

template <typename AppendKey>
void SortByTextKey(std::vector<LineRef>& lines, AppendKey appendKey, bool descending) {
  std::string buffer;
  std::vector<TextKeyed> keyed;
  keyed.reserve(lines.size());
  for (LineRef& line : lines) {
    const size_t offset = buffer.size();
    appendKey(buffer, SplitFavFields(line->text));
    keyed.push_back(TextKeyed{0, 0, offset, buffer.size() - offset, std::move(line)});
  }
  const std::string_view keys(buffer);
  for (TextKeyed& entry : keyed) {
    const std::string_view key = keys.substr(entry.offset, entry.size);
    entry.head0 = PackBigEndian(key);
    entry.head1 = PackBigEndian(key.size() > 8 ? key.substr(8) : std::string_view());
  }
  // Equal heads mean equal first 16 bytes (or a shorter key padded with
  // zeros), which the full comparison settles.
  const auto less = [keys](const TextKeyed& a, const TextKeyed& b) {
    if (a.head0 != b.head0) return a.head0 < b.head0;
    if (a.head1 != b.head1) return a.head1 < b.head1;
    return keys.substr(a.offset, a.size) < keys.substr(b.offset, b.size);
  };
  if (descending)
    std::sort(keyed.begin(), keyed.end(), [&less](const TextKeyed& a, const TextKeyed& b) { return less(b, a); });
  else
    std::sort(keyed.begin(), keyed.end(), less);
  for (size_t i = 0; i < keyed.size(); ++i) lines[i] = std::move(keyed[i].line);
}

void SortByCount(std::vector<LineRef>& lines) {
  struct CountKeyed {
    std::int32_t count;
    LineRef line;
  };
  std::vector<CountKeyed> keyed;
  keyed.reserve(lines.size());
  for (LineRef& line : lines)
    keyed.push_back(CountKeyed{ReadCount(SplitFavFields(line->text)[kCount]), std::move(line)});
  std::sort(keyed.begin(), keyed.end(),
            [](const CountKeyed& a, const CountKeyed& b) { return a.count > b.count; });
  for (size_t i = 0; i < keyed.size(); ++i) lines[i] = std::move(keyed[i].line);
}

// The date key: lines of one second get random digits, drawn once per line
// and sort, so they come out in a new order each time. An empty date sorts
// among the lines of "20.01.01".
void SortByDate(std::vector<LineRef>& lines, int field, std::mt19937& random) {
  std::uniform_int_distribution<int> digits(0, 99998);
  const auto appendKey = [&](std::string& key, const Fields& f) {
    AppendFolded(key, f[static_cast<size_t>(field)]);
    key.append("20.01.01 ");
    char number[8];
    const auto end = std::to_chars(number, number + sizeof number, digits(random)).ptr;
    key.append(number, end);
  };
  SortByTextKey(lines, appendKey, true);
}

}  // namespace

bool SortFavList(LineList& FavList, std::string_view sortBy, std::mt19937& random) {
  std::vector<LineRef>& lines = FavList.refs();
  if (sortBy == "path") {
    SortByTextKey(
        lines, [](std::string& key, const Fields& f) { AppendFolded(key, f[kPath]); }, false);
  } else if (sortBy == "tag") {
    const auto appendKey = [](std::string& key, const Fields& f) {
      AppendFolded(key, f[kTag]);
      AppendFolded(key, f[kPath]);
    };
    SortByTextKey(lines, appendKey, false);
  } else if (sortBy == "count") {
    SortByCount(lines);
  } else if (sortBy == "datea") {
    SortByDate(lines, kDateA, random);
  } else if (sortBy == "datem") {
    SortByDate(lines, kDateM, random);
  } else {
    return false;
  }
  return true;
}

bool RefreshIsHeld(std::string_view searchText) {
  if (searchText == "-") return true;
  return searchText.size() >= 2 && searchText[searchText.size() - 2] == '-';
}

std::string TrimLeadingControl(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 33) ++i;
  return std::string(text.substr(i));
}

SearchPlan PlanSearch(std::string_view searchText, int favCount) {
  if (searchText.empty() || searchText == "Search")
    return {SearchPlan::Kind::NormalView, "https://"};
  // Byte lengths: one letter outside ASCII is already long enough.
  if (searchText.size() < 2 || favCount <= 5) return {SearchPlan::Kind::Unchanged, {}};
  if (searchText.ends_with("-f"))
    return {SearchPlan::Kind::FindFiles, std::string(searchText.substr(0, searchText.size() - 2))};
  return {SearchPlan::Kind::Filter, std::string(searchText)};
}

LineList FilterLines(const LineList& FavList, std::string_view text) {
  LineList found;
  const std::string needle = ToUpperUtf8(text);
  if (needle.empty()) return found;
  // One searcher for the whole pass over the cached upper-cased lines.
  const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
  for (const LineRef& line : FavList.refs()) {
    const std::string& upper = line->upper;
    if (std::search(upper.begin(), upper.end(), searcher) != upper.end()) found.append(line);
  }
  return found;
}

int FindDownloadsRow(const LineList& ViewList) {
  int firstDir = -1;
  for (int i = 0; i < ViewList.count(); ++i) {
    if (SplitFavFields(ViewList[i])[kTag] != ".dir") continue;
    if (firstDir < 0) firstDir = i;
    // The cached upper-cased line: upper-casing makes no caret and no slash,
    // so its path field and last component are the upper-cased ones.
    const std::string_view path = SplitFavFields(ViewList.upper(i))[kPath];
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name == "DOWNLOADS") return i;
  }
  return firstDir;
}

std::array<std::string, 5> HeaderCaptions(
    std::string_view sortBy, const std::function<std::string(std::string_view)>& translate) {
  const auto caption = [&](std::string_view key, std::string_view column) {
    const std::string text = translate(key);
    return sortBy == column ? "== " + text + " ==" : text;
  };
  return {caption("sort-by-path", "path"), caption("sort-by-tag", "tag"),
          std::string(sortBy == "count" ? "= N." : "N."), caption("date-added", "datea"),
          caption("date-accessed", "datem")};
}

std::string ItemsFoundCaption(std::string_view itemsFound, int count) {
  return "   " + std::string(itemsFound) + ": " + std::to_string(count) + "  ";
}
