#include "store/ui/VisitOps.h"

#include "app/ui/Form1.h"
#include "store/FavRecord.h"
#include "store/Visit.h"
#include "store/ui/FavEditOps.h"

namespace {

enum class Visit { Counted, Uncounted };

void Open(TForm1& form, const std::string& path, Visit visit) {
  if (path.size() < 2) return;
  const AppState& state = form.state;
  const bool stored = visit == Visit::Counted && FindFavByPath(state.FavList, path) != -1;
  const bool web = IsWebAddress(path);
  const Settings& s = state.settings;
  const std::string target =
      ApplyRedirects(path, {s.Redirect1From, s.Redirect1To}, {s.Redirect2From, s.Redirect2To});

  if (web) {
    form.desktop.opener->openUrl(target);
    if (stored && visit == Visit::Counted) CountFavVisit(form);
    return;
  }
  // The opener gets a file URL, so a path beginning with "-" is never read
  // as an option.
  if (LocalPathKind(target) == PathKind::None) return;
  form.desktop.opener->openPath(target);
  if (visit == Visit::Counted) CountFavVisit(form);
}

}  // namespace

void OpenFav(TForm1& form, const std::string& path) { Open(form, path, Visit::Counted); }

void OpenFavUncounted(TForm1& form, const std::string& path) { Open(form, path, Visit::Uncounted); }
