#include "view/ui/ViewOps.h"

#include <utility>

#include "app/ui/Form1.h"
#include "app/ui/Layers.h"
#include "explorer/ui/FileListOps.h"
#include "links/ui/DeadLinkOps.h"
#include "platform/qt/QtText.h"
#include "settings/Translation.h"
#include "store/FavRecord.h"
#include "view/ListScroll.h"
#include "view/ViewBuild.h"
#include "view/ui/ListPainter.h"

namespace {

std::string SearchText(const TForm1& form) { return toUtf8(form.MemoSearch->rawText()); }

void SetSearchText(TForm1& form, const std::string& text) { form.MemoSearch->setPlainText(toQString(text)); }

void SetHeaderCaptions(TForm1& form) {
  const auto captions = HeaderCaptions(
      form.state.SortBy, [&form](std::string_view key) { return Translate(form.state.LangList, key); });
  Panel* headers[] = {form.PanelCompareFavPath, form.PanelCompareFavTag, form.PanelCompareFavCount,
                      form.PanelCompareFavDateA, form.PanelCompareFavDateM};
  for (size_t i = 0; i < captions.size(); ++i) headers[i]->setCaption(QString::fromStdString(captions[i]));
}

// Whether FavList is in SortBy's order already: nothing changed it since
// the last sort by the same key.
bool SortedAlready(const TForm1& form) {
  const AppState& state = form.state;
  return state.FavList.version() == form.view.SortedVersion && state.SortBy == form.view.SortedBy;
}

// Sorts FavList by SortBy unless it is in that order already: F11
// refreshes the view on the same lines. An order sorted
// beside a save is taken when it is the one asked for.
void SortOnce(TForm1& form, std::optional<SortedLines> sorted) {
  AppState& state = form.state;
  if (SortedAlready(form)) return;
  if (sorted && sorted->version == state.FavList.version() && sorted->key == state.SortBy)
    state.FavList.idsForChange() = std::move(sorted->ids);
  else
    SortFavList(state.FavList, state.SortBy, state.random);
  form.view.SortedVersion = state.FavList.version();
  form.view.SortedBy = state.SortBy;
}

// The view modes: a sort and a filter text, then a row.
void ShowViewMode(TForm1& form, const char* sortBy, const char* filter) {
  ShowLayer(form, Layer::Explorer, false);
  form.state.SortBy = sortBy;
  RefreshView(form);
  SetSearchText(form, filter);
  RunSearch(form, filter);
}

}  // namespace

void RefreshView(TForm1& form) { RefreshView(form, std::nullopt); }

void HoldRefreshes(TForm1& form) {
  form.view.RefreshHeld = true;
  form.view.RefreshAsked = false;
  form.view.HeldOrder.reset();
}

void ReleaseRefreshes(TForm1& form) {
  form.view.RefreshHeld = false;
  if (std::exchange(form.view.RefreshAsked, false))
    RefreshView(form, std::exchange(form.view.HeldOrder, std::nullopt));
}

void RefreshView(TForm1& form, std::optional<SortedLines> sorted) {
  if (form.view.RefreshHeld) {
    form.view.RefreshAsked = true;
    // The order is taken only if it is still that of the lines and the key
    // when the refresh runs (SortOnce).
    if (sorted) form.view.HeldOrder = std::move(sorted);
    return;
  }
  AppState& state = form.state;
  const std::string text = SearchText(form);
  if (RefreshIsHeld(text)) return;

  if (state.SortBy == "path" || state.SortBy == "tag") {
    const int count = state.FavList.count();
    if (state.SelectedFav < 0) state.SelectedFav = 0;
    if (state.SelectedFav > count - 1) state.SelectedFav = count - 1;
    const std::string remembered = count > 0 ? std::string(state.FavList[state.SelectedFav]) : std::string();
    SortOnce(form, std::move(sorted));
    RunSearch(form, text);
    SelectViewRow(form, state.ViewList.lastIndexOf(remembered));
  } else if (state.SortBy == "count" || state.SortBy == "datea" || state.SortBy == "datem") {
    SortOnce(form, std::move(sorted));
    RunSearch(form, text);
    SelectViewRow(form, 0);
  } else {
    state.SortBy = "datea";
    RefreshView(form, std::move(sorted));
    return;
  }
  SetHeaderCaptions(form);
}

std::optional<SortBeside> NextSort(TForm1& form) {
  AppState& state = form.state;
  if (!form.listHelper || RefreshIsHeld(SearchText(form))) return std::nullopt;
  SortBeside sort;
  sort.key = state.SortBy;
  sort.helper = form.listHelper.get();
  sort.sort = [&state, &view = form.view, key = state.SortBy](const LineList& lines) -> std::optional<LineIds> {
    if (lines.version() == view.SortedVersion && key == view.SortedBy) return std::nullopt;
    return SortedIds(lines, key, state.random);
  };
  return sort;
}

