#pragma once
// The ordered lists of stored lines (FavList, ViewList).
//
// A line is kept exactly as its bytes were read from links.txt, in the arena
// of a LineStore (see there), and a list is an ordered list of line numbers
// into its store. Lists share their store: ViewList holds the same lines as
// FavList without copying their text, and replacing a line in FavList adds a
// new line to the store, so an older ViewList still shows what it showed,
// as a copy would.
//
// Lookups by text are answered from an index made at the first lookup after
// a change, so that a selection in a million lines finds its line at once.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/LineStore.h"

class TextIndex;

class LineList {
 public:
  LineList();
  LineList(const LineList& other);
  LineList(LineList&& other) noexcept;
  LineList& operator=(const LineList& other);
  LineList& operator=(LineList&& other) noexcept;
  ~LineList();

  // The lines of a file's bytes (see LineStore::FromFileBytes), which the
  // list keeps as its arena; the second form copies them first.
  static LineList FromFileBytes(LargeBytes bytes, bool* hadBom, SearchForms forms = SearchForms::Kept);
  static LineList FromFileBytes(std::string_view bytes, bool* hadBom);

  int count() const { return static_cast<int>(ids_.size()); }
  bool empty() const { return ids_.empty(); }
  // Text of line i; i must be in range. Valid while this list or another
  // sharing its store lives.
  std::string_view operator[](int i) const { return store_->text(ids_[static_cast<size_t>(i)]); }

  // The upper-cased form of line i as searches and path lookups compare it:
  // `bytes`, with a..z still to be folded to A..Z when `fold` is set.
  struct UpperForm {
    std::string_view bytes;
    bool fold;
  };
  UpperForm upperForm(int i) const;
  // That form as one text.
  std::string upper(int i) const;

  // Whether line i of this list and line j of `other` are the same line
  // (not merely equal texts).
  bool sameLine(int i, const LineList& other, int j) const {
    return store_ == other.store_ && ids_[static_cast<size_t>(i)] == other.ids_[static_cast<size_t>(j)];
  }

  void append(std::string_view text);
  // Line i of `other`, shared when both lists use one store.
  void appendLineOf(const LineList& other, int i);
  void replace(int i, std::string_view text);
  void remove(int i);
  // Removes every line for whose text `drop` holds; returns how many went.
  int removeIf(const std::function<bool(std::string_view)>& drop);
  void clear();
  void reserve(size_t n) { ids_.reserve(n); }
  void assign(const std::vector<std::string>& texts);

  // Highest index whose text equals `text` byte for byte, -1 if none.
  int lastIndexOf(std::string_view text) const;
  // How many lines equal `text` byte for byte, counted up to `atMost`.
  int countOf(std::string_view text, int atMost) const;
  // Highest index whose field `field` (0: Path, 1: Tag) equals `upperKey`
  // after full Unicode upper-casing of the field; `upperKey` is upper-cased
  // already. -1 if none.
  int lastIndexOfField(int field, std::string_view upperKey) const;

  // The arena and the line numbers, for the sorts and searches that read
  // the lines in bulk.
  const LineStore& store() const { return *store_; }
  const LineIds& ids() const { return ids_; }
  // Handing out the numbers for change (a reordering) counts as a change.
  LineIds& idsForChange();
  // Puts `text` in the store without adding it to the list: its number, for
  // a change made through idsForChange().
  LineId addToStore(std::string_view text) { return store_->add(text); }
  // ids() in rising order: reading the lines in that order walks the arena
  // from its start to its end rather than jumping about it.
  LineIds idsInArenaOrder() const;
  // A list of the lines `ids` of this list's store.
  LineList withIds(LineIds ids) const;

  // Grows with every change of this list: lines added, replaced, removed or
  // reordered, or the whole list assigned. No two changes of any lists give
  // the same version: the same version means the same lines in the same
  // order, so a caller can skip work it did for that version already (a
  // scan of a million lines per clipboard tick).
  std::uint64_t version() const { return version_; }

 private:
  explicit LineList(std::shared_ptr<LineStore> store);
  void changed();
  // Makes lineIndex_ for the current version, unless it is made.
  void makeLineIndex() const;

  std::shared_ptr<LineStore> store_;
  LineIds ids_;
  std::uint64_t version_ = 0;
  // Lookup indexes, made on demand for the current version.
  mutable std::unique_ptr<TextIndex> lineIndex_;
  mutable std::array<std::unique_ptr<TextIndex>, 2> fieldIndex_;
};
