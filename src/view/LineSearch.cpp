#include "view/LineSearch.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "store/FoldedFind.h"
#include "store/TextCase.h"
#include "view/HelperThread.h"

namespace {

using Marks = std::vector<std::uint64_t>;

inline void Mark(Marks& marks, LineId id) { marks[id >> 6] |= std::uint64_t{1} << (id & 63); }
inline bool Marked(const Marks& marks, LineId id) { return (marks[id >> 6] >> (id & 63)) & 1; }

// Calls `marked` with each marked line of first..end-1, in order.
template <typename Marked>
void ForEachMarked(const Marks& marks, LineId first, LineId end, Marked&& marked) {
  LineId line = first;
  while (line < end) {
    const std::uint64_t ahead = marks[line >> 6] >> (line & 63);
    if (ahead == 0) {
      line = (line | 63) + 1;
      continue;
    }
    line += static_cast<LineId>(__builtin_ctzll(ahead));
    if (line >= end) return;
    marked(line);
    ++line;
  }
}

// The form a line is searched in: its kept upper-cased form, else its text
// read with a..z folded.
std::string_view SearchForm(const LineStore& store, LineId id) {
  return store.keepsUpper(id) ? store.upper(id) : store.text(id);
}

// The last line of [from, end) of the stretch that starts at or before
// `at`; `from` itself when none after it does.
LineId LineAt(const LineStore& store, LineId from, LineId end, const char* at) {
  // A hit is mostly a few lines on: those are stepped over one by one,
  // which reads the lines' places in order.
  for (int step = 0; step < 16; ++step) {
    if (from + 1 >= end || store.text(from + 1).data() > at) return from;
    ++from;
  }
  LineId low = from;
  LineId step = 1;
  LineId high = from + 1;
  while (high < end && store.text(high).data() <= at) {
    low = high;
    step *= 2;
    high = low + step;
  }
  if (high > end) high = end;
  // Now text(low) starts at or before `at` (or low == from) and high is the
  // end or a line starting after it.
  while (high - low > 1) {
    const LineId mid = low + (high - low) / 2;
    if (store.text(mid).data() <= at)
      low = mid;
    else
      high = mid;
  }
  return low;
}

// Room for the packed lines: a sixth of the arena, which a search that
// narrows the list enough to refine usually fits. An arena that the
// processor's caches mostly hold is read quickly wherever its lines lie:
// packing its lines would cost more than it saves.
size_t PackBudget(const LineStore& store) {
  size_t arena = 0;
  for (const LineStore::Stretch& stretch : store.stretches())
    arena += static_cast<size_t>(stretch.end - stretch.begin);
  if (arena < (size_t{32} << 20)) return 0;
  return arena / 6;
}

// A part of the arena searched at once: bytes [begin, end) holding lines
// first..endId-1 (`begin` may lie before the first line's text: a
// byte-order mark). `offset` counts the arena bytes of the parts before.
struct ArenaPart {
  const char* begin;
  const char* end;
  LineId first;
  LineId endId;
  size_t offset;
};

// Calls `found` with each line of `part` whose folded text holds `needle`,
// in arena order.
template <typename Found>
void FindInPart(const LineStore& store, const ArenaPart& part, std::string_view needle, Found&& found) {
  const char* p = part.begin;
  LineId line = part.first;
  while (p < part.end) {
    const size_t at = FindFolded(std::string_view(p, static_cast<size_t>(part.end - p)), needle);
    if (at == std::string_view::npos) return;
    const char* hit = p + at;
    line = LineAt(store, line, part.endId, hit);
    const std::string_view text = store.text(line);
    if (hit < text.data()) {
      // Before the stretch's first line (a byte-order mark).
      p = text.data();
      continue;
    }
    // A hit that runs past its line's end spans a line end: no line holds
    // it, and any later start in the same line would run past it too.
    if (hit + needle.size() <= text.data() + text.size() && !store.keepsUpper(line)) found(line, text);
    if (line + 1 >= part.endId) return;
    p = store.text(line + 1).data();
  }
}

// Cuts the part holding arena byte `at` in two at the line start after it;
// returns the index of the part after the cut (parts.size() when there is
// none).
size_t CutInTwo(const LineStore& store, std::vector<ArenaPart>& parts, size_t at) {
  for (size_t k = 0; k < parts.size(); ++k) {
    const ArenaPart part = parts[k];
    if (part.offset + static_cast<size_t>(part.end - part.begin) <= at) continue;
    const LineId line = LineAt(store, part.first, part.endId, part.begin + (at - part.offset));
    if (line + 1 >= part.endId) return k + 1;
    const char* cut = store.text(line + 1).data();
    parts[k].end = cut;
    parts[k].endId = line + 1;
    const size_t offset = part.offset + static_cast<size_t>(cut - part.begin);
    parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(k + 1),
                 {cut, part.end, line + 1, part.endId, offset});
    return k + 1;
  }
  return parts.size();
}

