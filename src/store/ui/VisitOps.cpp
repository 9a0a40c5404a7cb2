#include "store/ui/VisitOps.h"

#include <optional>

#include "app/JobRunner.h"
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
  std::optional<std::string> visitedLine;
  if (visited >= 0) visitedLine = std::string(state.FavList[visited]);
  const Settings& s = state.settings;
  std::string target =
      ApplyRedirects(path, {s.Redirect1From, s.Redirect1To}, {s.Redirect2From, s.Redirect2To});

  if (IsWebAddress(path)) {
    form.desktop.opener->openUrl(target);
    if (visitedLine) CountFavVisit(form, *visitedLine);
    return;
  }
  // A local path opens only when it is there, which is looked at off the
  // window's thread: a bookmark on a network mount gone away never holds
  // the window up. A job each, so that two opened one after the other both
  // open. The opener gets a file URL, so a path beginning with "-" is never
  // read as an option.
  JobRunner::runAlone(&form, QStringLiteral("OpenPath"),
                      [&form, target = std::move(target),
                       visitedLine = std::move(visitedLine)](JobRunner::Control&) -> JobRunner::Finish {
                        if (LocalPathKind(target) == PathKind::None) return {};
                        return [&form, target, visitedLine] {
                          form.desktop.opener->openPath(target);
                          if (visitedLine) CountFavVisit(form, *visitedLine);
                        };
                      });
}
