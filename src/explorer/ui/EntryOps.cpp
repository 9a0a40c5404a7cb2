/*
 * Runs each change to an entry in two halves. A handler copies paths and names out of the window's
 * state, then gives ChangeOnDisk a `change` to run in a job and a `show` that takes the result
 * back to the window. A change that went through ends in ListFolder, which reads the folder again;
 * a notice belonging to it is drawn only after that listing. The MD5 digest goes through
 * form.DigestJob instead, one runner kept for all presses, so a new press replaces the hashing
 * under way.
 */
#include "explorer/ui/EntryOps.h"

#include <functional>
#include <memory>

#include "app/JobRunner.h"
#include "app/ui/Form1.h"
#include "app/ui/Layers.h"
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

// Changes to the disk run off the window's thread, as every look at it
// does: a folder on a network mount gone away, or a large tree to delete,
// never holds the window up. A job each, so that none drops another; what
// it did shows when it is done.
template <typename Result>
void ChangeOnDisk(TForm1& form, std::function<Result()> change,
                  std::function<void(TForm1&, const Result&)> show) {
  // Both callables outlive the handler that made them, so callers capture strings by value and
  // leave the state alone inside `change`. The job's control goes unused: a change is not told to
  // stop halfway.
  JobRunner::runAlone(&form, QStringLiteral("FileChange"),
                      [&form, change = std::move(change), show = std::move(show)](JobRunner::Control&) {
                        // Shared, so that copying the Finish copies a pointer and not the Result.
                        auto result = std::make_shared<const Result>(change());
                        return JobRunner::Finish([&form, show, result] { show(form, *result); });
                      });
}

// The folder read again without the deleted entry, the notice over its
// rows. The row above the entry stays selected (the last row when the first
// went), while the entry's folder is still shown.
void ListWithout(TForm1& form, const std::string& path, std::string notice) {
  // The row is looked up by path now, not remembered from the press, because the list may have
  // been read again or sorted while the disk was busy.
  AppState& state = form.state;
  const int row = FindFileRow(state.FileList, path);
  // An entry in row 5 hands the selection to row 4. This has to come before ListFolder, since
  // SelectFileRow sets the ExplorerFolder and ExplorerPath passed there. When the path is no
  // longer listed, the present selection stays and its folder is read again.
  if (row >= 0) SelectFileRow(form, row - 1);
  ListFolder(form, state.ExplorerFolder, state.ExplorerPath,
             [&form, notice = std::move(notice)] { DrawNotice(form, form.ImageFiles, notice); });
}

// Result has a meaning only while Trashed is false; after a move to the trash it keeps its
// defaults.
struct Deletion {
  bool Trashed = false;
  DeleteResult Result;
};

}  // namespace

void RenameSelected(TForm1& form) {
  const AppState& state = form.state;
  FileSystem* files = form.files;
  ChangeOnDisk<RenameResult>(
      form,
      [path = state.ExplorerPath, folder = state.SelectedDir, name = RenameBoxText(form), files] {
        // The overload that takes strings and a FileSystem, chosen by its four arguments; it does
        // the work on the disk.
        return RenameSelected(path, folder, name, *files);
      },
      [](TForm1& shown, const RenameResult& result) {
        // A text that is no name gets a fixed notice; the other failures share one translated
        // text. The list is not read again in either case.
        if (!result.ok()) {
          DrawNotice(shown, shown.ImageFiles,
                     result.Failure == RenameFailure::NotAName
                         ? std::string(kNotANameNotice)
                         : Translate(shown.state.LangList, kRenameErrorKey));
          return;
        }
        // List is optional: a success without one leaves the rows as they are.
        if (result.List) ListRequested(shown, *result.List);
      });
}

void MemoRenameFileKeyUp(TForm1& form) {
  const AppState& state = form.state;
  const bool changed = RenameIsChanged(state.ExplorerPath, state.SelectedDir, RenameBoxText(form));
  form.MemoRenameFile->setColors(ToQColor(changed ? state.settings.ColorLavender : state.settings.ColorWhite),
                                 Qt::black);
  QFont font = form.MemoRenameFile->font();
  // QFont::pixelSize() is -1 for a font set in points, and setPixelSize() takes only sizes above
  // zero.
  if (form.font().pixelSize() > 0) font.setPixelSize(form.font().pixelSize());
  form.MemoRenameFile->setFont(font);
}

void PanelFilesDelMouseDown(TForm1& form) {
  AppState& state = form.state;
  if (!form.PanelFilesDel->isVisible()) return;
  // The caption itself is the armed state; there is no flag beside it. Whatever sets the caption
  // back to "delete", as ShowFileInfo does, also disarms the button.
  if (toUtf8(form.PanelFilesDel->caption()) != kDeleteArmedCaption) {
    form.PanelFilesDel->setCaption(toQString(std::string(kDeleteArmedCaption)));
    return;
  }
  // Disarmed before the job starts, so that a further press while the disk is busy only arms again
  // and does not start a second deletion.
  form.PanelFilesDel->setCaption(toQString(Translate(state.LangList, "delete")));
  const std::string path = state.ExplorerPath;
  FileSystem* files = form.files;
  ChangeOnDisk<Deletion>(
      form,
      [path, files] {
        Deletion deletion;
        // At -2 the trash is not tried and DeleteEntry finds the outcome. A folder has size -1 and
        // so does go to the trash.
        deletion.Trashed = PathSize(path) != -2 && files->moveToTrash(path);
        if (!deletion.Trashed) deletion.Result = DeleteEntry(path, *files);
        return deletion;
      },
      [path](TForm1& shown, const Deletion& deletion) {
        const std::string name(NamePart(path));
        if (deletion.Trashed) {
          ListWithout(shown, path, "Moved to the trash: " + name);
          return;
        }
        switch (deletion.Result.Outcome) {
          case DeleteOutcome::Deleted:
            ListWithout(shown, path, "Deleted for good (no trash on this drive): " + name);
            break;
          case DeleteOutcome::Failed:
            shown.desktop.prompts->message(deletion.Result.Message);
            break;
          case DeleteOutcome::Missing:
            break;
        }
      });
}