// Marks every line of the store whose search form holds `needle`, and
// packs them. A large arena is cut in two, and the part past the cut is
// searched on the helper thread meanwhile.
void MarkAll(const LineStore& store, std::string_view needle, Marks& marks, PackedLines& packed, size_t room,
             HelperThread* helper, size_t shareFrom) {
  marks.assign((static_cast<size_t>(store.size()) + 63) / 64, 0);
  packed.start(room);
  std::vector<ArenaPart> parts;
  size_t arena = 0;
  for (const LineStore::Stretch& stretch : store.stretches()) {
    parts.push_back({stretch.begin, stretch.end, stretch.first, stretch.end_id, arena});
    arena += static_cast<size_t>(stretch.end - stretch.begin);
  }
  // Lines whose upper-cased form is not their folded text are searched in
  // that form, which holds the answer whatever the folded text held; this
  // thread reads them after its part of the arena, which is shorter by as
  // much.
  const std::vector<LineId>& ids = store.linesWithUpper();
  const std::vector<std::string_view>& uppers = store.keptUppers();
  std::vector<size_t> uppersFound;
  const auto searchUppers = [&] {
    for (size_t k = 0; k < ids.size(); ++k)
      if (FindFolded(uppers[k], needle) != std::string_view::npos) uppersFound.push_back(k);
  };
  size_t cut = parts.size();
  if (helper && arena >= shareFrom) {
    size_t upperBytes = 0;
    for (const std::string_view upper : uppers) upperBytes += upper.size();
    cut = CutInTwo(store, parts, (arena - std::min(upperBytes, arena)) / 2);
  }
  const auto keep = [&](const ArenaPart&, LineId line, std::string_view) { Mark(marks, line); };
  const auto searchOurs = [&] {
    for (size_t k = 0; k < cut; ++k)
      FindInPart(store, parts[k], needle,
                 [&](LineId line, std::string_view text) { keep(parts[k], line, text); });
    searchUppers();
  };
  if (cut == parts.size()) {
    searchOurs();
  } else {
    // What the helper finds past the cut is marked apart: the parts' lines
    // may share words of marks.
    Marks later(marks.size(), 0);
    helper->runBeside(
        [&] {
          for (size_t k = cut; k < parts.size(); ++k)
            FindInPart(store, parts[k], needle,
                       [&later](LineId line, std::string_view) { Mark(later, line); });
        },
        searchOurs);
    // A part's lines are numbered in arena order: in number order, they
    // are packed in the order one thread would have packed them.
    for (size_t k = cut; k < parts.size(); ++k)
      ForEachMarked(later, parts[k].first, parts[k].endId,
                    [&](LineId line) { keep(parts[k], line, store.text(line)); });
  }
  for (const size_t k : uppersFound) Mark(marks, ids[k]);
  // The lines found are packed once they are known to fit the room, in the
  // order they lie: the normal view's text is in most lines, and packing
  // them until the room ran out would only touch memory to give it back.
  size_t bytes = 0;
  ForEachMarked(marks, 0, store.size(), [&](LineId line) { bytes += SearchForm(store, line).size(); });
  if (bytes > room) {
    packed.drop();
    return;
  }
  ForEachMarked(marks, 0, store.size(), [&](LineId line) { packed.add(line, SearchForm(store, line)); });
}

// Marks lines [from, size) one by one: those added since the last search.
void MarkNew(const LineStore& store, std::string_view needle, LineId from, Marks& marks,
             PackedLines& packed) {
  marks.resize((static_cast<size_t>(store.size()) + 63) / 64, 0);
  for (LineId id = from; id < store.size(); ++id) {
    const std::string_view form = SearchForm(store, id);
    if (FindFolded(form, needle) == std::string_view::npos) continue;
    Mark(marks, id);
    packed.add(id, form);
  }
}

size_t CountMarks(const Marks& marks) {
  size_t n = 0;
  for (const std::uint64_t word : marks) n += static_cast<size_t>(__builtin_popcountll(word));
  return n;
}

