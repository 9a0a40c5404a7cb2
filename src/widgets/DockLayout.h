#pragma once
// Edge docking: children take the top, bottom, left or right edge of what
// is left of their parent in the order they were docked, and a fill child
// takes the rest. A docked child keeps its own height (top, bottom) or
// width (left, right). Hidden children take no room.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

enum class Dock { Free, Top, Bottom, Left, Right, Fill };

class DockLayout : public QObject {
 public:
  explicit DockLayout(QWidget* parent);

  void add(QWidget* child, Dock dock);

  // Asks for a height (top, bottom) or width (left, right) of a docked
  // child; a child that is not docked is resized.
  static void setExtent(QWidget* child, int extent, Qt::Orientation ifFree);
  void apply();
  // Puts `sequence` (already docked) into this order among their own slots.
  void reorder(const std::vector<QWidget*>& sequence);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Item {
    QPointer<QWidget> widget;
    Dock dock;
    // The height (top, bottom) or width (left, right) the child asked for;
    // kept apart from its geometry, which a small parent may squeeze.
    int extent;
    // What apply() gave it last, so that a late resize event of its own
    // (hidden widgets get theirs when shown) is not taken for a request.
    QSize assigned;
  };
  void place(Item& item, const QRect& rect);
  QWidget* parent_;
  std::vector<Item> items_;
  bool applying_ = false;
};
