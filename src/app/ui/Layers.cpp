#include "app/ui/Layers.h"

#include "app/ui/Form1.h"
#include "app/ui/WindowChrome.h"
#include "explorer/ui/FileListOps.h"
#include "store/ui/HistoryOps.h"
#include "view/ui/ViewOps.h"

void CloseViewers(TForm1& form) {
  if (form.PanelPopup->isVisible()) {
    form.PanelPopup->hide();
  } else if (form.MemoPopular->isVisible()) {
    form.MemoPopular->hide();
    form.MemoPopular->clear();
  } else if (form.MemoHistory->isVisible()) {
    HideHistory(form);
  } else if (form.PanelTextViewer->isVisible()) {
    form.MemoTextViewer->clear();
    if (form.MemoTextViewer->document()->isEmpty()) form.PanelTextViewer->hide();
  } else if (form.PanelImageViewer->isVisible()) {
    form.PanelImageViewer->hide();
    // Opening an image grew the window.
    ApplyWindowSize(form, static_cast<float>(form.state.settings.SizeMainWindow) / 100.0f);
    form.ImageViewer->image() = QImage();
    form.ImageViewer->update();
  } else if (form.PanelFilesBottom->isVisible()) {
    form.PanelFilesBottom->hide();
  } else if (ExplorerReading(form)) {
    // A folder read in the background (a network mount that does not
    // answer): dropped, the explorer as it was before.
    StopReading(form);
  } else if (form.PanelFiles->isVisible()) {
    form.PanelFiles->hide();
  } else if (form.PanelInfo->isVisible()) {
    form.PanelInfo->hide();
  } else if (form.PanelMessage->isVisible()) {
    form.PanelMessage->hide();
  } else {
    RunSearch(form, std::string());
  }
}
