#include "store/ui/VisitOps.h"

#include "app/ui/Form1.h"
#include "store/FavRecord.h"
#include "store/Visit.h"
#include "store/ui/FavEditOps.h"

namespace {

// The bookmark a visit of `path` counts on: the selected one when it is the
// one opened, else the last with that path in any letter case; -1 when the
// path is no bookmark (a file opened from the explorer).
int VisitedLine(const AppState& state, const std::string& path) {
  const int selected = state.SelectedFav;
  if (selected >= 0 && selected < state.FavList.count() && SplitFavFields(state.FavList[selected])[0] == path)
    return selected;
  return FindFavByPath(state.FavList, path);
}

}  // namespace

void OpenFav(TForm1& form, const std::string& path) {
  if (path.size() < 2) return;
  const AppState& state = form.state;
  const int visited = VisitedLine(state, path);
  const std::string visitedLine = visited >= 0 ? std::string(state.FavList[visited]) : std::string();
  const bool web = IsWebAddress(path);
  const Settings& s = state.settings;
  const std::string target =
      ApplyRedirects(path, {s.Redirect1From, s.Redirect1To}, {s.Redirect2From, s.Redirect2To});

  if (web) {
    form.desktop.opener->openUrl(target);
  } else {
    // The opener gets a file URL, so a path beginning with "-" is never
    // read as an option.
    if (LocalPathKind(target) == PathKind::None) return;
    form.desktop.opener->openPath(target);
  }
  if (visited >= 0) CountFavVisit(form, visitedLine);
}
