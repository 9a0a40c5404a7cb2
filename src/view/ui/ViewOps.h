#pragma once
// Building, selecting and drawing the bookmark view on the window.

#include <QPoint>
#include <Qt>
#include <functional>
#include <string>

class TForm1;
class ImageSurface;

// Re-sorts FavList by SortBy, rebuilds the view with the search text, keeps
// or resets the selection and renews the header captions.
void RefreshView(TForm1& form);
// Runs `work`, which must leave FavList as it is, while the list's helper
// thread sorts FavList as the next RefreshView would; that refresh then
// takes the order rather than sort again. A save hides the sort of the
// refresh after it this way. Without a helper, or when the next refresh
// would not sort, it only runs `work`.
void RunBesideNextSort(TForm1& form, const std::function<void()>& work);
// The only rebuild of ViewList; see PlanSearch for what a text asks for.
void RunSearch(TForm1& form, const std::string& text);
// Selects row i (wrapping), keeps it in view, fills the edit boxes, redraws.
void SelectViewRow(TForm1& form, int i);
void DrawList(TForm1& form);
void DrawNotice(TForm1& form, ImageSurface* surface, const std::string& text);

// Handlers.
void SortByColumn(TForm1& form, const char* sortBy);
void PanelShowDirsMouseDown(TForm1& form);
void PanelShowSettingsMouseDown(TForm1& form);
void PanelShowTextMouseDown(TForm1& form);
void PanelF6MouseDown(TForm1& form, Qt::MouseButton button);
void ImageSearchMouseWheel(TForm1& form, int delta);
