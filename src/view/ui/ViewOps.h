#pragma once
// Building, selecting and drawing the bookmark view on the window.

#include <QPoint>
#include <Qt>
#include <optional>
#include <string>

#include "store/LinksDocument.h"

class TForm1;
class ImageSurface;

// Re-sorts FavList by SortBy, rebuilds the view with the search text, keeps
// or resets the selection and renews the header captions.
void RefreshView(TForm1& form);
// The same after a save, which sorted FavList beside its write: `sorted` is
// taken in place of sorting again when it is FavList's order by SortBy.
void RefreshView(TForm1& form, std::optional<SortedLines> sorted);
// Between these two, RefreshView only notes that it was asked; the release
// then refreshes once if it was. The start sequence loads the lines and
// the settings, each of which asks, and sorts and searches a million lines
// once rather than at each.
void HoldRefreshes(TForm1& form);
void ReleaseRefreshes(TForm1& form);
// The sort the next RefreshView would make, for a save to run on the list's
// helper thread while it writes (LinksDocument::save); none without a
// helper, or while the search text holds the view.
std::optional<SortBeside> NextSort(TForm1& form);
// The only rebuild of ViewList; see PlanSearch for what a text asks for.
void RunSearch(TForm1& form, const std::string& text);
// Selects row i (wrapping), keeps it in view, fills the edit boxes, redraws.
void SelectViewRow(TForm1& form, int i);
// The highest ViewList row holding the selected line (FavList[SelectedFav]),
// -1 for none: the row a Down or Up key moves from.
int SelectedViewRow(const TForm1& form);
void DrawList(TForm1& form);
void DrawNotice(TForm1& form, ImageSurface* surface, const std::string& text);

// Handlers.
void SortByColumn(TForm1& form, const char* sortBy);
void PanelShowDirsMouseDown(TForm1& form);
void PanelShowSettingsMouseDown(TForm1& form);
void PanelShowTextMouseDown(TForm1& form);
void PanelF6MouseDown(TForm1& form, Qt::MouseButton button);
void ImageSearchMouseWheel(TForm1& form, int delta);
