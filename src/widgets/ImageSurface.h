#pragma once
// A drawn surface: shows a QImage from its top-left corner and reports the
// mouse. The program draws into image() and calls update().

#include <QImage>
#include <QWidget>

class ImageSurface : public QWidget {
  Q_OBJECT

 public:
  explicit ImageSurface(QWidget* parent = nullptr);

  QImage& image() { return image_; }
  const QImage& image() const { return image_; }
  // A new picture of w x h, black until drawn. Null until first sized; a
  // surface without a picture draws nothing and shows what lies beneath.
  void setImageSize(int w, int h);

 Q_SIGNALS:
  void mouseDown(Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers modifiers);
  // Left button only.
  void doubleClicked(QPoint pos);
  void wheel(int delta);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QImage image_;
};
