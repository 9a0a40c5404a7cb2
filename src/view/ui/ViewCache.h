#pragma once
// What the bookmark view keeps of its last work, to skip it when nothing
// changed: the sort, the filter, the picture of the list. The window owns
// one, beside its state; only the view's operations (ViewOps) read it.

#include <cstdint>
#include <optional>
#include <string>

#include "store/LinksDocument.h"
#include "view/LineSearch.h"
#include "view/ui/ListPainter.h"

struct ViewCache {
  // The FavList version and key of the last sort (RefreshView).
  std::uint64_t SortedVersion = 0;
  std::string SortedBy;
  SearchMemo LastSearch;  // the filter ViewList came from, refined by the next
  // While the start sequence loads the lines and the settings, refreshes
  // wait and the last one asked for runs once at its end.
  // An order sorted ahead (the read at start) waits with it.
  bool RefreshHeld = false;
  bool RefreshAsked = false;
  std::optional<SortedLines> HeldOrder;
  // What ImageSearch shows, so that a move of the selection redraws only
  // the rows it changes.
  ListPicture Picture;
  // The ViewList row SelectViewRow last selected, with the versions of
  // ViewList and FavList and the SelectedFav it left: the next Down key
  // starts from there rather than looking the line up in the view.
  int SelectedRow = -1;
  std::uint64_t SelectedRowView = 0;
  std::uint64_t SelectedRowFavs = 0;
  int SelectedRowFav = -1;
};
