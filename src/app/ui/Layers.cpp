/*
 * Maps each layer to its panel and keeps the open flag in the window's state in step with the
 * panel's visibility. CloseViewers takes the uppermost shown layer from that state and closes just
 * this one, with extra clearing where a layer holds content.
 */
#include "app/ui/Layers.h"

#include "app/ui/Form1.h"
#include "app/ui/WindowChrome.h"
#include "explorer/ui/FileListOps.h"
#include "store/ui/HistoryOps.h"
#include "view/ui/ViewOps.h"

QWidget* LayerPanel(const TForm1& form, Layer layer) {
  switch (layer) {
    case Layer::Popup:
      return form.PanelPopup;
    case Layer::PopularTags:
      return form.MemoPopular;
    case Layer::History:
      return form.MemoHistory;
    case Layer::TextViewer:
      return form.PanelTextViewer;
    case Layer::ImageViewer:
      return form.PanelImageViewer;
    case Layer::FilePanel:
      return form.PanelFilesBottom;
    case Layer::Explorer:
      return form.PanelFiles;
    case Layer::EditPanel:
      return form.PanelInfo;
    case Layer::HelpPanel:
      return form.PanelMessage;
  }
  return nullptr;
}

void ShowLayer(TForm1& form, Layer layer, bool open) {
  form.state.Layers.set(layer, open);
  // The panel is used without a null check, so a new Layer value needs its own case in LayerPanel.
  LayerPanel(form, layer)->setVisible(open);
}

bool LayerShown(const TForm1& form, Layer layer) { return form.state.Layers.shown(layer); }

void CloseViewers(TForm1& form) {
  const std::optional<Layer> uppermost = form.state.Layers.uppermost();
  if (!uppermost) {
    RunSearch(form, std::string());
    return;
  }
  switch (*uppermost) {
    case Layer::PopularTags:
      ShowLayer(form, Layer::PopularTags, false);
      form.MemoPopular->clear();
      return;
    case Layer::History:
      HideHistory(form);
      return;
    case Layer::TextViewer:
      form.MemoTextViewer->clear();
      // The layer is closed only once the document is really empty.
      if (form.MemoTextViewer->document()->isEmpty()) ShowLayer(form, Layer::TextViewer, false);
      return;
    case Layer::ImageViewer:
      // Must come before ApplyWindowSize, which calls ShowImage again while this layer is shown.
      ShowLayer(form, Layer::ImageViewer, false);
      // Opening an image grew the window.
      ApplyWindowSize(form, static_cast<float>(form.state.settings.SizeMainWindow) / 100.0f);
      // Comes after the resize, because restyling there gives the viewer a blank picture; this
      // drops it.
      form.ImageViewer->image() = QImage();
      form.ImageViewer->update();
      return;
    case Layer::Explorer:
      // A folder read in the background (a network mount that does not
      // answer): dropped, the explorer as it was before.
      if (ExplorerReading(form)) {
        StopReading(form);
        return;
      }
      break;
    default:
      break;
  }
  ShowLayer(form, *uppermost, false);
}
