#include "transfer/BookmarkImport.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>

#include "store/ByteWords.h"
#include "store/TextCase.h"
#include "transfer/Addresses.h"
#include "transfer/BookmarkHtml.h"
#include "transfer/DateText.h"
#include "transfer/HtmlText.h"

namespace {
// Whether `text` holds a caret, CR or LF, or a NUL when `orNul`: eight
// bytes a step, the last few in the word that ends the text (read again in
// part: the same answer).
bool HasLineBreaking(std::string_view text, bool orNul) {
  const auto any = [orNul](uint64_t w) {
    return (BytesEqual(w, '^') | BytesEqual(w, '\r') | BytesEqual(w, '\n') |
            (orNul ? BytesEqual(w, '\0') : 0)) != 0;
  };
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8)
    if (any(LoadWord(text.data() + i))) return true;
  if (i == text.size()) return false;
  if (text.size() >= 8) return any(LoadWord(text.data() + text.size() - 8));
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '^' || c == '\r' || c == '\n' || (orNul && c == '\0')) return true;
  }
  return false;
}

// The line could not hold it (a caret, CR or LF), nor a path (NUL).
bool IsStorableAddress(std::string_view address) { return !HasLineBreaking(address, true); }

// A caret, CR or LF would split or end the line; each becomes a space.
void AppendField(std::string& out, std::string_view text) {
  const size_t start = out.size();
  out += text;
  if (!HasLineBreaking(text, false)) return;
  for (size_t i = start; i < out.size(); ++i)
    if (out[i] == '^' || out[i] == '\r' || out[i] == '\n') out[i] = ' ';
}

bool LeadsSpecialTag(char c) { return c == '-' || c == '.' || c == ' '; }

// The tag Tagvane's own export gives a folder bookmark; on a local path it
// stays what it was.
constexpr std::string_view kFolderTag = ".dir";

// The title, then " - " and the folder names and TAGS words, those at most
// kImportTagWordsMaxBytes; then what would make the tag begin with "-" or
// "." dropped, but for a local path tagged just ".dir".
void AppendTag(std::string& out, const HtmlBookmark& bookmark, bool localPath) {
  const size_t start = out.size();
  AppendField(out, bookmark.title);
  bool anyWord = false;
  size_t wordsStart = 0;
  bool full = false;
  auto addWord = [&](std::string_view word) {
    if (word.empty() || full) return;
    if (!anyWord) {
      if (out.size() > start) out += " - ";
      wordsStart = out.size();
      anyWord = true;
    } else {
      out += ' ';
    }
    const size_t used = std::min(out.size() - wordsStart, kImportTagWordsMaxBytes);
    const std::string_view fits = Utf8Head(word, kImportTagWordsMaxBytes - used);
    AppendField(out, fits);
    if (fits.size() < word.size()) {
      full = true;
      while (out.size() > wordsStart && out.back() == ' ') out.pop_back();
    }
  };
  for (const std::string& folder : *bookmark.folders) {
    if (full) break;
    addWord(folder);
  }
  std::string_view tags = bookmark.tags;
  while (!tags.empty() && !full) {
    const size_t comma = tags.find(',');
    addWord(TrimHtmlSpace(tags.substr(0, comma)));
    tags = comma == std::string_view::npos ? std::string_view() : tags.substr(comma + 1);
  }
  // Only a tag that begins with "-" or "." loses its start: spaces at the
  // start of any other tag are its own (an export writes them back).
  if (localPath && std::string_view(out).substr(start) == kFolderTag) return;
  if (start < out.size() && (out[start] == '-' || out[start] == '.')) {
    size_t lead = start;
    while (lead < out.size() && LeadsSpecialTag(out[lead])) ++lead;
    out.erase(start, lead - start);
  }
}

std::string_view PathField(std::string_view line) { return line.substr(0, line.find('^')); }

