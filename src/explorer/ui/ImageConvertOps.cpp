#include "explorer/ui/ImageConvertOps.h"

#include <functional>

#include "app/JobRunner.h"
#include "app/ui/Form1.h"
#include "app/ui/Layers.h"
#include "explorer/FileRecord.h"
#include "explorer/ImageConvert.h"
#include "explorer/ui/FileListOps.h"
#include "images/ImageSave.h"
#include "settings/Translation.h"
#include "view/ui/ViewOps.h"
#include "viewers/ImageViewer.h"

namespace {

constexpr std::string_view kRangeError = "Error!";

bool ExplorerShowsImage(const TForm1& form) {
  const std::string& path = form.state.ExplorerPath;
  return LayerShown(form, Layer::Explorer) && IsImagePath(path, SelectedIsFolder(form));
}

std::optional<std::string> AskForCopy(TForm1& form, const char* explanationKey, std::string_view value) {
  const AppState& state = form.state;
  return form.desktop.prompts->askText(state.ExplorerPath, Translate(state.LangList, explanationKey),
                                       std::string(value));
}

// The folder of `path` as ExplorerFolder writes it.
std::string ExplorerFolderOf(const std::string& path) {
  return std::string(WithoutTrailingSlash(FolderPart(path)));
}

// Back on the window's thread with the copy written, or not.
void CopyDone(TForm1& form, const std::string& source, const ImageSaveResult& result) {
  AppState& state = form.state;
  const std::string folder = ExplorerFolderOf(source);
  // The user may have gone elsewhere meanwhile: the new file is listed when
  // the explorer still shows the source's folder, the selection kept.
  const bool shown = LayerShown(form, Layer::Explorer) && state.ExplorerFolder == folder;
  if (result.ok) {
    if (shown) ListFolder(form, folder, state.ExplorerPath);
    return;
  }
  if (shown) DrawFileList(form);  // without the notice of the copy at work
  form.desktop.prompts->message(result.error);
}

void WriteCopy(TForm1& form, const std::string& source, std::string_view suffix,
               std::function<ImageSaveResult()> save) {
  DrawNotice(form, form.ImageFiles,
             " Writing " + std::string(NamePart(ScaledCopyPath(source, suffix))) + " …");
  // One job per copy: copies asked for one after the other are written side
  // by side, none waits for another.
  JobRunner::runAlone(&form, QStringLiteral("ImageCopy"),
                      [&form, source, save = std::move(save)](JobRunner::Control&) -> JobRunner::Finish {
                        const ImageSaveResult result = save();
                        return [&form, source, result] { CopyDone(form, source, result); };
                      });
}

}  // namespace

void PanelImgResizeMouseDown(TForm1& form) {
  if (!ExplorerShowsImage(form)) return;
  const std::string source = form.state.ExplorerPath;
  const std::optional<std::string> answer = AskForCopy(form, "jpg-explanation", kJpegPromptValue);
  if (!answer) return;
  const ConvertRequest request = ParseJpegPrompt(*answer);
  switch (request.outcome) {
    case ConvertRequest::Outcome::Convert:
      WriteCopy(form, source, kJpegCopySuffix,
                [source, request] { return SaveJpeg(source, request.percent, request.quality); });
      break;
    case ConvertRequest::Outcome::OutOfRange:
      DrawNotice(form, form.ImageFiles, std::string(kRangeError));
      break;
    case ConvertRequest::Outcome::Malformed:
      break;
  }
  ShowLayer(form, Layer::FilePanel, false);
}

void ConvertToPng(TForm1& form) {
  if (!ExplorerShowsImage(form)) return;
  const std::string source = form.state.ExplorerPath;
  const std::optional<std::string> answer = AskForCopy(form, "png-explanation", kPngPromptValue);
  if (!answer) return;
  const ConvertRequest request = ParsePngPrompt(*answer);
  switch (request.outcome) {
    case ConvertRequest::Outcome::Convert:
      WriteCopy(form, source, kPngCopySuffix, [source, request] { return SavePng(source, request.percent); });
      break;
    case ConvertRequest::Outcome::OutOfRange:
      DrawNotice(form, form.ImageFiles, std::string(kRangeError));
      break;
    case ConvertRequest::Outcome::Malformed:
      break;
  }
}