void PanelFilesToBookmarksMouseDown(TForm1& form) {
  AddPathFav(form, form.state.ExplorerPath);
  ShowLayer(form, Layer::FilePanel, false);
}

void PanelMDMouseDown(TForm1& form) {
  const std::string path = form.state.ExplorerPath;
  if (SelectedIsFolder(form)) return;
  // Made at the first press and owned by the form as its QObject parent.
  if (!form.DigestJob) form.DigestJob = new JobRunner(&form);
  // A file of gigabytes takes seconds: the window stays usable meanwhile and
  // the button says that it is at work. A second press starts afresh.
  form.PanelMD->setCaption(QStringLiteral("MD5 …"));
  FileSystem* files = form.files;
  form.DigestJob->start([&form, path, files](JobRunner::Control& control) -> JobRunner::Finish {
    // Runs on the window's thread only, returned as the Finish or called from one; the worker
    // itself must not call it, as it sets a caption.
    const auto idle = [&form] { form.PanelMD->setCaption(QStringLiteral("MD5")); };
    // Only a file that is there: a folder or a vanished entry shows nothing.
    if (PathSize(path) < 0) return idle;
    const Md5Result digest = Md5OfFile(path, *files, control.stop());
    // An empty Finish leaves the caption alone: when a newer press has replaced this job, "MD5 …"
    // now belongs to that one.
    if (digest.Cancelled) return {};
    return [&form, path, digest, idle] {
      idle();
      form.desktop.prompts->message(Md5MessageText(path, digest));
    };
  });
}

void PanelNewFileMouseDown(TForm1& form) {
  // The default name is built from seconds: 1700000000999 ms becomes 1700000000.
  const std::optional<std::string> name = form.desktop.prompts->askText(
      std::string(), std::string(kNewFilePrompt), NewTextFileDefaultName(NowMs() / 1000));
  if (!name) return;
  ChangeOnDisk<CreateResult>(
      form, [folder = form.state.ExplorerFolder, name = *name] { return CreateTextFile(folder, name); },
      [](TForm1& shown, const CreateResult& result) {
        switch (result.Outcome) {
          case CreateOutcome::Created:
            // List is read without a check, so CreateTextFile must fill it whenever it reports
            // Created.
            ListRequested(shown, *result.List);
            break;
          case CreateOutcome::Exists:
          case CreateOutcome::NotAName:
            DrawNotice(shown, shown.ImageFiles, result.Message);
            break;
          case CreateOutcome::Failed:
            shown.desktop.prompts->message(result.Message + ": " + result.Path);
            break;
        }
      });
}

void PanelNewFolderMouseDown(TForm1& form) {
  const std::optional<std::string> name = form.desktop.prompts->askText(
      std::string(), std::string(kNewFolderPrompt), std::string(kNewFolderDefault));
  if (!name) return;
  ChangeOnDisk<CreateResult>(
      form, [folder = form.state.ExplorerFolder, name = *name] { return CreateFolder(folder, name); },
      [](TForm1& shown, const CreateResult& result) {
        // Unlike a new text file, a folder that could not be made is reported as a notice too, not
        // in a message box. Created must come with a List here as well.
        if (result.Outcome == CreateOutcome::Created)
          ListRequested(shown, *result.List);
        else
          DrawNotice(shown, shown.ImageFiles, result.Message);
      });
}

void MoveSelectedFile(TForm1& form) {
  const std::string path = form.state.ExplorerPath;
  // A folder is never offered; whether the file is still there is looked
  // at with the move.
  if (SelectedIsFolder(form)) return;
  const std::optional<std::string> destination = form.desktop.prompts->askText(
      std::string(NamePart(path)), std::string(), MoveDestinationProposal(path));
  if (!destination) return;
  FileSystem* files = form.files;
  ChangeOnDisk<MoveResult>(
      form, [path, destination = *destination, files] { return MoveSelectedFile(path, destination, *files); },
      [](TForm1& shown, const MoveResult& result) {
        switch (result.Outcome) {
          case MoveOutcome::Moved:
            // The folder is taken from the state when the move is done, so the one shown by then
            // is read, even if the user has gone elsewhere since. The notice waits for the
            // listing, which redraws the rows.
            ListFolder(shown, shown.state.ExplorerFolder, std::string(),
                       [&shown, notice = result.Notice] { DrawNotice(shown, shown.ImageFiles, notice); });
            break;
          case MoveOutcome::TargetFileExists:
            DrawNotice(shown, shown.ImageFiles, result.Notice);
            break;
          case MoveOutcome::Failed:
            shown.desktop.prompts->message(result.Message);
            break;
          // These three end without a word and leave the list as it is.
          case MoveOutcome::NotAFile:
          case MoveOutcome::BadDestination:
          case MoveOutcome::TargetFolderExists:
            break;
        }
      });
}
