#include "explorer/ui/FileListOps.h"

#include "app/ui/Form1.h"
#include "explorer/ExplorerNav.h"
#include "explorer/FileInfo.h"
#include "explorer/FileOrder.h"
#include "explorer/FileTime.h"
#include "explorer/FolderListing.h"
#include "explorer/ui/FileListPainter.h"
#include "platform/qt/QtText.h"
#include "store/FavRecord.h"
#include "store/ui/FavEditOps.h"

namespace {

void SortFolder(TForm1& form, FileOrder order) {
  AppState& state = form.state;
  ListFolder(form, state.ExplorerFolder, state.ExplorerPath);
  SortFileLines(state.FileList, order);
  SelectFileRow(form, FindFileRow(state.FileList, state.ExplorerPath));
}

}  // namespace

void ListFolder(TForm1& form, std::string folder, std::string selectPath) {
  AppState& state = form.state;
  const std::int64_t start = TickMs();
  FolderListing listing = ReadFolder(folder, selectPath);
  state.FileList = std::move(listing.Lines);
  if (state.FileList.empty()) state.ExplorerFolder = listing.EmptyFolder;
  SelectFileRow(form, listing.SelectRow);
  if (listing.FolderExists) PurgeAndAddPathFav(form, folder);
  form.PanelFilesTop->setCaption(
      toQString(ListFolderCaption(static_cast<std::int64_t>(state.FileList.size()), TickMs() - start)));
}

void SelectFileRow(TForm1& form, int i) {
  AppState& state = form.state;
  const ExplorerSelection selection = SelectionForRow(state.FileList, i, state.ExplorerFolder);
  state.ExplorerPath = selection.ExplorerPath;
  state.ExplorerFolder = selection.ExplorerFolder;
  state.SelectedDir = selection.SelectedDir;
  form.PanelFilesDir->setCaption(toQString(state.ExplorerFolder));
  form.MemoRenameFile->setPlainText(toQString(selection.RenameText));
  form.PanelFilePath->setCaption(toQString(state.ExplorerPath));
  if (selection.Row >= 0)
    state.FileTop = FileScrollTop(selection.Row, state.FileTop, state.metrics.RowsPerPage);

  if (!form.PanelFiles->isVisible()) form.PanelFiles->show();
  DrawFileList(form);
  CloseFileListPanels(form);
}

void DrawFileList(TForm1& form) {
  // The image gets its size from the first theme run.
  if (form.ImageFiles->image().isNull()) return;
  DrawFileList(form.ImageFiles->image(), form.font(), form.state, form.ImageFiles->height(), NowMs());
  form.ImageFiles->update();
}

void CloseFileListPanels(TForm1& form) {
  for (Panel* panel : {form.PanelInfo, form.PanelMessage, form.PanelFilesBottom})
    if (panel->isVisible()) panel->hide();
}

void ExploreSelectedFav(TForm1& form) {
  AppState& state = form.state;
  const FavRecord fav = GetFav(state.FavList, state.SelectedFav);
  if (fav.Tag != ".dir") {
    form.PanelFiles->hide();
    return;
  }
  const std::int64_t size = PathSize(fav.Path);
  if (size == -1)
    ListFolder(form, fav.Path, state.ExplorerPath);
  else if (size >= 0)
    ListFolder(form, std::string(ParentOf(fav.Path)), fav.Path);
}

void FindFiles(TForm1& form, const std::string& text) {
  AppState& state = form.state;
  if (!FindFilesApplies(state.FavList.count())) return;
  const std::int64_t start = TickMs();
  state.FileList = FindFiles(FolderBookmarkPaths(state.FavList), text);
  SelectFileRow(form, 0);
  form.PanelFilesTop->setCaption(
      toQString(FindFilesCaption(static_cast<std::int64_t>(state.FileList.size()), TickMs() - start)));
}

void ReloadFolder(TForm1& form) { ListFolder(form, form.state.ExplorerFolder, form.state.ExplorerPath); }

void PanelSortSizeMouseDown(TForm1& form) { SortFolder(form, FileOrder::Size); }

void PanelSortTimeMouseDown(TForm1& form) { SortFolder(form, FileOrder::Time); }

void PanelFilesUpMouseDown(TForm1& form) {
  if (!form.PanelFiles->isVisible()) return;
  if (const auto up = UpListing(form.state.ExplorerPath, form.state.ExplorerFolder))
    ListFolder(form, up->Folder, up->Select);
}

void PanelFilesCloseMouseDown(TForm1& form) { form.PanelFiles->hide(); }
