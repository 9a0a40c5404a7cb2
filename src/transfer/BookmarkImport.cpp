#include "transfer/BookmarkImport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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

std::string_view PathField(std::string_view line) { return line.substr(0, line.find('^')); }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Eight bytes a step: any top bit set marks a byte beyond ASCII.
bool IsAsciiText(std::string_view text) {
  uint64_t any = 0;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    any |= w;
  }
  for (; i < text.size(); ++i) any |= static_cast<unsigned char>(text[i]);
  return (any & 0x8080808080808080ULL) == 0;
}

// Eight ASCII bytes with a..z upper-cased, all at once: a byte's top bit
// marks it as at least "a" and not beyond "z", and moved down to the case
// bit, clears it.
uint64_t UpperAscii8(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  const uint64_t atLeastA = w + (0x80 - 'a') * kOnes;
  const uint64_t beyondZ = w + (0x80 - 'z' - 1) * kOnes;
  return w ^ ((atLeastA & ~beyondZ & 0x8080808080808080ULL) >> 2);
}

// A hash of bytes that can also be taken of ASCII text as if it were
// upper-cased, without making the upper-cased copy. Eight bytes a step,
// then mixed so that both halves of the result are usable.
template <bool kUpperAscii>
size_t HashBytes(std::string_view text) {
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ULL;
  uint64_t h = 0x243F6A8885A308D3ULL ^ text.size();
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    uint64_t w = 0;
    const size_t n = left < 8 ? left : 8;
    std::memcpy(&w, p, n);
    if (kUpperAscii) w = UpperAscii8(w);
    h = (h ^ w) * kMul;
    h ^= h >> 29;
    p += n;
    left -= n;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return static_cast<size_t>(h);
}

// FavList's paths, looked up through the list's own index of them.
class FavListPaths {
 public:
  explicit FavListPaths(const LineList& FavList) : FavList_(FavList) {}
  bool contains(std::string_view upperPath) const { return FavList_.lastIndexOfField(0, upperPath) >= 0; }

 private:
  const LineList& FavList_;
};

// Lines as read from the file: an ASCII path is upper-cased as it is looked
// at; the few others get their full upper-casing made once.
class RawLinePaths {
 public:
  explicit RawLinePaths(std::span<const std::string_view> lines) : lines_(lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string_view path = PathField(lines[i]);
      if (!IsAsciiText(path)) wide_.emplace_back(static_cast<int>(i), ToUpperUtf8(path));
    }
  }
  int count() const { return static_cast<int>(lines_.size()); }
  size_t hash(int i) const {
    if (const std::string* upper = wide(i)) return HashBytes<false>(*upper);
    return HashBytes<true>(PathField(lines_[static_cast<size_t>(i)]));
  }
  bool equals(int i, std::string_view upperPath) const {
    if (const std::string* upper = wide(i)) return *upper == upperPath;
    const std::string_view path = PathField(lines_[static_cast<size_t>(i)]);
    if (path.size() != upperPath.size()) return false;
    for (size_t k = 0; k < path.size(); ++k)
      if (AsciiUpper(path[k]) != upperPath[k]) return false;
    return true;
  }

 private:
  const std::string* wide(int i) const {
    if (wide_.empty()) return nullptr;
    const auto found = std::lower_bound(wide_.begin(), wide_.end(), i,
                                        [](const auto& entry, int line) { return entry.first < line; });
    return found != wide_.end() && found->first == i ? &found->second : nullptr;
  }

  std::span<const std::string_view> lines_;
  std::vector<std::pair<int, std::string>> wide_;  // by line, ascending
};

// The upper-cased paths of the existing lines, hashed once into one flat
// table of line numbers: no allocation or copy per line, which a node-based
// set would make for every one of them.
template <class Paths>
class ExistingPaths {
 public:
  template <class Lines>
  explicit ExistingPaths(const Lines& lines) : paths_(lines) {
    const int n = paths_.count();
    size_t capacity = 16;
    while (capacity < 2 * static_cast<size_t>(n)) capacity <<= 1;
    slots_.resize(capacity);
    mask_ = capacity - 1;
    // In blocks, with each block's slots fetched while its hashes are
    // computed: the table is far larger than the cache, and waiting for one
    // slot at a time would cost a trip to memory per line.
    constexpr int kBlock = 32;
    size_t hashes[kBlock];
    for (int first = 0; first < n; first += kBlock) {
      const int count = std::min(kBlock, n - first);
      for (int j = 0; j < count; ++j) {
        hashes[j] = paths_.hash(first + j);
        __builtin_prefetch(&slots_[hashes[j] & mask_], 1);
      }
      for (int j = 0; j < count; ++j) {
        size_t k = hashes[j] & mask_;
        while (slots_[k].line != 0) k = (k + 1) & mask_;
        slots_[k] = Slot{static_cast<uint32_t>(hashes[j] >> 32), first + j + 1};
      }
    }
  }

  bool contains(std::string_view upperPath) const {
    const size_t hash = HashBytes<false>(upperPath);
    const auto tag = static_cast<uint32_t>(hash >> 32);
    for (size_t k = hash & mask_; slots_[k].line != 0; k = (k + 1) & mask_)
      if (slots_[k].tag == tag && paths_.equals(slots_[k].line - 1, upperPath)) return true;
    return false;
  }

 private:
  struct Slot {
    uint32_t tag = 0;  // high half of the hash, to skip most lines unread
    int line = 0;      // line index + 1; 0 for an empty slot
  };

  Paths paths_;
  std::vector<Slot> slots_;
  size_t mask_ = 0;
};

template <class Existing>
class Importer {
 public:
  template <class Lines>
  Importer(const Lines& lines, std::time_t now) : existing_(lines), now_(now), nowText_(DateTextOf(now)) {}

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

  Existing existing_;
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
  Importer<FavListPaths> importer(FavList, now);
  ReadBookmarkHtml(html, [&importer](const HtmlBookmark& bookmark) { importer.add(bookmark); });
  return importer.take();
}

ImportResult ImportBookmarkHtml(std::string_view html, std::span<const std::string_view> lines,
                                std::time_t now) {
  Importer<ExistingPaths<RawLinePaths>> importer(lines, now);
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
