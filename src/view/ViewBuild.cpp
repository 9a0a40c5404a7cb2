#include "view/ViewBuild.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "store/FavRecord.h"
#include "store/FilePath.h"
#include "store/TextCase.h"
#include "view/TextCompare.h"

namespace {

enum Field { kPath = 0, kTag = 1, kCount = 2, kDateA = 3, kDateM = 4 };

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

// Lines live wherever the arena holds them, and after a sort they are read
// in an order unrelated to memory. Fetching a line a few steps ahead hides
// most of the cache misses of a pass.
constexpr size_t kAhead = 16;

// Every sort makes each line's key once: a million bookmarks are split a
// million times, not once per comparison. Each entry carries 16 bytes of
// its key, folded as CompareTextAscii compares, so comparisons read only
// the entries. Addresses share long beginnings ("https://www.youtube.com/
// watch?v="), so entries that agree in those 16 bytes are sorted again by
// the next 16, read afresh from where the entry's key lies, and so on: each
// step reads each key once, not once per comparison.
//
// A key is its line's path; or its tag directly followed by its path; or
// its date, "20.01.01 " and a random number in decimal (the date orders'
// tie-breaker, drawn once per line and sort).
enum class KeyKind { Path, TagPath, Date };

struct TextKeyed {
  std::uint64_t head0 = 0;
  std::uint64_t head1 = 0;
  const char* part = nullptr;  // the key's first part in the arena
  std::uint32_t partSize = 0;
  std::uint32_t pathSize = 0;  // TagPath: the path, which starts the line
  std::uint32_t digits = 0;    // Date: the random number
  LineId id = 0;
};

constexpr std::string_view kEmptyDate = "20.01.01 ";

// The pieces of an entry's key, read from where it lies.
struct KeyParts {
  std::array<std::string_view, 3> parts{};
  char digits[12];
  KeyParts(KeyKind kind, const TextKeyed& e) {
    parts[0] = std::string_view(e.part, e.partSize);
    if (kind == KeyKind::TagPath && e.pathSize > 0) {
      // The tag follows the path and its caret.
      parts[1] = std::string_view(e.part - e.pathSize - 1, e.pathSize);
    } else if (kind == KeyKind::Date) {
      parts[1] = kEmptyDate;
      const auto end = std::to_chars(digits, digits + sizeof digits, e.digits).ptr;
      parts[2] = std::string_view(digits, static_cast<size_t>(end - digits));
    }
  }
  KeyParts(const KeyParts&) = delete;
  size_t size() const { return parts[0].size() + parts[1].size() + parts[2].size(); }
  // Bytes [from, from + 16) of the key, folded, as two numbers whose order
  // is the bytes' order; zeros past the key's end.
  void head(size_t from, std::uint64_t& head0, std::uint64_t& head1) const {
    unsigned char out[16] = {};
    size_t at = 0;
    size_t written = 0;
    for (const std::string_view part : parts) {
      if (written == 16) break;
      if (from < at + part.size()) {
        const size_t skip = from > at ? from - at : 0;
        const size_t take = std::min(part.size() - skip, 16 - written);
        std::memcpy(out + written, part.data() + skip, take);
        written += take;
        from = at + skip + take;
      }
      at += part.size();
    }
    std::uint64_t words[2];
    std::memcpy(words, out, 16);
    head0 = __builtin_bswap64(FoldAsciiWord(words[0]));
    head1 = __builtin_bswap64(FoldAsciiWord(words[1]));
  }
  std::string whole() const {
    std::string key;
    for (const std::string_view part : parts) AppendAsciiSortKey(key, part);
    return key;
  }
};

// Field n of `line` and the end of field n - 1 (where the path ends for n
// = 1); only as many carets are looked for as that takes.
std::string_view FieldOf(std::string_view line, int n) {
  size_t start = 0;
  for (int k = 0; k < n; ++k) {
    const size_t caret = line.find('^', start);
    if (caret == std::string_view::npos) return line.substr(line.size());
    start = caret + 1;
  }
  const size_t end = line.find('^', start);
  return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

struct KeySorter {
  KeyKind kind;

  void loadHeads(TextKeyed& entry, size_t depth) const {
    KeyParts(kind, entry).head(depth, entry.head0, entry.head1);
  }
  std::uint32_t keySize(const TextKeyed& entry) const {
    switch (kind) {
      case KeyKind::Path:
        return entry.partSize;
      case KeyKind::TagPath:
        return entry.partSize + entry.pathSize;
      case KeyKind::Date:
        break;
    }
    std::uint32_t digits = 1;
    for (std::uint32_t v = entry.digits; v >= 10; v /= 10) ++digits;
    return entry.partSize + static_cast<std::uint32_t>(kEmptyDate.size()) + digits;
  }

  // Sorts entries whose keys agree in their first `depth` bytes. Keys still
  // equal after 256 bytes (long notes, duplicate lines) are compared whole,
  // which bounds the recursion.
  void sortFrom(TextKeyed* first, TextKeyed* last, size_t depth) const {
    if (depth >= 256) {
      std::vector<std::pair<std::string, TextKeyed>> whole;
      whole.reserve(static_cast<size_t>(last - first));
      for (TextKeyed* e = first; e != last; ++e) whole.emplace_back(KeyParts(kind, *e).whole(), *e);
      std::sort(whole.begin(), whole.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (size_t i = 0; i < whole.size(); ++i) first[i] = whole[i].second;
      return;
    }
    if (depth > 0) {
      for (TextKeyed* entry = first; entry != last; ++entry) {
        if (last - entry > static_cast<std::ptrdiff_t>(kAhead)) {
          const TextKeyed& ahead = entry[kAhead];
          __builtin_prefetch(ahead.part + std::min<size_t>(depth, ahead.partSize));
        }
        loadHeads(*entry, depth);
      }
    }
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
        TextKeyed* longer = std::partition(run, end, [&](const TextKeyed& e) { return keySize(e) <= next; });
        std::sort(run, longer,
                  [&](const TextKeyed& a, const TextKeyed& b) { return keySize(a) < keySize(b); });
        if (end - longer > 1) sortFrom(longer, end, next);
      }
      run = end;
    }
  }
};

// The list's line numbers in the order the lines lie in the arena: the list
// itself when it is in that order already (a file just read), else a copy.
const LineIds& InArenaOrder(const LineList& FavList, LineIds& copy) {
  const LineIds& ids = FavList.ids();
  if (std::is_sorted(ids.begin(), ids.end())) return ids;
  copy = FavList.idsInArenaOrder();
  return copy;
}

// A date as the program writes it, "yy.mm.dd hh:mm:ss": its twelve digits
// as one number, whose order is the text's; -1 for any other text.
std::int64_t WrittenDate(std::string_view date) {
  static constexpr std::string_view kForm = "00.00.00 00:00:00";
  if (date.size() != kForm.size()) return -1;
  std::int64_t value = 0;
  for (size_t i = 0; i < kForm.size(); ++i) {
    const char c = date[i];
    if (kForm[i] == '0') {
      if (c < '0' || c > '9') return -1;
      value = value * 10 + (c - '0');
    } else if (c != kForm[i]) {
      return -1;
    }
  }
  return value;
}

// The tie-breaker's place among its kind when compared as decimal text, as
// the text keys compare it: each digit one more than itself in base 11,
// left aligned, so that "9" comes after "12345" and "1" before "10".
constexpr std::uint32_t kTieRange = 11 * 11 * 11 * 11 * 11;
std::uint32_t TieOrder(std::uint32_t number) {
  char text[12];
  const char* end = std::to_chars(text, text + sizeof text, number).ptr;
  std::uint32_t order = 0;
  int placed = 0;
  for (const char* c = text; c != end && placed < 5; ++c, ++placed) order = order * 11 + (*c - '0' + 1);
  for (; placed < 5; ++placed) order *= 11;
  return order;
}

// The date orders of a list whose every line has its date in the written
// form, as the text keys would give it, or nothing when some line has not.
// A date and its tie-breaker make one number per line, and an entry is
// twelve bytes rather than a text key's forty: at a million bookmarks, the
// start's sort needs less memory and compares single numbers.
std::optional<LineIds> SortByWrittenDate(const LineList& FavList, const LineIds& ids, int dateField,
                                         std::mt19937& random) {
  struct [[gnu::packed]] DateKeyed {
    std::uint64_t key;
    LineId id;
  };
  static_assert(sizeof(DateKeyed) == 12);
  const LineStore& store = FavList.store();
  std::uniform_int_distribution<std::uint32_t> digits(0, 99998);
  // Filled as the lines are read: a list found to hold a date in another
  // form stops there.
  LargeVector<DateKeyed> keyed;
  keyed.reserve(ids.size());
  for (const LineId id : ids) {
    const std::int64_t date = WrittenDate(FieldOf(store.text(id), dateField));
    if (date < 0) return std::nullopt;
    keyed.push_back(DateKeyed{static_cast<std::uint64_t>(date) * kTieRange + TieOrder(digits(random)), id});
  }
  // Newest first; keys are hardly ever equal, and equal ones may come in
  // any order.
  std::sort(keyed.begin(), keyed.end(), [](const DateKeyed& a, const DateKeyed& b) { return a.key > b.key; });
  LineIds order(keyed.size());
  for (size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].id;
  return order;
}

LineIds SortByTextKey(const LineList& FavList, KeyKind kind, int dateField, bool descending,
                      std::mt19937* random) {
  const LineStore& store = FavList.store();
  // The keys are made in the order the lines lie in the arena; the order
  // of the list is the sort's to make anyway.
  LineIds copy;
  const LineIds& ids = InArenaOrder(FavList, copy);
  if (kind == KeyKind::Date) {
    // The random numbers are drawn for the lines in the same order either way.
    const std::mt19937 before = *random;
    if (std::optional<LineIds> order = SortByWrittenDate(FavList, ids, dateField, *random)) return std::move(*order);
    *random = before;
  }
  const KeySorter sorter{kind};
  LargeVector<TextKeyed> keyed(ids.size());
  std::uniform_int_distribution<std::uint32_t> digits(0, 99998);
  for (size_t i = 0; i < ids.size(); ++i) {
    const std::string_view line = store.text(ids[i]);
    TextKeyed& entry = keyed[i];
    entry.id = ids[i];
    std::string_view part;
    switch (kind) {
      case KeyKind::Path:
        part = FieldOf(line, kPath);
        break;
      case KeyKind::TagPath: {
        const size_t caret = line.find('^');
        if (caret == std::string_view::npos) {
          // No tag: the key is the path, which is the whole line.
          part = line;
        } else {
          part = FieldOf(line, kTag);
          entry.pathSize = static_cast<std::uint32_t>(caret);
        }
        break;
      }
      case KeyKind::Date:
        part = FieldOf(line, dateField);
        entry.digits = digits(*random);
        break;
    }
    entry.part = part.data();
    entry.partSize = static_cast<std::uint32_t>(part.size());
    sorter.loadHeads(entry, 0);
  }
  sorter.sortFrom(keyed.data(), keyed.data() + keyed.size(), 0);
  // Equal keys may come in any order, so descending is ascending reversed.
  if (descending) std::reverse(keyed.begin(), keyed.end());
  LineIds order(keyed.size());
  for (size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].id;
  return order;
}

LineIds SortByCount(const LineList& FavList) {
  struct CountKeyed {
    std::int32_t count;
    LineId id;
  };
  const LineStore& store = FavList.store();
  LineIds copy;
  const LineIds& ids = InArenaOrder(FavList, copy);
  LargeVector<CountKeyed> keyed(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    keyed[i] = CountKeyed{ReadCount(FieldOf(store.text(ids[i]), kCount)), ids[i]};
  }
  std::sort(keyed.begin(), keyed.end(),
            [](const CountKeyed& a, const CountKeyed& b) { return a.count > b.count; });
  LineIds order(keyed.size());
  for (size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].id;
  return order;
}

}  // namespace

