#pragma once
// One bookmark line: Path^Tag^Count^DateA^DateM.
//
// Fields are split strictly at every caret, without trimming or quoting;
// missing trailing fields read as empty, fields after the fifth are ignored
// (they stay in the stored line until an edit rewrites it).

#include <array>
#include <string>
#include <string_view>

#include "store/LineList.h"

struct FavRecord {
  std::string Path;
  std::string Tag;
  std::string Count;
  std::string DateA;
  std::string DateM;
};

// The first five fields as views into `line`; absent ones are empty.
std::array<std::string_view, 5> SplitFavFields(std::string_view line);
FavRecord SplitFavLine(std::string_view line);

// Five empty fields when i is outside the list.
FavRecord GetFav(const LineList& FavList, int i);
inline FavRecord GetViewFav(const LineList& ViewList, int i) { return GetFav(ViewList, i); }

// Highest index whose Path (Tag) equals `text` after full Unicode
// upper-casing of both sides; -1 if none. Answered from an index of the
// list's upper-cased paths (tags), made at the first lookup after a change.
int FindFavByPath(const LineList& FavList, std::string_view text);
int FindFavByTag(const LineList& FavList, std::string_view text);

// The current local time as "yy.mm.dd hh:mm:ss".
std::string NowText();

// A field cannot hold a caret, a carriage return or a line feed: the file
// has no escape for them, and they would split the line or add lines.
bool IsStorableField(std::string_view text);

// The line for a record. The caller has checked every field with
// IsStorableField.
std::string JoinFavLine(const FavRecord& record);
