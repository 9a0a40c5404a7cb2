#include "view/ui/ListMouse.h"

#include "app/ui/Form1.h"
#include "app/ui/WindowChrome.h"
#include "explorer/ui/FileListOps.h"
#include "store/FavRecord.h"
#include "store/ui/FavEditOps.h"
#include "store/ui/LinksOps.h"
#include "store/ui/VisitOps.h"
#include "view/ListScroll.h"
#include "view/SettingEditors.h"
#include "view/ui/ViewOps.h"

namespace {

// The new value of a setting from its editor; nothing when cancelled.
std::optional<std::string> AskSettingValue(TForm1& form, const SettingEditorRow& row,
                                           const std::string& current) {
  Prompts& prompts = *form.desktop.prompts;
  switch (row.editor) {
    case SettingEditor::ColorDialog:
      if (const auto color = prompts.chooseColor(TextToColor(current))) return ColorToText(*color);
      return std::nullopt;
    case SettingEditor::FontDialog:
      return prompts.chooseFont(current);
    case SettingEditor::NumberPrompt:
      return AskNumber(form, row.defaultValue, row.lower, row.upper);
    case SettingEditor::Toggle:
      return ToggledValue(current);
  }
  return std::nullopt;
}

// Rows at or below the last are nothing; -1 then.
int RowAt(const TForm1& form, int y) {
  const AppState& state = form.state;
  const int row = y / std::max(state.metrics.RowHeight, 1) + state.ListTop;
  return row < state.ViewList.count() ? row : -1;
}

// A folder bookmark whose path does not end in what looks like a file
// extension goes at once; any other line opens in the edit panel.
void RightPress(TForm1& form, const FavRecord& fav) {
  const std::string_view path = fav.Path;
  const std::string_view tail = path.substr(path.size() > 6 ? path.size() - 6 : 0);
  if (fav.Tag == ".dir" && tail.find('.') == std::string_view::npos) {
    DeleteSelectedFav(form);
    return;
  }
  ShowEditPanel(form);
}

}  // namespace

std::optional<std::string> AskNumber(TForm1& form, int defaultValue, int lower, int upper) {
  const std::optional<std::string> entered =
      form.desktop.prompts->askText(std::string(), std::string(), std::to_string(defaultValue));
  if (!entered) return std::nullopt;
  return std::to_string(BoundedNumber(entered, defaultValue, lower, upper));
}

void EditSelectedSetting(TForm1& form) {
  AppState& state = form.state;
  if (state.SelectedFav < 0 || state.SelectedFav >= state.FavList.count()) return;
  const std::string line(state.FavList[state.SelectedFav]);
  const FavRecord fav = SplitFavLine(line);
  const SettingEditorRow* row = FindSettingEditor(fav.Tag);
  if (!row) return;

  const std::optional<std::string> value = AskSettingValue(form, *row, fav.Path);
  if (!value) return;
  // While a dialog was open, links.txt may have been reloaded or a captured
  // link added, which moves the selection: store the value in the line that
  // was edited, and nowhere if it is gone.
  SyncWithDisk(form);
  const int edited = state.FavList.lastIndexOf(line);
  if (edited == -1) return;
  state.SelectedFav = edited;
  const int percent = row->sizesWindow ? ReadWholeNumber(*value, 80) : state.settings.SizeMainWindow;
  if (!SetFavPath(form, *value)) return;
  ApplyWindowSize(form, static_cast<float>(percent) / 100.0f);
}

void ImageSearchMouseDown(TForm1& form, Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers) {
  AppState& state = form.state;
  const QImage& image = form.ImageSearch->image();
  if (pos.x() > image.width() - state.metrics.ScrollBarWidth) {
    const int count = state.ViewList.count();
    const int t = ScrollStripRow(pos.y(), count, image.height());
    if (t < count - 1) {
      state.ListTop = t;
      DrawList(form);
      return;
    }
  }
  const int row = RowAt(form, pos.y());
  if (row == -1) return;
  SelectViewRow(form, row);
  const FavRecord fav = GetFav(state.FavList, state.SelectedFav);
  switch (button) {
    case Qt::LeftButton:
      ExploreSelectedFav(form);
      EditSelectedSetting(form);
      break;
    case Qt::MiddleButton:
      OpenFav(form, fav.Path);
      break;
    case Qt::RightButton:
      RightPress(form, fav);
      break;
    default:
      break;
  }
}

void ImageSearchDblClick(TForm1& form) {
  OpenFav(form, GetFav(form.state.FavList, form.state.SelectedFav).Path);
}
