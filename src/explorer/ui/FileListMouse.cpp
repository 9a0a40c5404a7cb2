/*
 * Turns the mouse on the drawn list into a scroll position, a selection or a reading of the disk.
 * Rows are worked out from the pixel and state.FileTop. Opening and entering pass ExplorerPath to
 * ReadInExplorer, so they act on the row that an earlier press selected.
 */
#include "explorer/ui/FileListMouse.h"

#include "app/ui/Form1.h"
#include "explorer/FileRecord.h"
#include "explorer/FileTypes.h"
#include "explorer/ui/FileInfoPanel.h"
#include "explorer/ui/FileListOps.h"
#include "store/FavRecord.h"
#include "store/ui/VisitOps.h"
#include "view/ListScroll.h"
#include "viewers/ui/ImageViewerOps.h"

namespace {

// The height the list shows: the strip and its clicks follow it.
int ShownHeight(const TForm1& form) {
  const int image = form.ImageFiles->image().height();
  const int shown = form.ImageFiles->height();
  return shown > 0 ? std::min(shown, image) : image;
}

}  // namespace

void ImageFilesMouseDown(TForm1& form, Qt::MouseButton button, QPoint pos) {
  AppState& state = form.state;
  const int count = static_cast<int>(state.FileList.size());
  if (pos.x() > form.ImageFiles->image().width() - form.PanelTop->height()) {
    const int p = ScrollStripRow(pos.y(), count, ShownHeight(form));
    // With 100 rows, 0 to 98 scroll; 99 falls through and counts as a press on a row.
    if (p < count - 1) {
      state.FileTop = p;
      DrawFileList(form);
      return;
    }
  }
  // With FileTop 40, RowHeight 20 and y 65 this is 40 + 3 = row 43. The lower bound of 1 prevents
  // a division by zero.
  const int row = state.FileTop + pos.y() / std::max(state.metrics.RowHeight, 1);
  if (row >= count) {
    ListFolder(form, state.ExplorerFolder, std::string());
    return;
  }
  const std::string path = GetFileRec(state.FileList, row).Path;
  SelectFileRow(form, row);
  switch (button) {
    case Qt::RightButton:
      ShowFileInfo(form);
      break;
    case Qt::MiddleButton:
      if (IsOneOf(ExtensionOf(path), ImageExts))
        OpenImageViewer(form, path);
      else
        OpenFav(form, path);
      break;
    default:
      break;
  }
}

void ImageFilesDblClick(TForm1& form) {
  ReadInExplorer(form, ReadRequest{ReadKind::Open, form.state.ExplorerPath, std::string()});
}

void ImageFilesMouseWheel(TForm1& form, int delta) {
  if (delta < 0)
    form.state.FileTop += 4;
  else if (delta > 0)
    form.state.FileTop -= 4;
  DrawFileList(form);
  CloseFileListPanels(form);
}

void OpenExplorerEntry(TForm1& form) {
  ReadInExplorer(form, ReadRequest{ReadKind::Enter, form.state.ExplorerPath, std::string()});
}
