/*
 * Keeps a text exactly as given beside the document that shows it, and puts off layout until the
 * box is visible. setRawText() stores the text, showEvent() or the call itself lays it out, and
 * rawText() answers from the stored copy until the document changes by other means.
 * onDocumentChange() notices such changes and drops the copy; settingRaw_ tells it to ignore the
 * box's own filling. While pieced_ is set, block ends are mere layout seams, which reading,
 * copying and pasting must all respect.
 */
#include "widgets/EditBox.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>

namespace {

// Texts up to this length are laid out whole, as any edit box would; longer
// ones in pieces of this length, so a keystroke lays out one piece.
constexpr qsizetype kPieceLength = 4096;

bool IsLineBreak(QChar c) {
  return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator ||
         c == QChar::LineSeparator;
}

bool HasLineBreak(const QString& text) {
  for (QChar c : text)
    if (IsLineBreak(c)) return true;
  return false;
}

}  // namespace

EditBox::EditBox(QWidget* parent) : QPlainTextEdit(parent) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(document(), &QTextDocument::contentsChange, this,
          [this](int position, int removed, int) { onDocumentChange(position, removed); });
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

void EditBox::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && !lineBreaksAllowed_) {
    event->accept();
    return;
  }
  // Alt with a letter or digit is a command of the window (Alt+T, Alt+1):
  // it types nothing. AltGr, which X11 reports without Alt, still types.
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  // Ignoring the event, unlike accepting it, lets it travel on to the parent widget.
  if (modifiers.testFlag(Qt::AltModifier) && !modifiers.testFlag(Qt::ControlModifier) &&
      !event->text().isEmpty() && event->text().at(0).isPrint()) {
    event->ignore();
    return;
  }
  // Comparing revisions tells keys that changed the document from those that only moved the cursor
  // or selected, which must not mark the box as edited.
  const int revision = document()->revision();
  QPlainTextEdit::keyPressEvent(event);
  if (document()->revision() != revision) editedByUser_ = true;
}

// The base method is not virtual: a call through a QPlainTextEdit pointer bypasses this one and
// leaves editedByUser_ as it was.
void EditBox::setPlainText(const QString& text) {
  QPlainTextEdit::setPlainText(text);
  editedByUser_ = false;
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

// --- Exact text, laid out when seen ---

void EditBox::onDocumentChange(int position, int removed) {
  // The count is kept up to date even during the box's own filling, so that the next change is
  // compared with the right length.
  const int before = documentChars_;
  documentChars_ = document()->characterCount();
  if (settingRaw_) return;
  // Edited, or filled by other means: the document is now the truth.
  rawPending_ = false;
  rawCurrent_ = false;
  // characterCount() includes the final block end, so a text of 10 characters counts 11, and
  // removing 10 from position 0 replaces it all. Only then are the seams gone; a smaller edit
  // leaves the box pieced.
  if (position == 0 && removed >= before - 1) pieced_ = false;
}

void EditBox::setRawText(const QString& text) {
  rawText_ = text;
  if (isVisible()) {
    layOutRawText();
    return;
  }
  // Emptying the document reports a change too; the flag keeps that from being taken for an edit.
  settingRaw_ = true;
  if (!document()->isEmpty()) clear();
  settingRaw_ = false;
  pieced_ = false;
  rawPending_ = true;
  rawCurrent_ = true;
}

void EditBox::layOutRawText() {
  settingRaw_ = true;
  // A text with line breaks of its own stays whole, since its breaks could not be told from the
  // seams when read back.
  pieced_ = rawText_.size() > kPieceLength && !lineBreaksAllowed_ && !HasLineBreak(rawText_);
  if (!pieced_) {
    setPlainText(rawText_);
  } else {
    QString pieces;
    pieces.reserve(rawText_.size() + rawText_.size() / kPieceLength + 1);
    qsizetype at = 0;
    // A text of 10000 characters becomes pieces of 4096, 4096 and 1808, with two separators
    // between them.
    while (at < rawText_.size()) {
      if (at > 0) pieces += QChar::ParagraphSeparator;
      qsizetype length = std::min(kPieceLength, rawText_.size() - at);
      // A piece never ends between the two halves of a surrogate pair.
      if (at + length < rawText_.size() && rawText_.at(at + length - 1).isHighSurrogate()) ++length;
      pieces += QStringView(rawText_).mid(at, length);
      at += length;
    }
    setPlainText(pieces);
  }
  settingRaw_ = false;
  rawPending_ = false;
  rawCurrent_ = true;
}

QString EditBox::rawText() const {
  if (rawPending_ || rawCurrent_) return rawText_;
  QString text;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    // Blocks are joined by a line feed, except in a pieced box, where they run together again.
    if (block != document()->begin() && !pieced_) text += QLatin1Char('\n');
    text += block.text();
  }
  text.replace(QChar::LineSeparator, u'\n');
  return text;
}

void EditBox::showEvent(QShowEvent* event) {
  // Layout comes before the base class handles the event, so the box appears with its text already
  // in place.
  if (rawPending_) layOutRawText();
  QPlainTextEdit::showEvent(event);
}

// --- Pasting ---

bool EditBox::canInsertFromMimeData(const QMimeData* source) const {
  return source != nullptr && source->hasText() && QPlainTextEdit::canInsertFromMimeData(source);
}

void EditBox::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr || !source->hasText()) return;
  QString text = source->text();
  // A pasted break would become one more block end, indistinguishable from a seam, so it is taken
  // out first.
  if (pieced_) text.removeIf(IsLineBreak);
  if (text.isEmpty()) return;
  QMimeData plain;
  plain.setText(text);
  QPlainTextEdit::insertFromMimeData(&plain);
  // Set here because pasting from the menu or dropping does not pass through keyPressEvent().
  editedByUser_ = true;
}

QMimeData* EditBox::createMimeDataFromSelection() const {
  if (!pieced_) return QPlainTextEdit::createMimeDataFromSelection();
  QString text = textCursor().selectedText();
  // selectedText() gives block ends as paragraph separators, which in a pieced box are the seams.
  text.remove(QChar::ParagraphSeparator);
  auto* mime = new QMimeData;
  mime->setText(text);
  return mime;
}
