#pragma once
// The ordered lists of stored lines (FavList, ViewList).
//
// A line is kept exactly as its bytes were read from links.txt. Each line also
// carries its upper-cased form, computed once when the line is made, so that a
// search keystroke over a million bookmarks is one pass of plain byte search.
// Lines are immutable and shared: ViewList holds the same lines as FavList
// without copying their text, and replacing a line in FavList leaves an older
// ViewList showing what it showed, as a copy would.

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
  int count() const { return static_cast<int>(lines_.size()); }
  bool empty() const { return lines_.empty(); }
  // Text of line i; i must be in range.
  const std::string& operator[](int i) const { return lines_[static_cast<size_t>(i)]->text; }
  const std::string& upper(int i) const { return lines_[static_cast<size_t>(i)]->upper; }
  const LineRef& ref(int i) const { return lines_[static_cast<size_t>(i)]; }

  void append(std::string text) { lines_.push_back(MakeLine(std::move(text))); }
  void append(LineRef line) { lines_.push_back(std::move(line)); }
  void replace(int i, std::string text) { lines_[static_cast<size_t>(i)] = MakeLine(std::move(text)); }
  void remove(int i) { lines_.erase(lines_.begin() + i); }
  void clear() { lines_.clear(); }
  void reserve(size_t n) { lines_.reserve(n); }
  void assign(std::vector<std::string> texts);

  // Highest index whose text equals `text` byte for byte, -1 if none.
  int lastIndexOf(std::string_view text) const;

  std::vector<LineRef>& refs() { return lines_; }
  const std::vector<LineRef>& refs() const { return lines_; }

 private:
  std::vector<LineRef> lines_;
};
