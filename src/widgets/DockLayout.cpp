#include "widgets/DockLayout.h"

#include <QEvent>

DockLayout::DockLayout(QWidget* parent) : QObject(parent), parent_(parent) {
  parent->installEventFilter(this);
}

void DockLayout::add(QWidget* child, Dock dock) {
  items_.push_back({child, dock});
  if (dock != Dock::Free) child->installEventFilter(this);
  apply();
}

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

void DockLayout::apply() {
  if (applying_) return;
  applying_ = true;
  QRect rest = parent_->contentsRect();
  for (const Item& item : items_) {
    QWidget* w = item.widget;
    if (!w || item.dock == Dock::Free || item.dock == Dock::Fill || w->isHidden()) continue;
    switch (item.dock) {
      case Dock::Top: {
        const int h = std::min(w->height(), std::max(0, rest.height()));
        w->setGeometry(rest.left(), rest.top(), std::max(0, rest.width()), h);
        rest.setTop(rest.top() + h);
        break;
      }
      case Dock::Bottom: {
        const int h = std::min(w->height(), std::max(0, rest.height()));
        w->setGeometry(rest.left(), rest.bottom() + 1 - h, std::max(0, rest.width()), h);
        rest.setBottom(rest.bottom() - h);
        break;
      }
      case Dock::Left: {
        const int wd = std::min(w->width(), std::max(0, rest.width()));
        w->setGeometry(rest.left(), rest.top(), wd, std::max(0, rest.height()));
        rest.setLeft(rest.left() + wd);
        break;
      }
      case Dock::Right: {
        const int wd = std::min(w->width(), std::max(0, rest.width()));
        w->setGeometry(rest.right() + 1 - wd, rest.top(), wd, std::max(0, rest.height()));
        rest.setRight(rest.right() - wd);
        break;
      }
      default:
        break;
    }
  }
  for (const Item& item : items_) {
    QWidget* w = item.widget;
    if (w && item.dock == Dock::Fill && !w->isHidden())
      w->setGeometry(rest.left(), rest.top(), std::max(0, rest.width()), std::max(0, rest.height()));
  }
  applying_ = false;
}

bool DockLayout::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
      if (!applying_) apply();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
