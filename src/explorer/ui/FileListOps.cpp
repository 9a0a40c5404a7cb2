/*
 * Keeps the rows, the selection and the top bar in step with what a worker reads from disk.
 * ReadInExplorer first has ShowReading save what the bar said, then starts ReadForExplorer in a
 * job; ReadDone, back on the window's thread, shows the listing or has GoBack restore the earlier
 * view. FindFiles uses the same runner, so a search and a folder reading replace each other.
 * ShowReading must come before the start, because it asks whether a reading is already running.
 */
#include "explorer/ui/FileListOps.h"

#include <memory>

#include "app/JobRunner.h"
#include "app/ui/Form1.h"
#include "app/ui/Layers.h"
#include "explorer/ExplorerNav.h"
#include "explorer/FileInfo.h"
#include "explorer/FileOrder.h"
#include "explorer/FileTime.h"
#include "explorer/FolderListing.h"
#include "explorer/ui/FileListPainter.h"
#include "platform/qt/QtText.h"
#include "store/FavRecord.h"
#include "store/ui/FavEditOps.h"
#include "store/ui/VisitOps.h"

namespace {

// Clears Reading.Shown, so that flag is true only while the bar holds a reading caption.
void SetTopCaption(TForm1& form, const std::string& caption) {
  form.PanelFilesTop->setCaption(toQString(caption));
  form.state.Reading.Shown = false;
}

// What the worker reports: the top bar goes on saying that it reads.
void SetReadingCaption(TForm1& form, const std::string& caption) {
  // The flag is set second, since SetTopCaption clears it.
  SetTopCaption(form, caption);
  form.state.Reading.Shown = true;
}

JobRunner& ReaderOf(TForm1& form) {
  if (!form.ExplorerReader) {
    form.ExplorerReader = new JobRunner(&form);
    form.ExplorerReader->setObjectName(QStringLiteral("ExplorerReader"));
    // Closing the explorer thereby drops the reading.
    form.ExplorerReader->cancelWhenHidden(form.PanelFiles);
  }
  return *form.ExplorerReader;
}

// The top bar says what is being read, over the rows shown until now; a
// closed explorer opens on them. What was there before is kept for going
// back, from before the first of several readings that replace each other
// (a reading dropped by closing the explorer left its caption behind).
void ShowReading(TForm1& form, const std::string& caption) {
  AppState& state = form.state;
  const bool hidden = !LayerShown(form, Layer::Explorer);
  if (!ExplorerReading(form)) {
    // If reading B replaces reading A, the caption from before A stays saved, so going back never
    // ends on "reading A".
    if (!state.Reading.Shown) state.Reading.CaptionBefore = toUtf8(form.PanelFilesTop->caption());
    state.Reading.ExplorerWasHidden = hidden;
  }
  if (hidden) {
    ShowLayer(form, Layer::Explorer, true);
    DrawFileList(form);
  }
  SetReadingCaption(form, caption);
}

void GoBack(TForm1& form) {
  SetTopCaption(form, form.state.Reading.CaptionBefore);
  if (form.state.Reading.ExplorerWasHidden) ShowLayer(form, Layer::Explorer, false);
}

void ShowListing(TForm1& form, const std::string& folder, FolderListing& listing, std::int64_t start) {
  AppState& state = form.state;
  state.FileList = std::move(listing.Lines);
  // Set before SelectFileRow, which hands ExplorerFolder to SelectionForRow; without rows there is
  // no entry to take the folder from.
  if (state.FileList.empty()) state.ExplorerFolder = listing.EmptyFolder;
  SelectFileRow(form, listing.SelectRow);
  if (listing.FolderExists) PurgeAndAddPathFav(form, folder, listing.RealFolder);
  // The time counts from the request, waiting and drawing included: start 1000 and now 1250 give
  // 250 ms.
  SetTopCaption(form, ListFolderCaption(static_cast<std::int64_t>(state.FileList.size()), TickMs() - start,
                                        listing.Error));
}

// Moves the lines out of `outcome`, so it can be used once. `after` runs only when a listing was
// shown; the other outcomes drop it.
void ReadDone(TForm1& form, const ReadRequest& request, ReadOutcome& outcome, std::int64_t start,
              const AfterListing& after) {
  switch (outcome.Then) {
    case ReadThen::Show:
      ShowListing(form, outcome.Folder, outcome.Listing, start);
      if (after) after();
      return;
    case ReadThen::OpenDocument:
      GoBack(form);
      form.desktop.opener->openPath(request.Path);
      return;
    case ReadThen::OpenSelectedFav:
      GoBack(form);
      // The bookmark is the one selected now, not when the reading began. GoBack comes first, so
      // that it cannot undo what OpenFav shows.
      OpenFav(form, GetFav(form.state.FavList, form.state.SelectedFav).Path);
      return;
    case ReadThen::Nothing:
      GoBack(form);
      return;
  }
}

// Progress from the worker, shown in the top bar while the job is wanted.
std::function<void(std::int64_t)> Reporter(TForm1& form, JobRunner::Control& control,
                                           std::function<std::string(std::int64_t)> caption) {
  // Called on the worker. The text is made there, and only the finished string goes to the
  // window's thread. `control` is held by reference, so this function must not be kept beyond the
  // work it was made for.
  return [&form, &control, caption = std::move(caption)](std::int64_t count) {
    control.progress([&form, text = caption(count)] { SetReadingCaption(form, text); });
  };
}

void SortFolder(TForm1& form, FileOrder order) {
  AppState& state = form.state;
  ListFolder(form, state.ExplorerFolder, state.ExplorerPath, [&form, order] {
    AppState& shown = form.state;
    SortFileLines(shown.FileList, order);
    // Sorting changes the row numbers but not the path: an entry selected in row 2 may now be in
    // row 7, and is found there again.
    SelectFileRow(form, FindFileRow(shown.FileList, shown.ExplorerPath));
  });
}

}  // namespace

