#include "explorer/ui/FileInfoPanel.h"

#include <QFontMetrics>
#include <algorithm>

#include "app/ui/Form1.h"
#include "explorer/FileInfo.h"
#include "explorer/FilePanel.h"
#include "explorer/FileTime.h"
#include "explorer/FileTypes.h"
#include "explorer/ui/BackgroundJob.h"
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

BackgroundJob& FolderScanOf(TForm1& form) {
  if (!form.FolderScan) {
    form.FolderScan = new BackgroundJob(&form);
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

void ShowFolderInfo(TForm1& form) {
  ShowButtons(form, {});
  form.PanelFilesAction->setCaption(toQString(std::string(kCountingCaption)));
  const std::string folder = form.state.ExplorerPath;
  FolderScanOf(form).start([&form, folder](std::stop_token stop) -> BackgroundJob::Finish {
    const FolderTotals totals = ScanFolder(folder, stop);
    if (totals.Cancelled) return {};
    return [&form, folder, totals] {
      if (!form.PanelFilesBottom->isVisible() || form.state.ExplorerPath != folder) return;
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
  form.PanelFilesBottom->show();
  form.PanelFilesBottom->raise();
  FocusRenameBox(form, ext);

  const std::int64_t size = PathSize(path);
  if (size == -1) {
    ShowFolderInfo(form);
  } else if (size >= 0) {
    ShowButtons(form, FileButtons(path));
    form.PanelFilesAction->setCaption(toQString(FileActionCaption(GetFileInfo(path, NowMs()))));
  }
}