// Keeps the marks of the lines that also hold the longer `needle`, and
// packs them. Packed lines are read in one sweep; otherwise the marked lines
// lie scattered over the arena, and each is fetched some lines ahead of its
// search, so that the waits for memory overlap.
void RefineMarks(const LineStore& store, std::string_view needle, Marks& marks, PackedLines& packed,
                 size_t room) {
  const auto unmark = [&marks](LineId id) { marks[id >> 6] &= ~(std::uint64_t{1} << (id & 63)); };
  if (packed.valid) {
    packed.keepIf(
        [needle](std::string_view form) { return FindFolded(form, needle) != std::string_view::npos; },
        unmark);
    return;
  }
  packed.start(room);
  // As in MarkAll, packing stops early when the lines kept outpace the
  // room, here counted in marked lines read: lines that would not fit in
  // the end are not packed only to be dropped, nor their memory touched.
  const double total = static_cast<double>(CountMarks(marks));
  const double pace = total == 0 ? 0 : 1.0 * static_cast<double>(room) / total;
  constexpr double kHeadStart = 1 << 20;
  size_t read = 0;
  constexpr size_t kAhead = 8;
  std::vector<LineId> ids;
  ids.reserve(4096);
  size_t word = 0;
  while (word < marks.size()) {
    ids.clear();
    for (; word < marks.size() && ids.size() < 4000; ++word)
      for (std::uint64_t bits = marks[word]; bits != 0; bits &= bits - 1)
        ids.push_back(static_cast<LineId>(word * 64 + static_cast<size_t>(__builtin_ctzll(bits))));
    const size_t n = ids.size();
    for (size_t j = 0; j < n && j < 2 * kAhead; ++j) store.prefetchPlace(ids[j]);
    for (size_t j = 0; j < n && j < kAhead; ++j) store.prefetchSearchForm(ids[j]);
    for (size_t j = 0; j < n; ++j) {
      if (j + 2 * kAhead < n) store.prefetchPlace(ids[j + 2 * kAhead]);
      if (j + kAhead < n) store.prefetchSearchForm(ids[j + kAhead]);
      const LineId id = ids[j];
      const std::string_view form = SearchForm(store, id);
      if (FindFolded(form, needle) == std::string_view::npos) {
        unmark(id);
      } else {
        if (packed.valid && static_cast<double>(packed.bytes.size()) > kHeadStart + pace * static_cast<double>(read))
          packed.drop();
        packed.add(id, form);
      }
      ++read;
    }
  }
}

LineIds MarkedOf(const LineIds& ids, const Marks& marks) {
  // Every id is written and the next place taken only when it is marked:
  // no branch to mispredict on lines that are marked at random. The list
  // holds no more of them than there are marks; one place more takes the
  // last write.
  LineIds found(CountMarks(marks) + 1);
  size_t n = 0;
  for (const LineId id : ids) {
    found[n] = id;
    n += Marked(marks, id) ? 1 : 0;
  }
  found.resize(n);
  return found;
}

}  // namespace

LineList FilterLines(const LineList& FavList, std::string_view text) {
  SearchMemo memo;
  return FilterLines(FavList, text, memo);
}

LineList FilterLines(const LineList& FavList, std::string_view text, SearchMemo& memo, HelperThread* helper) {
  const std::string needle = ToUpperUtf8(text);
  if (needle.empty()) return FavList.withIds({});
  const LineStore& store = FavList.store();
  const bool sameStore = memo.valid_ && memo.storeSerial_ == store.serial();
  const bool sameList = sameStore && memo.favVersion_ == FavList.version();
  const size_t room = memo.packLimit_.value_or(PackBudget(store));

  // The result is kept for the next search only while it is at most an
  // eighth of the list, where refining from it pays: a larger one (the
  // normal view) would be a second copy of the view's line numbers, and is
  // taken from the marks again in one pass over the list. An empty kept
  // result and one not kept are then alike: the marks give both.
  if (sameStore && needle == memo.needle_) {
    if (sameList) return FavList.withIds(memo.found_.empty() ? MarkedOf(FavList.ids(), memo.marks_) : memo.found_);
    MarkNew(store, needle, memo.marked_, memo.marks_, memo.packed_);
    memo.found_ = MarkedOf(FavList.ids(), memo.marks_);
  } else if (sameStore && needle.starts_with(memo.needle_) &&
             (memo.packed_.valid || CountMarks(memo.marks_) <= store.size() / 8)) {
    // Looking again at the lines that held the shorter text pays while they
    // are packed or few; reading more than an eighth of all lines from all
    // over the arena takes longer than one pass over it.
    RefineMarks(store, needle, memo.marks_, memo.packed_, room);
    MarkNew(store, needle, memo.marked_, memo.marks_, memo.packed_);
    memo.found_ = sameList && !memo.found_.empty() ? MarkedOf(memo.found_, memo.marks_)
                                                   : MarkedOf(FavList.ids(), memo.marks_);
  } else {
    MarkAll(store, needle, memo.marks_, memo.packed_, room, helper, memo.shareFrom_);
    memo.found_ = MarkedOf(FavList.ids(), memo.marks_);
  }
  memo.valid_ = true;
  memo.storeSerial_ = store.serial();
  memo.needle_ = needle;
  memo.marked_ = store.size();
  memo.favVersion_ = FavList.version();
  if (memo.found_.size() > static_cast<size_t>(FavList.count()) / 8)
    return FavList.withIds(std::exchange(memo.found_, LineIds()));
  return FavList.withIds(memo.found_);
}

void PackedLines::start(size_t budgetBytes) {
  bytes.setSize(0);
  ids.clear();
  ends.clear();
  valid = true;
  budget = std::min<size_t>(budgetBytes, UINT32_MAX);
  // Only the pages written to take memory.
  if (bytes.capacity() < budget) bytes = LargeBytes(budget);
}

void PackedLines::drop() {
  valid = false;
  // Lines that did not fit are not kept in memory either, until lines are
  // packed again: the normal view of a million lines would otherwise keep
  // the room taken by the search before it.
  bytes = LargeBytes();
  ids = std::vector<LineId>();
  ends = std::vector<std::uint32_t>();
}
