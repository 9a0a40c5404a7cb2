#pragma once
// The real desktop: one Qt implementation of each seam, owned together so the
// window can hand out a Desktop whose pointers live as long as this object.

#include "platform/Desktop.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtNotifier.h"
#include "platform/qt/QtOpener.h"
#include "platform/qt/QtPrompts.h"
#include "platform/qt/QtScreen.h"

class QtDesktop {
 public:
  // dialogParent: the widget the modal dialogs centre on (not owned).
  explicit QtDesktop(QWidget* dialogParent) : prompts_(dialogParent) {}
  QtDesktop(const QtDesktop&) = delete;
  QtDesktop& operator=(const QtDesktop&) = delete;

  Desktop desktop() { return Desktop{&opener_, &clipboard_, &prompts_, &notifier_, &screen_}; }

 private:
  QtOpener opener_;
  QtClipboard clipboard_;
  QtPrompts prompts_;
  QtNotifier notifier_;
  QtScreen screen_;
};
