#pragma once
// The ordered lists of stored lines (FavList, ViewList).
//
// A line is kept exactly as its bytes were read from links.txt. Each line also
// carries its upper-cased form, computed once when the line is made, so that a
// search keystroke over a million bookmarks is one pass of plain byte search.
// Lines are immutable and shared: ViewList holds the same lines as FavList
// without copying their text, and replacing a line in FavList leaves an older
// ViewList showing what it showed, as a copy would.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct StoredLine {
  std::string text;   // the line's bytes, without line end
  std::string upper;  // text with full Unicode upper-casing (UTF-8)
};

using LineRef = std::shared_ptr<const StoredLine>;

LineRef MakeLine(std::string text);

class LineList {
 public:
  LineList() = default;
  LineList(const LineList&) = default;
  LineList(LineList&&) noexcept = default;
  LineList& operator=(const LineList& other) {
    const std::uint64_t seen = std::max(version_, other.version_);
    lines_ = other.lines_;
    version_ = seen + 1;
    return *this;
  }
  LineList& operator=(LineList&& other) noexcept {
    const std::uint64_t seen = std::max(version_, other.version_);
    lines_ = std::move(other.lines_);
    version_ = seen + 1;
    return *this;
  }

  int count() const { return static_cast<int>(lines_.size()); }
  bool empty() const { return lines_.empty(); }
  // Text of line i; i must be in range.
  const std::string& operator[](int i) const { return lines_[static_cast<size_t>(i)]->text; }
  const std::string& upper(int i) const { return lines_[static_cast<size_t>(i)]->upper; }
  const LineRef& ref(int i) const { return lines_[static_cast<size_t>(i)]; }

  void append(std::string text) {
    lines_.push_back(MakeLine(std::move(text)));
    ++version_;
  }
  void append(LineRef line) {
    lines_.push_back(std::move(line));
    ++version_;
  }
  void replace(int i, std::string text) {
    lines_[static_cast<size_t>(i)] = MakeLine(std::move(text));
    ++version_;
  }
  void remove(int i) {
    lines_.erase(lines_.begin() + i);
    ++version_;
  }
  void clear() {
    lines_.clear();
    ++version_;
  }
  void reserve(size_t n) { lines_.reserve(n); }
  void assign(std::vector<std::string> texts);

  // Highest index whose text equals `text` byte for byte, -1 if none.
  int lastIndexOf(std::string_view text) const;

  // Handing out the lines for change counts as a change (see version()).
  std::vector<LineRef>& refs() {
    ++version_;
    return lines_;
  }
  const std::vector<LineRef>& refs() const { return lines_; }

  // Grows with every change of this list: lines added, replaced, removed or
  // reordered, or the whole list assigned. The same version of the same list
  // means the same lines in the same order, so a caller can skip work it did
  // for that version already (a scan of a million lines per clipboard tick).
  std::uint64_t version() const { return version_; }

 private:
  std::vector<LineRef> lines_;
  std::uint64_t version_ = 0;
};
