#pragma once
// A borderless multi-line edit box. With line breaks off, Enter inserts
// nothing (the window's key handler still sees it); Alt with a printable key
// never types.

#include <QPlainTextEdit>

class EditBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit EditBox(QWidget* parent = nullptr);

  void setLineBreaksAllowed(bool allowed) { lineBreaksAllowed_ = allowed; }
  bool lineBreaksAllowed() const { return lineBreaksAllowed_; }
  void setCentered(bool centered);
  void setColors(const QColor& text, const QColor& background);
  // Text of a stored line (a bookmark's path or tag), kept as given and laid
  // out only when the box shows: the selection of a hidden box changes at
  // every keystroke in the search box, and a layout costs more than the
  // search. A long text is laid out in pieces of a few thousand characters,
  // because Qt lays out a paragraph whole and a megabyte of it takes seconds
  // on every keystroke and resize. Until the box is shown its document
  // stays empty, so read the box with rawText(). In a box without line
  // breaks the pieces read back as one line; a line break pasted into such
  // a piece is dropped.
  void setRawText(const QString& text);
  // The exact text of the box: what setRawText() was given while it is
  // unedited, else what the user made of it, no-break spaces kept (which
  // toPlainText() turns into plain spaces). A paragraph or line separator
  // (from typing or pasting) reads as a line feed, which is how the box
  // shows it, so a pasted line break is never taken for part of a line.
  QString rawText() const;
  // The program's own text (the search box's placeholder, a stored field):
  // the box counts as edited by the user only once they type or paste.
  void setPlainText(const QString& text);
  bool editedByUser() const { return editedByUser_; }

 Q_SIGNALS:
  void keyUp(int key, Qt::KeyboardModifiers modifiers);
  void mouseEntered();
  void clicked();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;

  // Pasting and dropping: only text goes in. An empty clipboard hands Qt
  // 6.4 data without any format, which its own insertion does not survive.
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  // Copying from a text shown in pieces gives it without the piece breaks.
  QMimeData* createMimeDataFromSelection() const override;

 private:
  void layOutRawText();
  void onDocumentChange(int position, int removed);

  bool lineBreaksAllowed_ = true;
  bool editedByUser_ = false;
  QString rawText_;
  bool rawPending_ = false;  // set but not yet laid out
  bool rawCurrent_ = false;  // the document still holds rawText_ unedited
  bool pieced_ = false;      // the document holds rawText_ in pieces
  bool settingRaw_ = false;  // the box itself is filling its document
  int documentChars_ = 1;    // characterCount() after the last change
};
