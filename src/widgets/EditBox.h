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
  // The text exactly as the box holds it. Unlike toPlainText(), a no-break
  // space stays one; a paragraph or line separator (from typing or pasting)
  // reads as a line feed, which is how the box shows it.
  QString rawText() const;

 Q_SIGNALS:
  void keyUp(int key, Qt::KeyboardModifiers modifiers);
  void mouseEntered();
  void clicked();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool lineBreaksAllowed_ = true;
};