std::optional<LineIds> SortedIds(const LineList& FavList, std::string_view sortBy, std::mt19937& random) {
  if (sortBy == "path") return SortByTextKey(FavList, KeyKind::Path, kPath, false, nullptr);
  if (sortBy == "tag") return SortByTextKey(FavList, KeyKind::TagPath, kTag, false, nullptr);
  if (sortBy == "count") return SortByCount(FavList);
  // Lines of one second get random digits, drawn once per line and sort,
  // so they come out in a new order each time. An empty date sorts among
  // the lines of "20.01.01".
  if (sortBy == "datea") return SortByTextKey(FavList, KeyKind::Date, kDateA, true, &random);
  if (sortBy == "datem") return SortByTextKey(FavList, KeyKind::Date, kDateM, true, &random);
  return std::nullopt;
}

bool SortFavList(LineList& FavList, std::string_view sortBy, std::mt19937& random) {
  std::optional<LineIds> order = SortedIds(FavList, sortBy, random);
  if (!order) return false;
  FavList.idsForChange() = std::move(*order);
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
  if (searchText.ends_with("-dead"))
    return {SearchPlan::Kind::DeadLinks, std::string(searchText.substr(0, searchText.size() - 5))};
  if (searchText.ends_with("-f"))
    return {SearchPlan::Kind::FindFiles, std::string(searchText.substr(0, searchText.size() - 2))};
  return {SearchPlan::Kind::Filter, std::string(searchText)};
}

int FindDownloadsRow(const LineList& ViewList) {
  int firstDir = -1;
  for (int i = 0; i < ViewList.count(); ++i) {
    if (SplitFavFields(ViewList[i])[kTag] != ".dir") continue;
    if (firstDir < 0) firstDir = i;
    // The cached upper-cased line: upper-casing makes no caret and no slash,
    // so its path field and last component are the upper-cased ones.
    const std::string upper = ViewList.upper(i);
    const std::string_view path = SplitFavFields(upper)[kPath];
    if (NamePart(path) == "DOWNLOADS") return i;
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
