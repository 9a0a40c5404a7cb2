#include "view/ViewBuild.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <vector>

#include "store/FavRecord.h"
#include "store/TextCase.h"
#include "view/TextCompare.h"

namespace {

enum Field { kPath = 0, kTag = 1, kCount = 2, kDateA = 3, kDateM = 4 };
using Fields = std::array<std::string_view, 5>;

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

// Lines live wherever they were allocated, and after a sort they are read in
// an order unrelated to memory. Fetching a line a few steps ahead (its
// record first, then its bytes) hides most of the cache misses of a pass.
template <typename Bytes>
void PrefetchAhead(const std::vector<LineRef>& lines, size_t i, Bytes bytes) {
  if (i + 16 < lines.size()) __builtin_prefetch(lines[i + 16].get());
  if (i + 8 < lines.size()) __builtin_prefetch(bytes(*lines[i + 8]).data());
}
const std::string& TextOf(const StoredLine& line) { return line.text; }
const std::string& UpperOf(const StoredLine& line) { return line.upper; }

// Every sort makes each line's key once: a million bookmarks are split a
// million times, not once per comparison. Text keys of one sort share one
// buffer; each entry carries 16 bytes of its key, so comparisons read only
// the entries. Addresses share long beginnings ("https://www.youtube.com/
// watch?v="), so entries that agree in those 16 bytes are sorted again by
// the next 16, and so on: each step reads each key once, not once per
// comparison.
struct TextKeyed {
  std::uint64_t head0 = 0;
  std::uint64_t head1 = 0;
  size_t offset = 0;
  size_t size = 0;
  LineRef line;
};

void LoadHeads(TextKeyed& entry, std::string_view keys, size_t depth) {
  const std::string_view rest =
      depth < entry.size ? keys.substr(entry.offset + depth, entry.size - depth) : std::string_view();
  entry.head0 = PackBigEndian(rest);
  entry.head1 = PackBigEndian(rest.size() > 8 ? rest.substr(8) : std::string_view());
}

// Sorts entries whose keys agree in their first `depth` bytes. Keys still
// equal after 256 bytes (long notes, duplicate lines) are compared whole,
// which bounds the recursion.
void SortFromDepth(TextKeyed* first, TextKeyed* last, std::string_view keys, size_t depth) {
  if (depth >= 256) {
    std::sort(first, last, [keys](const TextKeyed& a, const TextKeyed& b) {
      return keys.substr(a.offset, a.size) < keys.substr(b.offset, b.size);
    });
    return;
  }
  for (TextKeyed* entry = first; entry != last; ++entry) LoadHeads(*entry, keys, depth);
  std::sort(first, last, [](const TextKeyed& a, const TextKeyed& b) {
    return a.head0 != b.head0 ? a.head0 < b.head0 : a.head1 < b.head1;
  });
  const size_t next = depth + 16;
  for (TextKeyed* run = first; run != last;) {
    TextKeyed* end = run + 1;
    while (end != last && end->head0 == run->head0 && end->head1 == run->head1) ++end;
    if (end - run > 1) {
      // Heads pad a key that ends early with zeros; such a key is then a
      // prefix of every longer key of the run, so the shorter comes first.
      TextKeyed* longer = std::partition(run, end, [next](const TextKeyed& e) { return e.size <= next; });
      std::sort(run, longer, [](const TextKeyed& a, const TextKeyed& b) { return a.size < b.size; });
      if (end - longer > 1) SortFromDepth(longer, end, keys, next);
    }
    run = end;
  }
}

template <typename AppendKey>
void SortByTextKey(std::vector<LineRef>& lines, AppendKey appendKey, bool descending) {
  std::string buffer;
  buffer.reserve(lines.size() * 32);
  std::vector<TextKeyed> keyed;
  keyed.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    PrefetchAhead(lines, i, TextOf);
    const size_t offset = buffer.size();
    appendKey(buffer, SplitFavFields(lines[i]->text));
    keyed.push_back(TextKeyed{0, 0, offset, buffer.size() - offset, std::move(lines[i])});
  }
  SortFromDepth(keyed.data(), keyed.data() + keyed.size(), buffer, 0);
  // Equal keys may come in any order, so descending is ascending reversed.
  if (descending) std::reverse(keyed.begin(), keyed.end());
  for (size_t i = 0; i < keyed.size(); ++i) lines[i] = std::move(keyed[i].line);
}

void SortByCount(std::vector<LineRef>& lines) {
  struct CountKeyed {
    std::int32_t count;
    LineRef line;
  };
  std::vector<CountKeyed> keyed;
  keyed.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    PrefetchAhead(lines, i, TextOf);
    keyed.push_back(CountKeyed{ReadCount(SplitFavFields(lines[i]->text)[kCount]), std::move(lines[i])});
  }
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
    AppendAsciiSortKey(key, f[static_cast<size_t>(field)]);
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
        lines, [](std::string& key, const Fields& f) { AppendAsciiSortKey(key, f[kPath]); }, false);
  } else if (sortBy == "tag") {
    const auto appendKey = [](std::string& key, const Fields& f) {
      AppendAsciiSortKey(key, f[kTag]);
      AppendAsciiSortKey(key, f[kPath]);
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
  if (searchText.empty() || searchText == "Search") return {SearchPlan::Kind::NormalView, "https://"};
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
  const std::vector<LineRef>& lines = FavList.refs();
  for (size_t i = 0; i < lines.size(); ++i) {
    PrefetchAhead(lines, i, UpperOf);
    const std::string& upper = lines[i]->upper;
    if (std::search(upper.begin(), upper.end(), searcher) != upper.end()) found.append(lines[i]);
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

std::array<std::string, 5> HeaderCaptions(std::string_view sortBy,
                                          const std::function<std::string(std::string_view)>& translate) {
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
