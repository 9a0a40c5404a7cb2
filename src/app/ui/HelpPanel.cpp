/*
 * Toggles the help panel through ShowLayer, so the recorded state and the screen agree, and opens
 * the product page.
 */
#include "app/ui/HelpPanel.h"

#include "app/HelpText.h"
#include "app/ui/Form1.h"
#include "app/ui/Layers.h"
#include "platform/qt/QtText.h"

void PanelAboutMouseDown(TForm1& form) {
  if (LayerShown(form, Layer::HelpPanel)) {
    ShowLayer(form, Layer::HelpPanel, false);
    return;
  }
  ShowLayer(form, Layer::HelpPanel, true);
  // Coordinates are relative to PanelMain, which starts below the title bar: a 428 high window
  // gives 398.
  form.PanelMessage->setGeometry(0, 0, form.width(), form.height() - form.PanelTop->height());
  form.MemoMessage->setPlainText(toQString(HelpText()));
  form.MemoMessage->moveCursor(QTextCursor::Start);
  form.MemoMessage->ensureCursorVisible();
}

void PanelSiteMouseDown(TForm1& form) {
  form.desktop.opener->openUrl(std::string(kProductPage));
  ShowLayer(form, Layer::HelpPanel, false);
}
