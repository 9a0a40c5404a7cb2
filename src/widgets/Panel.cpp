/*
 * Keeps a panel's caption, colours and hover state, paints the caption from them, and turns
 * pointer events into signals. The setters here store a value or change the palette and then ask
 * for a repaint; paintEvent reads that state back, so a change shows at the next paint and not
 * within the call.
 */
#include "widgets/Panel.h"

#include <QMouseEvent>
#include <QPainter>

Panel::Panel(QWidget* parent) : QWidget(parent), layout_(this) {
  // Opaque in its parent's colour unless given one of its own.
  setAutoFillBackground(true);
}

void Panel::setCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  update();
}

void Panel::setAlignment(Qt::Alignment alignment) {
  alignment_ = alignment;
  update();
}

void Panel::setBackground(const QColor& color) {
  background_ = color;
  if (color.isValid()) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
  }
  update();
}

void Panel::setTextColor(const QColor& color) {
  QPalette p = palette();
  p.setColor(QPalette::WindowText, color);
  p.setColor(QPalette::Text, color);
  setPalette(p);
  update();
}

QColor Panel::textColor() const { return palette().color(QPalette::WindowText); }

void Panel::paintEvent(QPaintEvent*) {
  if (caption_.isEmpty()) return;
  QPainter painter(this);
  QFont f = font();
  QColor color = textColor();
  if (hovered_) {
    f.setBold(true);
    if (hoverColor_.isValid()) color = hoverColor_;
  }
  painter.setFont(f);
  painter.setPen(color);
  // A little room at the edges for left- and right-aligned captions.
  const QRect area = rect().adjusted(2, 0, -2, 0);
  // AlignVCenter is added so that an alignment of AlignLeft alone still centres the caption from
  // top to bottom.
  painter.drawText(area, static_cast<int>(alignment_ | Qt::AlignVCenter) | Qt::TextSingleLine, caption_);
}

// The base handler is not called, so the press stays accepted and does not go on to the parent
// widget.
void Panel::mousePressEvent(QMouseEvent* event) {
  Q_EMIT mouseDown(event->button(), event->position().toPoint());
}

void Panel::mouseMoveEvent(QMouseEvent* event) { Q_EMIT mouseMove(event->position().toPoint()); }

void Panel::mouseReleaseEvent(QMouseEvent* event) {
  Q_EMIT mouseUp(event->button(), event->position().toPoint());
}

void Panel::enterEvent(QEnterEvent* event) {
  if (hoverEnabled_) {
    hovered_ = true;
    update();
  }
  Q_EMIT entered();
  QWidget::enterEvent(event);
}

void Panel::leaveEvent(QEvent* event) {
  // Asks hovered_, not hoverEnabled_: hover switched off while the pointer is inside still ends
  // here.
  if (hovered_) {
    hovered_ = false;
    update();
  }
  Q_EMIT left();
  QWidget::leaveEvent(event);
}
