/*
 * Carves the parent's contents rectangle into strips for its docked children and keeps them placed
 * as sizes and visibility change. Adding, reordering or asking for a new extent changes the item
 * list and then runs apply(), which rebuilds every position from that list. The event filter
 * closes the loop: resizes and show or hide events of the watched widgets lead back to apply(),
 * and applying_ keeps the geometry changes made there from starting another pass.
 */
#include "widgets/DockLayout.h"

#include <QEvent>

DockLayout::DockLayout(QWidget* parent) : QObject(parent), parent_(parent) {
  parent->installEventFilter(this);
}

void DockLayout::add(QWidget* child, Dock dock) {
  const bool vertical = dock == Dock::Left || dock == Dock::Right;
  items_.push_back({child, dock, vertical ? child->width() : child->height(), QSize()});
  if (dock != Dock::Free) child->installEventFilter(this);
  apply();
}

// Only the slots held by the named children are refilled; other items stay put. With items A, B,
// C, D and the sequence D, B, the slots are 1 and 3, and the result is A, D, C, B.
void DockLayout::reorder(const std::vector<QWidget*>& sequence) {
  std::vector<size_t> slots;
  for (size_t i = 0; i < items_.size(); ++i)
    for (QWidget* w : sequence)
      if (items_[i].widget == w) slots.push_back(i);
  std::vector<Item> ordered;
  for (QWidget* w : sequence)
    for (size_t slot : slots)
      if (items_[slot].widget == w) ordered.push_back(items_[slot]);
  for (size_t k = 0; k < slots.size() && k < ordered.size(); ++k) items_[slots[k]] = ordered[k];
  apply();
}

void DockLayout::setExtent(QWidget* child, int extent, Qt::Orientation ifFree) {
  extent = std::max(extent, 0);
  if (QWidget* parent = child->parentWidget()) {
    // The layout is found among the parent's QObject children, where its constructor put it, so
    // callers need no pointer to it.
    for (QObject* object : parent->children()) {
      auto* layout = dynamic_cast<DockLayout*>(object);
      if (!layout) continue;
      for (Item& item : layout->items_) {
        if (item.widget != child || item.dock == Dock::Free || item.dock == Dock::Fill) continue;
        item.extent = extent;
        layout->apply();
        return;
      }
    }
  }
  if (ifFree == Qt::Vertical)
    child->resize(child->width(), extent);
  else
    child->resize(extent, child->height());
}

void DockLayout::place(Item& item, const QRect& rect) {
  item.assigned = rect.size();
  item.widget->setGeometry(rect);
}

void DockLayout::apply() {
  if (applying_) return;
  applying_ = true;
  QRect rest = parent_->contentsRect();
  for (Item& item : items_) {
    QWidget* w = item.widget;
    if (!w || item.dock == Dock::Free || item.dock == Dock::Fill || w->isHidden()) continue;
    switch (item.dock) {
      case Dock::Top: {
        // The strip is squeezed to the room left but item.extent is untouched, so the child
        // regains its height when the parent grows.
        const int h = std::min(item.extent, std::max(0, rest.height()));
        place(item, QRect(rest.left(), rest.top(), std::max(0, rest.width()), h));
        rest.setTop(rest.top() + h);
        break;
      }
      case Dock::Bottom: {
        const int h = std::min(item.extent, std::max(0, rest.height()));
        // QRect::bottom() is the last row inside, hence the + 1: with rows 0 to 99 left and h =
        // 20, the child starts at 80 and the rest ends at 79.
        place(item, QRect(rest.left(), rest.bottom() + 1 - h, std::max(0, rest.width()), h));
        rest.setBottom(rest.bottom() - h);
        break;
      }
      case Dock::Left: {
        const int wd = std::min(item.extent, std::max(0, rest.width()));
        place(item, QRect(rest.left(), rest.top(), wd, std::max(0, rest.height())));
        rest.setLeft(rest.left() + wd);
        break;
      }
      case Dock::Right: {
        const int wd = std::min(item.extent, std::max(0, rest.width()));
        place(item, QRect(rest.right() + 1 - wd, rest.top(), wd, std::max(0, rest.height())));
        rest.setRight(rest.right() - wd);
        break;
      }
      default:
        break;
    }
  }
  // Fill children wait for a second pass so that they get what remains after every edge, wherever
  // they stand in the list.
  for (Item& item : items_) {
    QWidget* w = item.widget;
    if (w && item.dock == Dock::Fill && !w->isHidden())
      place(item, QRect(rest.left(), rest.top(), std::max(0, rest.width()), std::max(0, rest.height())));
  }
  applying_ = false;
}

bool DockLayout::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Resize:
      if (applying_) break;
      for (Item& item : items_) {
        // A size other than the assigned one counts as the child's own request and becomes its
        // extent. The parent matches no item, so its resize just lays out again.
        if (item.widget != watched || item.widget->size() == item.assigned) continue;
        const bool vertical = item.dock == Dock::Left || item.dock == Dock::Right;
        item.extent = vertical ? item.widget->width() : item.widget->height();
      }
      apply();
      break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
      if (!applying_) apply();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
