#pragma once
// A panel of the window: a plain area with an optional background and
// caption that docks its children (DockLayout). Panels that act as buttons
// report mouse down with the button and the position; with hover enabled the
// caption turns bold in the hover colour while the pointer is over it.

#include <QColor>
#include <QString>
#include <QWidget>

#include "widgets/DockLayout.h"

class Panel : public QWidget {
  Q_OBJECT

 public:
  explicit Panel(QWidget* parent = nullptr);

  void dock(QWidget* child, Dock dock) { layout_.add(child, dock); }
  void relayout() { layout_.apply(); }
  void reorderDocked(const std::vector<QWidget*>& sequence) { layout_.reorder(sequence); }

  QString caption() const { return caption_; }
  void setCaption(const QString& caption);
  Qt::Alignment alignment() const { return alignment_; }
  void setAlignment(Qt::Alignment alignment);

  // An invalid colour shows the parent's background.
  void setBackground(const QColor& color);
  QColor background() const { return background_; }
  // The caption's colour; children that set none inherit it.
  void setTextColor(const QColor& color);
  QColor textColor() const;

  void setHoverEnabled(bool enabled) { hoverEnabled_ = enabled; }
  void setHoverColor(const QColor& color) { hoverColor_ = color; }
  bool isHovered() const { return hovered_; }

 Q_SIGNALS:
  void mouseDown(Qt::MouseButton button, QPoint pos);
  void mouseMove(QPoint pos);
  void mouseUp(Qt::MouseButton button, QPoint pos);
  void entered();
  void left();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  DockLayout layout_;
  QString caption_;
  Qt::Alignment alignment_ = Qt::AlignCenter;
  QColor background_;
  QColor hoverColor_;
  bool hoverEnabled_ = false;
  bool hovered_ = false;
};
