#include "app/ui/HelpPanel.h"

#include "app/HelpText.h"
#include "app/ui/Form1.h"
#include "platform/qt/QtText.h"

void PanelAboutMouseDown(TForm1& form) {
  if (form.PanelMessage->isVisible()) {
    form.PanelMessage->hide();
    return;
  }
  form.PanelMessage->show();
  form.PanelMessage->setGeometry(0, 0, form.width(), form.height() - form.PanelTop->height());
  form.MemoMessage->setPlainText(toQString(HelpText()));
  form.MemoMessage->moveCursor(QTextCursor::Start);
  form.MemoMessage->ensureCursorVisible();
}

void PanelSiteMouseDown(TForm1& form) {
  form.desktop.opener->openUrl(std::string(kProductPage));
  form.PanelMessage->hide();
}
