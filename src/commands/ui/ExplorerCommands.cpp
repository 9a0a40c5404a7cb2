#include "commands/ui/ExplorerCommands.h"

#include "app/ui/Form1.h"
#include "app/ui/Layers.h"
#include "explorer/FileRecord.h"
#include "explorer/ui/EntryOps.h"
#include "explorer/ui/FileInfoPanel.h"
#include "explorer/ui/FileListMouse.h"
#include "explorer/ui/FileListOps.h"

namespace {

// The row after (+1) or before (-1) the selected entry; rows wrap.
void StepFileRow(TForm1& form, int step) {
  SelectFileRow(form, FindFileRow(form.state.FileList, form.state.ExplorerPath) + step);
}

}  // namespace

bool RunExplorerCommand(TForm1& form, Command command) {
  switch (command) {
    case Command::CloseExplorer:
      ShowLayer(form, Layer::Explorer, false);
      return true;
    case Command::FolderUp:
      PanelFilesUpMouseDown(form);
      return true;
    case Command::SelectPrevFile:
      StepFileRow(form, -1);
      return true;
    case Command::SelectNextFile:
      StepFileRow(form, +1);
      return true;
    case Command::SelectFirstFile:
      SelectFileRow(form, 0);
      return true;
    case Command::SelectLastFile:
      SelectFileRow(form, -1);
      return true;
    case Command::RenameSelected:
      // Enter in the file panel renames only from the rename box. The
      // window's own focus: keys reach its box also while it is not the
      // active window, when the application knows no focus.
      if (form.focusWidget() == form.MemoRenameFile) RenameSelected(form);
      return true;
    case Command::OpenExplorerEntry:
      OpenExplorerEntry(form);
      return true;
    case Command::ShowFileInfo:
      ShowFileInfo(form);
      return true;
    case Command::ReloadFolder:
      ReloadFolder(form);
      return true;
    case Command::DeleteFile:
      PanelFilesDelMouseDown(form);
      return true;
    case Command::SortFilesBySize:
      PanelSortSizeMouseDown(form);
      return true;
    case Command::SortFilesByTime:
      PanelSortTimeMouseDown(form);
      return true;
    case Command::MoveSelectedFile:
      MoveSelectedFile(form);
      return true;
    default:
      return false;
  }
}
