#include "explorer/ui/EntryOps.h"

#include "app/JobRunner.h"
#include "app/ui/Form1.h"
#include "explorer/EntryDelete.h"
#include "explorer/FileDigest.h"
#include "explorer/FileInfo.h"
#include "explorer/FileOps.h"
#include "explorer/FileRecord.h"
#include "explorer/FileTime.h"
#include "explorer/ui/FileListOps.h"
#include "platform/qt/QtText.h"
#include "settings/Translation.h"
#include "store/ui/FavEditOps.h"
#include "view/ui/ListPainter.h"
#include "view/ui/ViewOps.h"

namespace {

void ListRequested(TForm1& form, const ListRequest& request) {
  ListFolder(form, request.Folder, request.Select);
}

std::string RenameBoxText(const TForm1& form) { return toUtf8(form.MemoRenameFile->rawText()); }

}  // namespace

void RenameSelected(TForm1& form) {
  AppState& state = form.state;
  const RenameResult result =
      RenameSelected(state.ExplorerPath, state.SelectedDir, RenameBoxText(form), *form.files);
  if (!result.ok()) {
    DrawNotice(form, form.ImageFiles,
               result.Failure == RenameFailure::NotAName ? std::string(kNotANameNotice)
                                                         : Translate(state.LangList, kRenameErrorKey));
    return;
  }
  if (result.List) ListRequested(form, *result.List);
}

void MemoRenameFileKeyUp(TForm1& form) {
  const AppState& state = form.state;
  const bool changed = RenameIsChanged(state.ExplorerPath, state.SelectedDir, RenameBoxText(form));
  form.MemoRenameFile->setColors(ToQColor(changed ? state.settings.ColorLavender : state.settings.ColorWhite),
                                 Qt::black);
  QFont font = form.MemoRenameFile->font();
  if (form.font().pixelSize() > 0) font.setPixelSize(form.font().pixelSize());
  form.MemoRenameFile->setFont(font);
}

void PanelFilesDelMouseDown(TForm1& form) {
  AppState& state = form.state;
  if (!form.PanelFilesDel->isVisible()) return;
  if (toUtf8(form.PanelFilesDel->caption()) != kDeleteArmedCaption) {
    form.PanelFilesDel->setCaption(toQString(std::string(kDeleteArmedCaption)));
    return;
  }
  form.PanelFilesDel->setCaption(toQString(Translate(state.LangList, "delete")));
  const std::string path = state.ExplorerPath;
  const std::string name(NamePart(path));
  // The row above the deleted entry stays selected (the last row when the
  // first went); the notice is drawn over the new rows.
  const auto listWithout = [&](std::string notice) {
    SelectFileRow(form, FindFileRow(state.FileList, path) - 1);
    ListFolder(form, state.ExplorerFolder, state.ExplorerPath,
               [&form, notice] { DrawNotice(form, form.ImageFiles, notice); });
  };
  if (PathSize(path) != -2 && form.files->moveToTrash(path)) {
    listWithout("Moved to the trash: " + name);
    return;
  }
  const DeleteResult result = DeleteEntry(path, *form.files);
  switch (result.Outcome) {
    case DeleteOutcome::Deleted:
      listWithout("Deleted for good (no trash on this drive): " + name);
      break;
    case DeleteOutcome::Failed:
      form.desktop.prompts->message(result.Message);
      break;
    case DeleteOutcome::Missing:
      break;
  }
}

void PanelFilesToBookmarksMouseDown(TForm1& form) {
  AddPathFav(form, form.state.ExplorerPath);
  form.PanelFilesBottom->hide();
}

void PanelMDMouseDown(TForm1& form) {
  const std::string path = form.state.ExplorerPath;
  if (SelectedIsFolder(form)) return;
  if (!form.DigestJob) form.DigestJob = new JobRunner(&form);
  // A file of gigabytes takes seconds: the window stays usable meanwhile and
  // the button says that it is at work. A second press starts afresh.
  form.PanelMD->setCaption(QStringLiteral("MD5 …"));
  FileSystem* files = form.files;
  form.DigestJob->start([&form, path, files](JobRunner::Control& control) -> JobRunner::Finish {
    const auto idle = [&form] { form.PanelMD->setCaption(QStringLiteral("MD5")); };
    // Only a file that is there: a folder or a vanished entry shows nothing.
    if (PathSize(path) < 0) return idle;
    const Md5Result digest = Md5OfFile(path, *files, control.stop());
    if (digest.Cancelled) return {};
    return [&form, path, digest, idle] {
      idle();
      form.desktop.prompts->message(Md5MessageText(path, digest));
    };
  });
}

void PanelNewFileMouseDown(TForm1& form) {
  const std::optional<std::string> name = form.desktop.prompts->askText(
      std::string(), std::string(kNewFilePrompt), NewTextFileDefaultName(NowMs() / 1000));
  if (!name) return;
  const CreateResult result = CreateTextFile(form.state.ExplorerFolder, *name);
  switch (result.Outcome) {
    case CreateOutcome::Created:
      ListRequested(form, *result.List);
      break;
    case CreateOutcome::Exists:
      DrawNotice(form, form.ImageFiles, result.Message);
      break;
    case CreateOutcome::Failed:
      form.desktop.prompts->message(result.Message + ": " + result.Path);
      break;
  }
}

void PanelNewFolderMouseDown(TForm1& form) {
  const std::optional<std::string> name = form.desktop.prompts->askText(
      std::string(), std::string(kNewFolderPrompt), std::string(kNewFolderDefault));
  if (!name) return;
  const CreateResult result = CreateFolder(form.state.ExplorerFolder, *name);
  if (result.Outcome == CreateOutcome::Created)
    ListRequested(form, *result.List);
  else
    DrawNotice(form, form.ImageFiles, result.Message);
}

void MoveSelectedFile(TForm1& form) {
  const std::string path = form.state.ExplorerPath;
  if (PathSize(path) < 0) return;
  const std::optional<std::string> destination = form.desktop.prompts->askText(
      std::string(NamePart(path)), std::string(), MoveDestinationProposal(path));
  if (!destination) return;
  const MoveResult result = MoveSelectedFile(path, *destination, *form.files);
  switch (result.Outcome) {
    case MoveOutcome::Moved:
      ListFolder(form, form.state.ExplorerFolder, std::string(),
                 [&form, notice = result.Notice] { DrawNotice(form, form.ImageFiles, notice); });
      break;
    case MoveOutcome::TargetFileExists:
      DrawNotice(form, form.ImageFiles, result.Notice);
      break;
    case MoveOutcome::Failed:
      form.desktop.prompts->message(result.Message);
      break;
    case MoveOutcome::NotAFile:
    case MoveOutcome::BadDestination:
    case MoveOutcome::TargetFolderExists:
      break;
  }
}
