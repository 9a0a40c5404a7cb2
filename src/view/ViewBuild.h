#pragma once
// Which bookmarks the list shows and in which order.

#include <array>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "store/LineList.h"
#include "view/LineSearch.h"

// Sorts FavList in place by "path", "tag", "count", "datea" or "datem".
// Each line's key is computed once per sort; the two date orders draw one
// random number per line for the ties. Returns false (and leaves the list)
// for any other sort key.
bool SortFavList(LineList& FavList, std::string_view sortBy, std::mt19937& random);
// The order SortFavList would give FavList, as its line numbers, leaving
// the list as it is; none for any other sort key. It only reads the list,
// so it may run beside other readers of it, such as a save.
std::optional<LineIds> SortedIds(const LineList& FavList, std::string_view sortBy, std::mt19937& random);

// The save-time rule: while the search text ends in "-" and one more byte,
// or is "-" alone, the view is neither re-sorted nor rebuilt.
bool RefreshIsHeld(std::string_view searchText);

// Leading bytes below 33 removed.
std::string TrimLeadingControl(std::string_view text);

// What a search text asks for.
struct SearchPlan {
  enum class Kind {
    NormalView,  // empty or "Search": show the "https://" lines
    Unchanged,   // too short, or FavList too small: leave the view
    FindFiles,   // "-f" suffix: search file names for `text`
    DeadLinks,   // "-dead" suffix: the bookmarks the last link check found dead, holding `text`
    Filter,      // substring filter by `text`
  };
  Kind kind = Kind::Unchanged;
  std::string text;
};
SearchPlan PlanSearch(std::string_view searchText, int favCount);

// The folders view's row: the first ".dir" line whose last path component is
// "downloads" ignoring case, else the first ".dir" line, else -1.
int FindDownloadsRow(const LineList& ViewList);

// The five header captions for a sort key, in the order path, tag, count,
// date added, date accessed.
std::array<std::string, 5> HeaderCaptions(std::string_view sortBy,
                                          const std::function<std::string(std::string_view)>& translate);

// The result count caption of the search box.
std::string ItemsFoundCaption(std::string_view itemsFound, int count);
