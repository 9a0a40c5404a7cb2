#include "explorer/ui/FileInfoPanel.h"

#include <QFontMetrics>
#include <algorithm>

#include "app/JobRunner.h"
#include "app/ui/Form1.h"
#include "app/ui/Layers.h"
#include "explorer/ExplorerNav.h"
#include "explorer/FileInfo.h"
#include "explorer/FilePanel.h"
#include "explorer/FileTime.h"
#include "explorer/FileTypes.h"
#include "platform/qt/QtText.h"
#include "settings/Metrics.h"
#include "settings/Translation.h"
#include "view/ui/ListPainter.h"

namespace {

void SetHeight(QWidget* widget, int height) { DockLayout::setExtent(widget, height, Qt::Vertical); }

Panel* ButtonPanel(TForm1& form, PanelButton button) {
  switch (button) {
    case PanelButton::ImgResize:
      return form.PanelImgResize;
    case PanelButton::ToBookmarks:
      return form.PanelFilesToBookmarks;
    case PanelButton::Del:
      return form.PanelFilesDel;
    case PanelButton::MD:
      return form.PanelMD;
  }
  return nullptr;
}

// Shows exactly `buttons`, packed against the right edge in the order
// given, left to right.
void ShowButtons(TForm1& form, const std::vector<PanelButton>& buttons) {
  for (PanelButton button :
       {PanelButton::ImgResize, PanelButton::ToBookmarks, PanelButton::Del, PanelButton::MD})
    ButtonPanel(form, button)->setVisible(std::find(buttons.begin(), buttons.end(), button) != buttons.end());
  // Right-docked panels fill from the right edge in docking order.
  std::vector<QWidget*> fromRight;
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) fromRight.push_back(ButtonPanel(form, *it));
  form.PanelFilesAction->reorderDocked(fromRight);
  form.PanelFilesAction->relayout();
}

JobRunner& FolderScanOf(TForm1& form) {
  if (!form.FolderScan) {
    form.FolderScan = new JobRunner(&form);
    form.FolderScan->setObjectName(QStringLiteral("FolderScan"));
    form.FolderScan->cancelWhenHidden(form.PanelFilesBottom);
  }
  return *form.FolderScan;
}

void PlacePanel(TForm1& form) {
  const int h = QFontMetrics(form.font()).height();
  const int pathHeight = RoundHalfEven(h * 1.9);
  const int renameHeight = RoundHalfEven(h * 2.4);
  const int actionHeight = RoundHalfEven(h * 1.9);
  SetHeight(form.PanelFilePath, pathHeight);
  SetHeight(form.MemoRenameFile, renameHeight);
  SetHeight(form.PanelFilesAction, actionHeight);
  const int height = pathHeight + renameHeight + actionHeight;
  const int width = std::max(form.ImageFiles->width() - form.PanelTop->height(), 0);
  form.PanelFilesBottom->setGeometry(0, form.PanelFiles->height() - height, width, height);
  form.PanelFilesBottom->relayout();
}

void FocusRenameBox(TForm1& form, const std::string& ext) {
  EditBox* box = form.MemoRenameFile;
  if (!box->hasFocus()) box->setFocus();
  const QString text = box->rawText();
  QTextCursor cursor = box->textCursor();
  cursor.setPosition(ext.empty() ? static_cast<int>(text.size()) : RenameCaretPosition(toUtf8(text)));
  box->setTextCursor(cursor);
}

// Whatever the panel shows comes from `path` while it is still the entry
// the panel is open for.
bool StillShown(const TForm1& form, const std::string& path) {
  return LayerShown(form, Layer::FilePanel) && form.state.ExplorerPath == path;
}

void ShowCounting(TForm1& form) {
  ShowButtons(form, {});
  form.PanelFilesAction->setCaption(toQString(std::string(kCountingCaption)));
}

void ShowFile(TForm1& form, const std::string& path, const TFileInfo& info) {
  ShowButtons(form, FileButtons(path));
  form.PanelFilesAction->setCaption(toQString(FileActionCaption(info)));
}

// What the row says shows at once; the disk, which may lie on a network
// mount gone away, is asked in the background: a file's size and dates
// afresh, a folder's tree counted. An entry that vanished keeps what the
// panel showed before.
void FillPanel(TForm1& form, const std::string& path) {
  const AppState& state = form.state;
  const int row = FindFileRow(state.FileList, path);
  if (row < 0) {
    // No row (the folder of an empty listing): no button until the disk
    // has said what it is, so that no delete stands for a tree not counted.
    ShowButtons(form, {});
  } else if (const FileFields fields = SplitFileLine(state.FileList[static_cast<size_t>(row)]);
             IsFolderSize(fields.Size)) {
    ShowCounting(form);
  } else {
    ShowFile(form, path, FileInfoOf(ReadFileNumber(fields.Size), ReadFileNumber(fields.Time), NowMs()));
  }
  FolderScanOf(form).start([&form, path](JobRunner::Control& control) -> JobRunner::Finish {
    const std::int64_t size = PathSize(path);
    if (size >= 0) {
      const TFileInfo info = GetFileInfo(path, NowMs());
      return [&form, path, info] {
        if (StillShown(form, path)) ShowFile(form, path, info);
      };
    }
    if (size != -1) return {};
    control.progress([&form, path] {
      if (StillShown(form, path)) ShowCounting(form);
    });
    const FolderTotals totals = ScanFolder(path, control.stop());
    if (totals.Cancelled) return {};
    return [&form, path, totals] {
      if (!StillShown(form, path)) return;
      form.PanelFilesAction->setCaption(toQString(FolderActionCaption(totals)));
      ShowButtons(form, FolderButtons(totals));
    };
  });
}

}  // namespace

void ShowFileInfo(TForm1& form) {
  AppState& state = form.state;
  const std::string path = state.ExplorerPath;
  const std::string ext = ExtensionOf(path);

  PlacePanel(form);
  QFont font = form.MemoRenameFile->font();
  if (form.font().pixelSize() > 0) font.setPixelSize(form.font().pixelSize());
  form.MemoRenameFile->setFont(font);
  form.MemoRenameFile->setColors(ToQColor(state.settings.ColorWhite), Qt::black);
  form.PanelFilesDel->setCaption(toQString(Translate(state.LangList, "delete")));
  // Whatever is still counting belongs to an earlier opening.
  if (form.FolderScan) form.FolderScan->cancel();
  ShowLayer(form, Layer::FilePanel, true);
  form.PanelFilesBottom->raise();
  FocusRenameBox(form, ext);
  FillPanel(form, path);
}
