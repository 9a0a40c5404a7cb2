#include "commands/ui/KeyCommands.h"

#include "app/JobRunner.h"
#include "app/ui/Form1.h"
#include "app/ui/Layers.h"
#include "app/ui/WindowChrome.h"
#include "clipboard/ClipCapture.h"
#include "commands/KeyRules.h"
#include "commands/WebSearch.h"
#include "commands/ui/ExplorerCommands.h"
#include "commands/ui/ViewerCommands.h"
#include "explorer/FileInfo.h"
#include "explorer/ui/FileListOps.h"
#include "links/ui/TitleOps.h"
#include "platform/qt/QtText.h"
#include "store/FavRecord.h"
#include "store/Visit.h"
#include "store/ui/FavEditOps.h"
#include "store/ui/HistoryOps.h"
#include "store/ui/LinksOps.h"
#include "store/ui/VisitOps.h"
#include "view/ui/ListMouse.h"
#include "view/ui/SearchOps.h"
#include "view/ui/ViewOps.h"

namespace {

bool IsWeb(const std::string& text) { return IsWebAddress(text); }

bool HasSelection(const AppState& state) {
  return state.SelectedFav >= 0 && state.SelectedFav < state.FavList.count();
}

std::string BoxText(const EditBox* box) { return toUtf8(box->rawText()); }

// The box the window gives its keys to, as the keys themselves go (see
// TForm1::eventFilter): the application knows none while the window is not
// the active one, which keys still reach without a window manager.
EditFocus EditPanelFocus(const TForm1& form) {
  const QWidget* focus = form.focusWidget();
  if (focus == form.MemoTag) return EditFocus::MemoTag;
  if (focus == form.MemoPath) return EditFocus::MemoPath;
  return EditFocus::Other;
}

// Up and Down move from the row showing the selected bookmark, wrapping
// around; with that line not in the view (row -1), Down goes to the first
// row and Up to the last.
void MoveSelection(TForm1& form, int step) {
  const AppState& state = form.state;
  if (state.ViewList.empty() || !HasSelection(state)) return;
  SelectViewRow(form, SelectedViewRow(form) + step);
}

void CommitEdit(TForm1& form) {
  const EditCommit commit =
      DecideEditCommit(EditPanelFocus(form), BoxText(form.MemoTag), BoxText(form.MemoPath));
  bool stored = false;
  switch (commit.kind) {
    case EditCommit::Kind::Nothing:
      return;
    case EditCommit::Kind::SetTag:
      stored = SetFavTag(form, commit.text);
      break;
    case EditCommit::Kind::SetPath:
      stored = SetFavPath(form, commit.text);
      break;
  }
  // A refused or unsaved edit keeps the panel open with the text as typed.
  if (stored) ShowLayer(form, Layer::EditPanel, false);
}

void RunWebSearch(TForm1& form, WebSearchRequest request) {
  std::string subject;
  if (request.fromClipboard) {
    const ClipboardSnapshot clip = ReadClipboard(*form.desktop.clipboard);
    // A password is never sent to a search engine.
    if (clip.secret) return;
    subject = clip.text;
  } else {
    subject = BoxText(form.MemoSearch);
  }
  if (const auto address = WebSearchAddress(form.state.FavList, request.engine, subject, IsWeb))
    form.desktop.opener->openUrl(*address);
}

void AddFolder(TForm1& form) {
  const auto folder = form.desktop.prompts->chooseFolder(std::string());
  if (!folder) return;
  // Its real path is bookmarked, looked up off the window's thread as every
  // look at a folder that may lie on a network mount.
  JobRunner::runAlone(&form, QStringLiteral("AddFolder"),
                      [&form, folder = *folder](JobRunner::Control&) -> JobRunner::Finish {
                        return [&form, folder, real = RealPathOf(folder)] {
                          PurgeAndAddPathFav(form, folder, real);
                        };
                      });
}

void AddFile(TForm1& form) {
  if (const auto file = form.desktop.prompts->chooseFile(std::string())) AddPathFav(form, *file);
}

void SetCount(TForm1& form) {
  AppState& state = form.state;
  if (!HasSelection(state)) return;
  const std::string line(state.FavList[state.SelectedFav]);
  const std::optional<std::string> count = AskNumber(form, kCountDefault, kCountMin, kCountMax);
  if (!count) return;  // cancelled: the count stays as it is
  // While the prompt was open, links.txt may have been reloaded or a link
  // captured, which moves the selection: count the line that was selected,
  // and nothing if it is gone.
  SyncWithDisk(form);
  const int counted = state.FavList.lastIndexOf(line);
  if (counted == -1) return;
  state.SelectedFav = counted;
  SetFavCount(form, *count);
}

void ReadAndDrop(TForm1& form) {
  const AppState& state = form.state;
  if (!HasSelection(state)) return;
  const std::string path = GetFav(state.FavList, state.SelectedFav).Path;
  switch (ReadAndDropFor(path, IsWeb)) {
    case ReadAndDropAction::SayNope:
      form.desktop.prompts->message(std::string(kNotWebAddressMessage));
      return;
    case ReadAndDropAction::DeleteThenOpen:
      // Read once and dropped. A deleted link is no bookmark any more, so
      // no visit is counted on it.
      DeleteSelectedFav(form);
      OpenFav(form, path);
      return;
  }
}

void DeleteWhileEditing(TForm1& form) {
  if (DeletesWhileEditing(EditPanelFocus(form))) DeleteSelectedFav(form);
}

}  // namespace

