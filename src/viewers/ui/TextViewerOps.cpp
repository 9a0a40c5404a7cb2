/*
 * Opens the explorer's selected entry in the fitting viewer, or closes the viewer that is shown.
 * Text is read on a worker through LoadForViewer, and the function it returns fills the box and
 * top bar on the window's thread.
 */
#include "viewers/ui/TextViewerOps.h"

#include "app/ui/Form1.h"
#include "app/ui/Layers.h"
#include "explorer/ui/FileListOps.h"
#include "platform/qt/QtText.h"
#include "viewers/TextViewer.h"
#include "viewers/ui/ImageViewerOps.h"
#include "viewers/ui/ViewerLoad.h"

void OpenSelectedInViewer(TForm1& form) {
  // A copy, so the path stays the same whatever happens to the selection while a viewer opens.
  const std::string path = form.state.ExplorerPath;
  switch (OpenInViewerChoice(form.state.Layers, path, SelectedIsFolder(form))) {
    case ViewerChoice::CloseViewers:
      CloseViewers(form);
      break;
    case ViewerChoice::OpenImage:
      OpenImageViewer(form, path);
      break;
    case ViewerChoice::OpenText:
      OpenTextViewer(form, path);
      break;
    case ViewerChoice::Nothing:
      break;
  }
}

void OpenTextViewer(TForm1& form, const std::string& path) {
  ShowLayer(form, Layer::TextViewer, true);
  form.PanelTextViewer->raise();
  // Clearing first keeps the previous file's text from standing under the new path while loading.
  form.MemoTextViewer->clear();
  form.PanelTextViewerTop->setCaption(toQString(path + "    /    Loading"));
  LoadForViewer(form, [&form, path](std::stop_token) -> std::function<void()> {
    auto text = std::make_shared<const ViewerText>(LoadTextForViewer(path));
    return [&form, path, text] {
      form.MemoTextViewer->setPlainText(toQString(text->text));
      form.PanelTextViewerTop->setCaption(toQString(TextViewerCaption(path, *text)));
    };
  });
}

void PanelTextCloseMouseDown(TForm1& form) { CloseViewers(form); }
