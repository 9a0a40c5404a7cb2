#include "widgets/ImageSurface.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWheelEvent>

ImageSurface::ImageSurface(QWidget* parent) : QWidget(parent) {}

void ImageSurface::setImageSize(int w, int h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  if (image_.width() == w && image_.height() == h) return;
  image_ = QImage(w, h, QImage::Format_RGB32);
  image_.fill(Qt::black);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageSurface::paintEvent(QPaintEvent*) {
  // Until it has a picture the surface is see-through, so its panel's
  // caption ("Loading" on the image viewer) shows.
  if (image_.isNull()) return;
  QPainter painter(this);
  // The picture covers most of the surface: only the rest is filled, which
  // for a list redrawn at every keystroke halves the work.
  for (const QRect& part : QRegion(rect()) - QRegion(image_.rect()))
    painter.fillRect(part, palette().color(QPalette::Window));
  painter.drawImage(0, 0, image_);
}

void ImageSurface::mousePressEvent(QMouseEvent* event) {
  Q_EMIT mouseDown(event->button(), event->position().toPoint(), event->modifiers());
}

void ImageSurface::mouseDoubleClickEvent(QMouseEvent* event) {
  // Only the left button double-clicks. A quick pair of other presses acts
  // as two presses (each arrives as a press too), and nothing more.
  if (event->button() == Qt::LeftButton) Q_EMIT doubleClicked(event->position().toPoint());
}

void ImageSurface::wheelEvent(QWheelEvent* event) {
  Q_EMIT wheel(event->angleDelta().y());
  event->accept();
}
