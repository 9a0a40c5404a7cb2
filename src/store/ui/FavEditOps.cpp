#include "store/ui/FavEditOps.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "app/ui/Form1.h"
#include "store/FavEdit.h"
#include "store/FavRecord.h"
#include "store/TextCase.h"
#include "store/Visit.h"
#include "store/ui/LinksOps.h"
#include "view/TextCompare.h"
#include "view/ui/SearchOps.h"
#include "view/ui/ViewOps.h"

namespace {

constexpr const char* kNotStorable = "Not saved: ^ and line breaks cannot be stored";

bool Storable(TForm1& form, const std::string& text) {
  if (IsStorableField(text)) return true;
  DrawNotice(form, form.ImageSearch, kNotStorable);
  return false;
}

bool HasSelection(const AppState& state) {
  return state.SelectedFav >= 0 && state.SelectedFav < state.FavList.count();
}

bool SetSelectedField(TForm1& form, FavField field, const std::string& text) {
  if (!Storable(form, text)) return false;
  SyncWithDisk(form);
  AppState& state = form.state;
  if (!HasSelection(state)) return false;
  state.FavList.replace(state.SelectedFav,
                        WithFavField(state.FavList[state.SelectedFav], field, text, NowText()));
  return SaveLinks(form);
}

// Returns how many went. The selected line stays selected when lines before
// it go.
int RemoveDeadFolderLines(AppState& state) {
  const bool hadSelection = HasSelection(state);
  const LineId selected = hadSelection ? state.FavList.ids()[static_cast<size_t>(state.SelectedFav)] : 0;
  const int removed = RemoveDeadFolders(
      state.FavList, [](const std::string& path) { return LocalPathKind(path) != PathKind::None; });
  if (removed > 0 && hadSelection) {
    const auto& ids = state.FavList.ids();
    const auto found = std::find(ids.begin(), ids.end(), selected);
    if (found != ids.end()) state.SelectedFav = static_cast<int>(found - ids.begin());
  }
  return removed;
}

bool AppendPathLine(AppState& state, const std::string& path) {
  const std::optional<std::string> added = PathToAdd(state.FavList, path);
  if (!added) return false;
  const std::string now = NowText();
  state.FavList.append(NewFavLine(*added, ".dir", now));
  return true;
}

}  // namespace

bool AddLink(TForm1& form, const std::string& path) { return AddFav(form, path, "tag1"); }

bool AddFav(TForm1& form, const std::string& path, const std::string& tag) {
  if (!Storable(form, path) || !Storable(form, tag)) return false;
  SyncWithDisk(form);
  const std::string now = NowText();
  form.state.FavList.append(NewFavLine(path, tag, now));
  return SaveLinks(form);
}

bool SetFavPath(TForm1& form, const std::string& text) {
  return SetSelectedField(form, FavField::Path, text);
}

bool SetFavTag(TForm1& form, const std::string& text) { return SetSelectedField(form, FavField::Tag, text); }

bool SetFavCount(TForm1& form, const std::string& text) {
  return SetSelectedField(form, FavField::Count, text);
}

int SetFavTags(TForm1& form, const std::vector<FavTagChange>& changes) {
  // One pass over the list, however many changes: a lookup by text per
  // change would index the whole list again after each replacement.
  struct Wanted {
    const std::string* tag = nullptr;
    int lines = 0;  // identical lines each have their own change
  };
  std::unordered_map<std::string_view, Wanted> wanted;
  for (const FavTagChange& change : changes) {
    if (!IsStorableField(change.tag)) continue;
    Wanted& entry = wanted[change.line];
    entry.tag = &change.tag;
    ++entry.lines;
  }
  if (wanted.empty()) return 0;
  SyncWithDisk(form);
  AppState& state = form.state;
  const std::string now = NowText();
  int changed = 0;
  for (int i = state.FavList.count() - 1; i >= 0; --i) {
    const auto found = wanted.find(state.FavList[i]);
    if (found == wanted.end() || found->second.lines == 0) continue;
    --found->second.lines;
    state.FavList.replace(i, WithFavField(found->first, FavField::Tag, *found->second.tag, now));
    ++changed;
  }
  if (changed == 0) return 0;
  return SaveLinks(form) ? changed : 0;
}

bool CountFavVisit(TForm1& form) {
  SyncWithDisk(form);
  AppState& state = form.state;
  if (!HasSelection(state)) return false;
  state.FavList.replace(state.SelectedFav, WithVisitCounted(state.FavList[state.SelectedFav], NowText()));
  return SaveLinks(form);
}

bool DeleteSelectedFav(TForm1& form) {
  SyncWithDisk(form);
  AppState& state = form.state;
  if (!HasSelection(state)) return false;
  if (IsProtectedTag(SplitFavFields(state.FavList[state.SelectedFav])[1])) {
    form.PanelInfo->hide();
    DrawNotice(form, form.ImageSearch, "Undeletable settings line");
    return false;
  }
  state.FavList.remove(state.SelectedFav);
  const bool saved = SaveLinks(form);
  form.PanelInfo->hide();
  return saved;
}

void PanelDelLineMouseDown(TForm1& form) { DeleteSelectedFav(form); }

bool PurgeDeadFolders(TForm1& form) {
  SyncWithDisk(form);
  if (RemoveDeadFolderLines(form.state) == 0) return false;
  return SaveLinks(form);
}

bool AddPathFav(TForm1& form, const std::string& path) {
  if (!Storable(form, path)) return false;
  SyncWithDisk(form);
  if (!AppendPathLine(form.state, path)) return false;
  return SaveLinks(form);
}

bool PurgeAndAddPathFav(TForm1& form, const std::string& path) {
  SyncWithDisk(form);
  const bool purged = RemoveDeadFolderLines(form.state) > 0;
  const bool storable = IsStorableField(path);
  const bool added = storable && AppendPathLine(form.state, path);
  const bool saved = (purged || added) && SaveLinks(form);
  // Drawn after the save, whose redraw would cover it.
  if (!storable) DrawNotice(form, form.ImageSearch, kNotStorable);
  return saved;
}

void ShowEditPanel(TForm1& form) {
  form.PanelInfo->move(0, form.PanelMain->height() - form.PanelInfo->height());
  form.PanelInfo->show();
  const std::string tag = ToUpperUtf8(GetFav(form.state.FavList, form.state.SelectedFav).Tag);
  const bool editsPath = ContainsNoCase(tag, ".TEXT") || ContainsNoCase(tag, "-TRANSLATION-");
  FocusAtEnd(editsPath ? form.MemoPath : form.MemoTag);
}
