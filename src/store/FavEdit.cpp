/*
 * Rewrites bookmark lines as plain text: a line is split into its fields, one is replaced, and the
 * whole is joined again into a new string. The list itself is only read, so storing the result is
 * up to the caller. The new field text is not checked here for carets or line breaks.
 */
#include "store/FavEdit.h"

#include <algorithm>
#include <climits>

#include "store/FavRecord.h"
#include "store/WholeNumber.h"

std::string NewFavLine(std::string_view path, std::string_view tag, std::string_view now) {
  return JoinFavLine(FavRecord{std::string(path), std::string(tag), "0", std::string(now), std::string(now)});
}

std::string WithFavField(std::string_view line, FavField field, std::string_view text, std::string_view now) {
  FavRecord fav = SplitFavLine(line);
  switch (field) {
    case FavField::Path:
      fav.Path = text;
      break;
    case FavField::Tag:
      fav.Tag = text;
      break;
    case FavField::Count:
      fav.Count = text;
      break;
  }
  fav.DateM = now;
  return JoinFavLine(fav);
}

std::string WithVisitCounted(std::string_view line, std::string_view now) {
  const int count = ReadWholeNumber(SplitFavFields(line)[2], 0);
  // Past the largest count the number would turn negative and sort last.
  const int counted = count == INT_MAX ? count : count + 1;
  return WithFavField(line, FavField::Count, std::to_string(counted), now);
}

bool IsProtectedTag(std::string_view tag) { return !tag.empty() && tag.front() == '-'; }

std::optional<std::string> PathToAdd(const LineList& FavList, std::string_view path) {
  // Only one slash goes: "/a//" becomes "/a/", while "//" becomes "/" and is refused by the size
  // test.
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  if (path.size() <= 1) return std::nullopt;
  if (FindFavByPath(FavList, path) != -1) return std::nullopt;
  return std::string(path);
}