// A hash of bytes that can also be taken of ASCII text as if it were
// upper-cased, without making the upper-cased copy. Sixteen bytes a step in
// two lanes whose multiplications overlap; the last bytes in words that end
// with the text; then mixed so that both halves of the result are usable.
template <bool kUpperAscii>
size_t HashBytes(std::string_view text) {
  constexpr uint64_t kMul1 = 0x9E3779B97F4A7C15ULL;
  constexpr uint64_t kMul2 = 0xC2B2AE3D27D4EB4FULL;
  const auto word = [](const char* at) { return kUpperAscii ? FoldAsciiWord(LoadWord(at)) : LoadWord(at); };
  const char* p = text.data();
  size_t left = text.size();
  uint64_t h1 = 0x243F6A8885A308D3ULL ^ left;
  uint64_t h2 = 0x13198A2E03707344ULL;
  for (; left > 16; p += 16, left -= 16) {
    h1 = (h1 ^ word(p)) * kMul1;
    h2 = (h2 ^ word(p + 8)) * kMul2;
  }
  if (left >= 8) {
    h1 = (h1 ^ word(p)) * kMul1;
    h2 = (h2 ^ word(p + left - 8)) * kMul2;
  } else if (text.size() >= 8) {
    // The last bytes, in the word that ends with them; zeros before them.
    h1 = (h1 ^ (word(p + left - 8) >> (8 * (8 - left)))) * kMul1;
  } else if (left > 0) {
    unsigned char bytes[8] = {};
    std::memcpy(bytes, p, left);
    h1 = (h1 ^ word(reinterpret_cast<const char*>(bytes))) * kMul1;
  }
  uint64_t h = h1 ^ std::rotl(h2, 32);
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return static_cast<size_t>(h);
}

// Builds the candidates of a bookmark file: a line for the first link to
// each address, and what became of the others.
class CandidateReader {
 public:
  CandidateReader(std::time_t now, size_t mostBytes)
      : now_(now), nowText_(DateTextOf(now)), mostBytes_(mostBytes) {}

  void add(const HtmlBookmark& bookmark) {
    if (candidates_.overBudget()) return;
    const std::optional<std::string_view> path = pathOf(bookmark.href);
    if (!path) return;
    const std::string_view upper = upperOf(*path);
    const size_t hash = UpperPathHash(upper);
    if (const int earlier =
            candidates_.find(hash, [upper](std::string_view other) { return other == upper; });
        earlier >= 0) {
      candidates_.addRepeat(static_cast<size_t>(earlier));
      return;
    }
    const std::optional<std::time_t> added = ParseBookmarkTime(bookmark.addDate, now_);
    const std::optional<std::time_t> modified = ParseBookmarkTime(bookmark.lastModified, now_);
    // Path^Tag^0^DateA^DateM, built in place.
    std::string line;
    line.reserve(path->size() + bookmark.title.size() + 64);
    line += *path;
    line += '^';
    AppendTag(line, bookmark, local_);
    line += "^0^";
    const size_t dateA = line.size();
    if (added)
      dates_.append(line, *added);
    else
      line += nowText_;
    line += '^';
    if (modified && modified != added)
      dates_.append(line, *modified);
    else
      line.append(line, dateA, line.size() - 1 - dateA);
    if (line.size() + upper.size() > mostBytes_ - std::min(mostBytes_, candidates_.bytes())) {
      candidates_.setOverBudget();
      return;
    }
    candidates_.add(hash, upper, std::move(line));
  }

  ImportCandidates take(bool bookmarkMarkup) {
    candidates_.setBookmarkMarkup(bookmarkMarkup);
    return std::move(candidates_);
  }

 private:
  // `path` upper-cased into room reused from link to link, valid until the
  // next call.
  std::string_view upperOf(std::string_view path) {
    UpperUtf8Into(upper_, path);
    return upper_;
  }

  // The path to store for `href`, valid until the next call.
  std::optional<std::string_view> pathOf(std::string_view href) {
    if (href.empty()) return skip(ImportSkip::NoAddress);
    std::string_view path;
    local_ = false;
    if (IsWebAddressText(href)) {
      path = href;
    } else if (IsFileAddress(href)) {
      std::optional<std::string> local = LocalPathOf(href);
      if (!local) return skip(ImportSkip::NotWebOrFile);
      localPath_ = std::move(*local);
      path = localPath_;
      local_ = true;
    } else {
      return skip(ImportSkip::NotWebOrFile);
    }
    // Stored unaltered or not at all: a changed address would lead elsewhere.
    if (!IsStorableAddress(path)) return skip(ImportSkip::CaretOrLineBreak);
    return path;
  }

  std::nullopt_t skip(ImportSkip why) {
    candidates_.addSkip(why);
    return std::nullopt;
  }

  std::time_t now_;
  std::string nowText_;
  size_t mostBytes_;
  std::string localPath_;  // room reused from link to link
  bool local_ = false;     // the last path is a local one, from a file: address
  std::string upper_;
  DateTextWriter dates_;
  ImportCandidates candidates_;
};