KeyMode CurrentKeyMode(const TForm1& form) { return ModeOf(form.state.Layers); }

void RunKeyDown(TForm1& form, int qtKey, Qt::KeyboardModifiers modifiers) {
  const Command command = CommandForKey(qtKey, modifiers, CurrentKeyMode(form));
  if (command == Command::None) return;
  try {
    if (RunBookmarkCommand(form, command)) return;
    if (RunExplorerCommand(form, command)) return;
    RunViewerCommand(form, command);
  } catch (...) {
  }
}

void PressButton(Panel* panel) { Q_EMIT panel->mouseDown(Qt::LeftButton, QPoint(1, 1)); }

bool RunBookmarkCommand(TForm1& form, Command command) {
  AppState& state = form.state;
  if (const WebSearchRequest search = WebSearchOf(command); search.engine != 0) {
    RunWebSearch(form, search);
    return true;
  }
  switch (command) {
    case Command::CloseViewers:
      if (!StopTitles(form)) CloseViewers(form);
      return true;
    case Command::ExploreSelectedFav:
      if (HasSelection(state) && ExploresOnRight(GetFav(state.FavList, state.SelectedFav).Tag))
        ExploreSelectedFav(form);
      return true;
    case Command::SelectPrevRow:
      MoveSelection(form, -1);
      return true;
    case Command::SelectNextRow:
      MoveSelection(form, +1);
      return true;
    case Command::SelectFirstRow:
      SelectViewRow(form, 0);
      return true;
    case Command::SelectLastRow:
      SelectViewRow(form, -1);
      return true;
    case Command::CommitEdit:
      CommitEdit(form);
      return true;
    case Command::OpenSelectedFav:
      if (HasSelection(state)) OpenFav(form, GetFav(state.FavList, state.SelectedFav).Path);
      return true;
    case Command::ShowDirs:
      PressButton(form.PanelShowDirs);
      return true;
    case Command::ShowSettings:
      PressButton(form.PanelShowSettings);
      return true;
    case Command::ShowText:
      PressButton(form.PanelShowText);
      return true;
    case Command::ResizeWindow:
      PressButton(form.PanelResize);
      return true;
    case Command::TogglePopup:
      PanelMinimizeMouseDown(form);
      return true;
    case Command::AddFolder:
      AddFolder(form);
      return true;
    case Command::AddFile:
      AddFile(form);
      return true;
    case Command::SetCount:
      SetCount(form);
      return true;
    case Command::ReadAndDrop:
      ReadAndDrop(form);
      return true;
    case Command::AddNote:
      AddFav(form, NoteTextFor(BoxText(form.MemoSearch)), std::string(kNoteTag));
      return true;
    case Command::OpenEditPanel:
      ShowEditPanel(form);
      return true;
    case Command::DeleteWhileEditing:
      DeleteWhileEditing(form);
      return true;
    case Command::ShowPopularTags:
      CloseViewers(form);
      ShowPopularTags(form);
      return true;
    case Command::FetchTitles:
      FetchTitles(form);
      return true;
    case Command::SortByCount:
      PressButton(form.PanelCompareFavCount);
      return true;
    case Command::SortByDateA:
      PressButton(form.PanelCompareFavDateA);
      return true;
    case Command::SortByDateM:
      PressButton(form.PanelCompareFavDateM);
      return true;
    case Command::UndoChange:
      UndoChange(form);
      return true;
    case Command::RedoChange:
      RedoChange(form);
      return true;
    case Command::ShowHistory:
      ShowHistory(form);
      return true;
    case Command::RestoreChange:
      RestoreChange(form);
      return true;
    default:
      return false;
  }
}