void RunSearch(TForm1& form, const std::string& text) {
  AppState& state = form.state;
  const std::string current = SearchText(form);
  const std::string trimmed = TrimLeadingControl(current);
  if (trimmed != current) SetSearchText(form, trimmed);

  const SearchPlan plan = PlanSearch(text, state.FavList.count());
  switch (plan.kind) {
    case SearchPlan::Kind::NormalView:
      if (form.MemoSearch->isVisible() && !form.MemoSearch->hasFocus()) form.MemoSearch->setFocus();
      form.MemoSearch->clear();
      RunSearch(form, "https://");
      return;
    case SearchPlan::Kind::Unchanged:
      return;
    case SearchPlan::Kind::FindFiles:
      FindFiles(form, plan.text);
      return;
    case SearchPlan::Kind::DeadLinks:
    case SearchPlan::Kind::Filter:
      break;
  }

  std::string notice;
  if (plan.kind == SearchPlan::Kind::DeadLinks) {
    DeadLinkView dead = DeadLinkLines(form, plan.text);
    state.ViewList = std::move(dead.lines);
    notice = std::move(dead.notice);
  } else {
    state.ViewList = FilterLines(state.FavList, plan.text, form.view.LastSearch, form.listHelper.get());
  }
  if (!state.ViewList.empty())
    SelectViewRow(form, 0);
  else
    DrawList(form);
  form.PanelSearchClose->setCaption(QString::fromStdString(
      ItemsFoundCaption(Translate(state.LangList, "items-found"), state.ViewList.count())));
  if (!notice.empty()) DrawNotice(form, form.ImageSearch, notice);
}

void SelectViewRow(TForm1& form, int i) {
  AppState& state = form.state;
  const int count = state.ViewList.count();
  if (count == 0) return;
  i = WrapRow(i, count);
  state.ListTop = ScrollTopForRow(i, state.ListTop, state.metrics.RowsPerPage);
  state.SelectedFav = state.FavList.lastIndexOf(state.ViewList[i]);
  form.view.SelectedRow = i;
  form.view.SelectedRowView = state.ViewList.version();
  form.view.SelectedRowFavs = state.FavList.version();
  form.view.SelectedRowFav = state.SelectedFav;
  // The boxes keep the fields whole but lay a long one out only when the
  // edit panel shows them.
  if (state.SelectedFav == -1) {
    form.MemoPath->setRawText(QString());
    form.MemoTag->setRawText(QString());
  } else {
    const FavRecord fav = GetFav(state.FavList, state.SelectedFav);
    form.MemoPath->setRawText(QString::fromStdString(fav.Path));
    form.MemoTag->setRawText(QString::fromStdString(fav.Tag));
  }
  DrawList(form);
}

int SelectedViewRow(const TForm1& form) {
  const AppState& state = form.state;
  const ViewCache& view = form.view;
  if (state.SelectedFav < 0 || state.SelectedFav >= state.FavList.count()) return -1;
  const std::string_view line = state.FavList[state.SelectedFav];
  // The row selected last, while neither list changed since: a view shows
  // each line of FavList once at most, so a line that FavList holds once
  // stands on that row alone. Looking it up would index a view of a
  // million lines at the first key after each search.
  if (view.SelectedRow >= 0 && view.SelectedRowView == state.ViewList.version() &&
      view.SelectedRowFavs == state.FavList.version() && view.SelectedRowFav == state.SelectedFav &&
      view.SelectedRow < state.ViewList.count() && state.ViewList[view.SelectedRow] == line &&
      state.FavList.countOf(line, 2) == 1)
    return view.SelectedRow;
  return state.ViewList.lastIndexOf(line);
}

void DrawList(TForm1& form) {
  // The list image gets its size from the first theme run; views built
  // before that are drawn then.
  if (form.ImageSearch->image().isNull()) return;
  const QRegion changed =
      DrawList(form.ImageSearch->image(), form.font(), form.state, form.view.Picture, form.listHelper.get());
  if (!changed.isEmpty()) form.ImageSearch->update(changed);
}

void DrawNotice(TForm1& form, ImageSurface* surface, const std::string& text) {
  if (surface->image().isNull()) return;
  DrawNotice(surface->image(), form.font(), form.state, text);
  surface->update();
}

void SortByColumn(TForm1& form, const char* sortBy) {
  form.state.SortBy = sortBy;
  RefreshView(form);
}

void PanelShowDirsMouseDown(TForm1& form) {
  ShowViewMode(form, "path", ".dir");
  SelectViewRow(form, FindDownloadsRow(form.state.ViewList));
}

void PanelShowSettingsMouseDown(TForm1& form) {
  ShowViewMode(form, "tag", "-settings-");
  SelectViewRow(form, 0);
}

void PanelShowTextMouseDown(TForm1& form) {
  ShowViewMode(form, "datem", ".text");
  SelectViewRow(form, 0);
}

void PanelF6MouseDown(TForm1& form, Qt::MouseButton button) {
  if (button == Qt::LeftButton)
    SelectViewRow(form, 0);
  else if (button == Qt::RightButton)
    SelectViewRow(form, -1);
}

void ImageSearchMouseWheel(TForm1& form, int delta) {
  if (delta < 0)
    form.state.ListTop += 4;
  else if (delta > 0)
    form.state.ListTop -= 4;
  DrawList(form);
  ShowLayer(form, Layer::EditPanel, false);
  ShowLayer(form, Layer::HelpPanel, false);
}
