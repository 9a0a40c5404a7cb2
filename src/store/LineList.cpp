#include "store/LineList.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

// Highest index per key: every entry's (key hash, index) in one array
// ordered by hash, and within a hash by index, looked up by binary search.
// Keys are never stored, only compared through the list, so the index costs
// eight bytes an entry whatever the lines hold. It is made by a radix sort:
// a few passes that read and write memory in order, where a hash table
// would make one random trip to memory per entry.
class TextIndex {
 public:
  // hashOf(i): the hash of entry i's key; hashed() is called once hashOf
  // is no longer needed, before the sort takes memory of its own.
  template <typename HashOf, typename Hashed>
  TextIndex(int count, std::uint64_t version, HashOf hashOf, Hashed hashed) : version_(version) {
    LargeVector<std::uint64_t> pairs(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
      pairs[static_cast<size_t>(i)] = std::uint64_t{hashOf(i)} << 32 | static_cast<std::uint32_t>(i);
    hashed();
    // By the hash, 11 bits a pass; each pass keeps the order of the last,
    // so equal hashes stay in index order.
    LargeVector<std::uint64_t> other(pairs.size());
    for (int shift = 32; shift < 64; shift += 11) {
      std::vector<size_t> starts(2049, 0);
      for (const std::uint64_t pair : pairs) ++starts[((pair >> shift) & 2047) + 1];
      for (size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
      for (const std::uint64_t pair : pairs) other[starts[(pair >> shift) & 2047]++] = pair;
      pairs.swap(other);
    }
    pairs_ = std::move(pairs);
  }

  // The highest index with hash `hash` for which matches(index) holds.
  template <typename Matches>
  int find(std::uint32_t hash, Matches matches) const {
    const std::uint64_t first = std::uint64_t{hash} << 32;
    const auto begin = std::lower_bound(pairs_.begin(), pairs_.end(), first);
    auto end = begin;
    while (end != pairs_.end() && (*end >> 32) == hash) ++end;
    for (auto at = end; at != begin;) {
      --at;
      const int index = static_cast<int>(*at & 0xFFFFFFFFu);
      if (matches(index)) return index;
    }
    return -1;
  }

  // Keeps the entries' indexes alone, in the same order: four bytes an
  // entry rather than eight, where an entry's hash can be looked up again
  // at every step of a lookup (findLooking). For a million lines that is four
  // megabytes less, for a lookup of a few microseconds.
  void dropHashes() {
    order_.resize(pairs_.size());
    for (size_t k = 0; k < pairs_.size(); ++k) order_[k] = static_cast<std::uint32_t>(pairs_[k] & 0xFFFFFFFFu);
    pairs_ = LargeVector<std::uint64_t>();
  }

  // find, after dropHashes: hashOf(index) gives the hash of an entry.
  template <typename HashOf, typename Matches>
  int findLooking(std::uint32_t hash, HashOf hashOf, Matches matches) const {
    const auto begin = std::partition_point(order_.begin(), order_.end(),
                                            [&](std::uint32_t i) { return hashOf(static_cast<int>(i)) < hash; });
    auto end = begin;
    while (end != order_.end() && hashOf(static_cast<int>(*end)) == hash) ++end;
    for (auto at = end; at != begin;) {
      --at;
      if (matches(static_cast<int>(*at))) return static_cast<int>(*at);
    }
    return -1;
  }

  // How many entries with hash `hash` matches(index) holds for, counted up
  // to `atMost`, after dropHashes.
  template <typename HashOf, typename Matches>
  int countLooking(std::uint32_t hash, HashOf hashOf, Matches matches, int atMost) const {
    auto at = std::partition_point(order_.begin(), order_.end(),
                                   [&](std::uint32_t i) { return hashOf(static_cast<int>(i)) < hash; });
    int found = 0;
    for (; found < atMost && at != order_.end() && hashOf(static_cast<int>(*at)) == hash; ++at)
      if (matches(static_cast<int>(*at))) ++found;
    return found;
  }

  std::uint64_t version() const { return version_; }

 private:
  LargeVector<std::uint64_t> pairs_;
  LargeVector<std::uint32_t> order_;
  std::uint64_t version_;
};

namespace {

// Field n (0-based) of a caret-separated line, empty when it has fewer.
std::string_view FieldAt(std::string_view line, int n) {
  size_t start = 0;
  for (int k = 0; k < n; ++k) {
    const size_t caret = line.find('^', start);
    if (caret == std::string_view::npos) return {};
    start = caret + 1;
  }
  const size_t end = line.find('^', start);
  return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

bool EqualsFolded(std::string_view bytes, bool fold, std::string_view upperKey) {
  if (bytes.size() != upperKey.size()) return false;
  if (!fold) return bytes == upperKey;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != upperKey[i]) return false;
  }
  return true;
}

// Carets survive upper-casing, so field n of the upper-cased line is the
// upper-cased field n.
LineList::UpperForm FieldForm(LineList::UpperForm line, int field) {
  return LineList::UpperForm{FieldAt(line.bytes, field), line.fold};
}

}  // namespace

LineList::LineList() : store_(std::make_shared<LineStore>()) {}
LineList::LineList(std::shared_ptr<LineStore> store) : store_(std::move(store)) {}
LineList::LineList(const LineList& other) : store_(other.store_), ids_(other.ids_), version_(other.version_) {}
LineList::LineList(LineList&& other) noexcept
    : store_(std::move(other.store_)), ids_(std::move(other.ids_)), version_(other.version_) {
  other.store_ = std::make_shared<LineStore>();
  other.changed();
}
LineList::~LineList() = default;

LineList& LineList::operator=(const LineList& other) {
  if (this == &other) return *this;
  store_ = other.store_;
  ids_ = other.ids_;
  changed();
  return *this;
}

LineList& LineList::operator=(LineList&& other) noexcept {
  if (this == &other) return *this;
  store_ = std::move(other.store_);
  ids_ = std::move(other.ids_);
  other.store_ = std::make_shared<LineStore>();
  other.ids_.clear();
  other.changed();
  changed();
  return *this;
}

LineList LineList::FromFileBytes(std::string_view bytes, bool* hadBom) {
  LargeBytes copy(bytes.size());
  if (!bytes.empty()) std::memcpy(copy.data(), bytes.data(), bytes.size());
  copy.setSize(bytes.size());
  return FromFileBytes(std::move(copy), hadBom);
}

LineList LineList::FromFileBytes(LargeBytes bytes, bool* hadBom, SearchForms forms) {
  LineList list(LineStore::FromFileBytes(std::move(bytes), hadBom, forms));
  list.ids_.resize(list.store_->size());
  for (LineId id = 0; id < list.store_->size(); ++id) list.ids_[id] = id;
  list.changed();
  return list;
}

// Versions are unique across all lists: two lists of one version hold the
// same lines, however each came about.
void LineList::changed() {
  static std::atomic<std::uint64_t> last{0};
  version_ = last.fetch_add(1) + 1;
  lineIndex_.reset();
  fieldIndex_[0].reset();
  fieldIndex_[1].reset();
}

LineList::UpperForm LineList::upperForm(int i) const {
  const LineId id = ids_[static_cast<size_t>(i)];
  if (store_->keepsUpper(id)) return UpperForm{store_->upper(id), false};
  return UpperForm{store_->text(id), true};
}

std::string LineList::upper(int i) const {
  const UpperForm form = upperForm(i);
  std::string text(form.bytes);
  if (form.fold)
    for (char& c : text)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

void LineList::append(std::string_view text) {
  ids_.push_back(store_->add(text));
  changed();
}

void LineList::appendLineOf(const LineList& other, int i) {
  if (other.store_ == store_)
    ids_.push_back(other.ids_[static_cast<size_t>(i)]);
  else
    ids_.push_back(store_->add(other[i]));
  changed();
}

void LineList::replace(int i, std::string_view text) {
  ids_[static_cast<size_t>(i)] = store_->add(text);
  changed();
}

void LineList::remove(int i) {
  ids_.erase(ids_.begin() + i);
  changed();
}

int LineList::removeIf(const std::function<bool(std::string_view)>& drop) {
  const size_t before = ids_.size();
  std::erase_if(ids_, [&](LineId id) { return drop(store_->text(id)); });
  const int removed = static_cast<int>(before - ids_.size());
  if (removed > 0) changed();
  return removed;
}

void LineList::clear() {
  ids_.clear();
  changed();
}

void LineList::assign(const std::vector<std::string>& texts) {
  auto store = std::make_shared<LineStore>();
  LineIds ids;
  ids.reserve(texts.size());
  for (const std::string& text : texts) ids.push_back(store->add(text));
  store_ = std::move(store);
  ids_ = std::move(ids);
  changed();
}

LineIds& LineList::idsForChange() {
  changed();
  return ids_;
}

LineIds LineList::idsInArenaOrder() const {
  LargeVector<std::uint32_t> copies(store_->size(), 0);
  for (const LineId id : ids_) ++copies[id];
  LineIds ordered;
  ordered.reserve(ids_.size());
  for (LineId id = 0; id < store_->size(); ++id)
    for (std::uint32_t c = copies[id]; c > 0; --c) ordered.push_back(id);
  return ordered;
}

LineList LineList::withIds(LineIds ids) const {
  LineList list(store_);
  list.ids_ = std::move(ids);
  list.changed();
  return list;
}

void LineList::makeLineIndex() const {
  if (lineIndex_ && lineIndex_->version() == version_) return;
  store_->hash(0);  // every line's hash, in one pass over the arena
  lineIndex_ = std::make_unique<TextIndex>(
      count(), version_, [this](int i) { return store_->hash(ids_[static_cast<size_t>(i)]); }, [] {});
  lineIndex_->dropHashes();
}

int LineList::lastIndexOf(std::string_view text) const {
  if (ids_.empty()) return -1;
  makeLineIndex();
  const auto hashOf = [this](int i) { return store_->hash(ids_[static_cast<size_t>(i)]); };
  return lineIndex_->findLooking(LineStore::HashOf(text), hashOf, [&](int i) { return (*this)[i] == text; });
}

int LineList::countOf(std::string_view text, int atMost) const {
  if (ids_.empty() || atMost <= 0) return 0;
  makeLineIndex();
  const auto hashOf = [this](int i) { return store_->hash(ids_[static_cast<size_t>(i)]); };
  return lineIndex_->countLooking(
      LineStore::HashOf(text), hashOf, [&](int i) { return (*this)[i] == text; }, atMost);
}

int LineList::lastIndexOfField(int field, std::string_view upperKey) const {
  if (ids_.empty()) return -1;
  std::unique_ptr<TextIndex>& index = fieldIndex_[static_cast<size_t>(field)];
  if (!index || index->version() != version_) {
    // The hash of each line's field, read in the order the lines lie in
    // the arena rather than in list order.
    LargeVector<std::uint32_t> byLine(store_->size());
    for (LineId id = 0; id < store_->size(); ++id) {
      const UpperForm line = store_->keepsUpper(id) ? UpperForm{store_->upper(id), false}
                                                    : UpperForm{store_->text(id), true};
      const UpperForm key = FieldForm(line, field);
      byLine[id] = LineStore::HashOf(key.bytes, key.fold);
    }
    index = std::make_unique<TextIndex>(
        count(), version_, [&](int i) { return byLine[ids_[static_cast<size_t>(i)]]; },
        [&] { byLine = LargeVector<std::uint32_t>(); });
  }
  return index->find(LineStore::HashOf(upperKey), [&](int i) {
    const UpperForm key = FieldForm(upperForm(i), field);
    return EqualsFolded(key.bytes, key.fold, upperKey);
  });
}