// The candidates not marked as found, their lines copied, as the import's
// result; the found ones, with their repeats, are already there.
ImportResult KeepUnfound(const ImportCandidates& candidates, const std::vector<bool>& found) {
  ImportResult result;
  result.skipped = candidates.skipped();
  for (size_t i = 0; i < candidates.size(); ++i) {
    const int repeats = candidates.repeats(i);
    if (found[i]) {
      result.alreadyThere += 1 + repeats;
      continue;
    }
    result.skipped[static_cast<size_t>(ImportSkip::RepeatedInFile)] += repeats;
    result.lines.push_back(candidates.line(i));
    ++result.added;
    result.addedBytes += candidates.line(i).size() + 1;
  }
  return result;
}

std::string Counted(int n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}
}  // namespace

int ImportResult::skippedTotal() const {
  int total = 0;
  for (int n : skipped) total += n;
  return total;
}

std::string_view ImportCandidates::upperPath(size_t i) const {
  const size_t begin = i == 0 ? 0 : upperEnds_[i - 1];
  return std::string_view(upperPaths_).substr(begin, upperEnds_[i] - begin);
}

void ImportCandidates::add(size_t hash, std::string_view upperPath, std::string line) {
  if (2 * (lines_.size() + 1) > slots_.size()) grow();
  bytes_ += line.size() + upperPath.size();
  lines_.push_back(std::move(line));
  upperPaths_ += upperPath;
  upperEnds_.push_back(upperPaths_.size());
  repeats_.push_back(0);
  const size_t entry = lines_.size();
  size_t k = hash & mask_;
  while (slots_[k].entry != 0) k = (k + 1) & mask_;
  slots_[k] = Slot{static_cast<uint32_t>(hash >> 32), static_cast<uint32_t>(entry)};
}

void ImportCandidates::grow() {
  // The hashes are not kept: the paths are hashed again, which costs less
  // than the memory to keep them would.
  slots_.assign(slots_.empty() ? 4096 : 2 * slots_.size(), Slot{});
  mask_ = slots_.size() - 1;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const size_t hash = UpperPathHash(upperPath(i));
    size_t k = hash & mask_;
    while (slots_[k].entry != 0) k = (k + 1) & mask_;
    slots_[k] = Slot{static_cast<uint32_t>(hash >> 32), static_cast<uint32_t>(i + 1)};
  }
}

size_t UpperPathHash(std::string_view upperPath) { return HashBytes<false>(upperPath); }

ImportCandidates ReadImportCandidates(std::string_view html, std::time_t now, size_t mostBytes) {
  CandidateReader reader(now, mostBytes);
  const bool markup =
      ReadBookmarkHtml(html, [&reader](const HtmlBookmark& bookmark) { reader.add(bookmark); });
  return reader.take(markup);
}

LinePaths::LinePaths(const LineList& lines) : version_(lines.version()) {
  hashes_.resize(static_cast<size_t>(lines.count()));
  for (int i = 0; i < lines.count(); ++i) {
    const std::string_view path = PathField(lines[i]);
    if (IsAsciiText(path)) {
      hashes_[static_cast<size_t>(i)] = HashBytes<true>(path);
    } else {
      wide_.emplace_back(i, ToUpperUtf8(path));
      hashes_[static_cast<size_t>(i)] = HashBytes<false>(wide_.back().second);
    }
  }
}

ImportResult KeepNewCandidates(const ImportCandidates& candidates, const LineList& lines,
                               const LinePaths* hashed) {
  std::vector<bool> found(candidates.size());
  if (candidates.size() == 0) return KeepUnfound(candidates, found);
  std::optional<LinePaths> own;
  if (!hashed || !hashed->isFor(lines)) hashed = &own.emplace(lines);
  size_t nextWide = 0;
  for (int i = 0; i < lines.count(); ++i) {
    const std::string* wide = nullptr;
    if (nextWide < hashed->wide_.size() && hashed->wide_[nextWide].first == i)
      wide = &hashed->wide_[nextWide++].second;
    // The line itself is looked at only when a candidate's hash matches:
    // most paths are told apart by their hash alone.
    const int candidate =
        candidates.find(hashed->hashes_[static_cast<size_t>(i)], [&](std::string_view upper) {
          return wide ? *wide == upper : EqualsFoldedAscii(PathField(lines[i]), upper);
        });
    if (candidate >= 0) found[static_cast<size_t>(candidate)] = true;
  }
  return KeepUnfound(candidates, found);
}

ImportResult ImportBookmarkHtml(std::string_view html, const LineList& lines, std::time_t now) {
  return KeepNewCandidates(ReadImportCandidates(html, now), lines);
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
