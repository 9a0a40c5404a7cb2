#include "widgets/EditBox.h"

#include <QKeyEvent>
#include <QTextDocument>
#include <QTextOption>

EditBox::EditBox(QWidget* parent) : QPlainTextEdit(parent) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void EditBox::setCentered(bool centered) {
  QTextOption option = document()->defaultTextOption();
  option.setAlignment(centered ? Qt::AlignHCenter : Qt::AlignLeft);
  document()->setDefaultTextOption(option);
}

void EditBox::setColors(const QColor& text, const QColor& background) {
  QPalette p = palette();
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Base, background);
  p.setColor(QPalette::Window, background);
  setPalette(p);
}

QString EditBox::rawText() const {
  // What toPlainText() does, except turning a no-break space into a space.
  QString text = document()->toRawText();
  for (QChar& c : text) {
    switch (c.unicode()) {
      case QChar::ParagraphSeparator:
      case QChar::LineSeparator:
      case 0xFDD0:  // beginning of a frame
      case 0xFDD1:  // end of a frame
        c = u'\n';
        break;
      default:
        break;
    }
  }
  return text;
}

void EditBox::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && !lineBreaksAllowed_) {
    event->accept();
    return;
  }
  // Alt with a letter or digit is a command of the window (Alt+T, Alt+1):
  // it types nothing. AltGr, which X11 reports without Alt, still types.
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  if (modifiers.testFlag(Qt::AltModifier) && !modifiers.testFlag(Qt::ControlModifier) &&
      !event->text().isEmpty() && event->text().at(0).isPrint()) {
    event->ignore();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void EditBox::keyReleaseEvent(QKeyEvent* event) {
  QPlainTextEdit::keyReleaseEvent(event);
  Q_EMIT keyUp(event->key(), event->modifiers());
}

void EditBox::enterEvent(QEnterEvent* event) {
  QPlainTextEdit::enterEvent(event);
  Q_EMIT mouseEntered();
}

void EditBox::mouseReleaseEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseReleaseEvent(event);
  Q_EMIT clicked();
}