void ListFolder(TForm1& form, std::string folder, std::string selectPath, AfterListing after) {
  ReadInExplorer(form, ReadRequest{ReadKind::List, std::move(folder), std::move(selectPath)},
                 std::move(after));
}

void ReadInExplorer(TForm1& form, ReadRequest request, AfterListing after) {
  const std::int64_t start = TickMs();
  ShowReading(form, ReadingCaption(request.Path, 0));
  FileSystem* files = form.files;
  ReaderOf(form).start([&form, request = std::move(request), after = std::move(after), files,
                        start](JobRunner::Control& control) -> JobRunner::Finish {
    ListingContext context;
    context.files = files;
    context.stop = control.stop();
    context.progress = Reporter(
        form, control, [folder = request.Path](std::int64_t items) { return ReadingCaption(folder, items); });
    // Shared and not const, so that ReadDone can move the lines out although the lambda holding it
    // is not mutable.
    auto outcome = std::make_shared<ReadOutcome>(ReadForExplorer(request, context));
    return [&form, request, outcome, start, after] { ReadDone(form, request, *outcome, start, after); };
  });
}

bool ExplorerReading(const TForm1& form) { return form.ExplorerReader && form.ExplorerReader->running(); }

void StopReading(TForm1& form) {
  if (!ExplorerReading(form)) return;
  // Cancelled before going back, so that no late progress writes a reading caption over the
  // restored one.
  form.ExplorerReader->cancel();
  GoBack(form);
}

// The one place where the selection changes: path, folder, rename box and captions are set
// together from one row. `i` may lie outside the list, as when ListWithout passes -1;
// SelectionForRow decides what that selects.
void SelectFileRow(TForm1& form, int i) {
  AppState& state = form.state;
  const ExplorerSelection selection = SelectionForRow(state.FileList, i, state.ExplorerFolder);
  state.ExplorerPath = selection.ExplorerPath;
  state.ExplorerFolder = selection.ExplorerFolder;
  state.SelectedDir = selection.SelectedDir;
  form.PanelFilesDir->setCaption(toQString(state.ExplorerFolder));
  form.MemoRenameFile->setPlainText(toQString(selection.RenameText));
  form.PanelFilePath->setCaption(toQString(state.ExplorerPath));
  // Without a selected row the scroll position stays as it was.
  if (selection.Row >= 0)
    state.FileTop = FileScrollTop(selection.Row, state.FileTop, state.metrics.RowsPerPage);

  // Selecting a row also opens a closed explorer.
  ShowLayer(form, Layer::Explorer, true);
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
  for (Layer layer : {Layer::EditPanel, Layer::HelpPanel, Layer::FilePanel})
    if (LayerShown(form, layer)) ShowLayer(form, layer, false);
}

bool SelectedIsFolder(const TForm1& form) {
  const AppState& state = form.state;
  return EntryIsFolder(state.FileList, state.ExplorerPath, state.ExplorerFolder);
}

void ExploreSelectedFav(TForm1& form) {
  AppState& state = form.state;
  const FavRecord fav = GetFav(state.FavList, state.SelectedFav);
  // Only a folder bookmark has something to list; with another one selected the explorer closes.
  if (fav.Tag != ".dir") {
    ShowLayer(form, Layer::Explorer, false);
    return;
  }
  ReadInExplorer(form, ReadRequest{ReadKind::Bookmark, fav.Path, state.ExplorerPath});
}

void FindFiles(TForm1& form, const std::string& text) {
  AppState& state = form.state;
  if (!FindFilesApplies(state.FavList.count())) return;
  const std::int64_t start = TickMs();
  ShowReading(form, SearchingCaption(0));
  FileSystem* files = form.files;
  // The folder paths are copied out of FavList here, so that the worker does not read a list the
  // window may change.
  ReaderOf(form).start([&form, folders = FolderBookmarkPaths(state.FavList), text, files,
                        start](JobRunner::Control& control) -> JobRunner::Finish {
    ListingContext context;
    context.files = files;
    context.stop = control.stop();
    context.progress = Reporter(form, control, SearchingCaption);
    auto found = std::make_shared<FileLines>(FindFiles(folders, text, context));
    // A stopped search may hold only part of the matches, so it replaces nothing.
    if (control.stopped()) return {};
    return [&form, found, start] {
      form.state.FileList = std::move(*found);
      // The caption follows the selection and, through SetTopCaption, ends the reading state.
      SelectFileRow(form, 0);
      SetTopCaption(
          form, FindFilesCaption(static_cast<std::int64_t>(form.state.FileList.size()), TickMs() - start));
    };
  });
}

void ReloadFolder(TForm1& form) { ListFolder(form, form.state.ExplorerFolder, form.state.ExplorerPath); }

void PanelSortSizeMouseDown(TForm1& form) { SortFolder(form, FileOrder::Size); }

void PanelSortTimeMouseDown(TForm1& form) { SortFolder(form, FileOrder::Time); }

void PanelFilesUpMouseDown(TForm1& form) {
  if (!LayerShown(form, Layer::Explorer)) return;
  // UpListing gives both the folder to read and the entry to select in it.
  ListRequest up = UpListing(form.state.ExplorerPath, form.state.ExplorerFolder);
  ReadInExplorer(form, ReadRequest{ReadKind::Up, std::move(up.Folder), std::move(up.Select)});
}

// Hiding the layer also cancels a running reading through cancelWhenHidden. Its caption stays in
// the bar with Reading.Shown set, which tells ShowReading not to save it.
void PanelFilesCloseMouseDown(TForm1& form) { ShowLayer(form, Layer::Explorer, false); }
