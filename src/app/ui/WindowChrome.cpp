/*
 * Handles the title bar's mouse actions, the window's size and its pinning above other windows.
 * ApplyWindowSize is the common path for a size change: geometry first, then settings, theme and
 * drawing, which depend on it. TimerResizeTimer polls focus, activity and pointer, and pins or
 * releases the window through SetStayOnTop, which keeps state.StayOnTop and the native flag
 * together.
 */
#include "app/ui/WindowChrome.h"

#include <QWindow>

#include "app/HotCorner.h"
#include "app/ui/Form1.h"
#include "app/ui/Layers.h"
#include "explorer/ui/FileListOps.h"
#include "settings/ui/Theme.h"
#include "view/ui/ListPainter.h"
#include "view/ui/ViewOps.h"
#include "viewers/ui/ImageViewerOps.h"

void ApplyWindowSize(TForm1& form, float fraction) {
  const ScreenRect area = form.desktop.screen->workArea();
  const ScreenRect bounds = WindowBoundsFor(area, fraction);
  form.setUpdatesEnabled(false);
  // A width or height of 0 or less becomes 1. Updates are off meanwhile, so the old content is not
  // painted at the new size.
  form.setGeometry(bounds.x, bounds.y, std::max(bounds.width, 1), std::max(bounds.height, 1));
  form.setUpdatesEnabled(true);
  LoadSettings(form);
  SetStayOnTop(form, false);
  ButtonThemeClick(form);
  DrawList(form);
  if (LayerShown(form, Layer::Explorer)) DrawFileList(form);
  // The theme gave the viewer a blank picture of the new size.
  if (LayerShown(form, Layer::ImageViewer))
    ShowImage(form, form.state.ExplorerPath, form.ImageViewer->width(), form.ImageViewer->height());
}

void PanelResizeMouseDown(TForm1& form) {
  const ScreenRect area = form.desktop.screen->workArea();
  // SizeMainWindow is a percentage: 60 gives the fraction 0.6. A full window goes back to it, any
  // other grows to the whole work area.
  if (IsWindowFull(form.height(), area.height))
    ApplyWindowSize(form, static_cast<float>(form.state.settings.SizeMainWindow) / 100.0f);
  else
    ApplyWindowSize(form, 1.0f);
}

void PanelCloseMouseDown(TForm1& form) { form.close(); }

void PanelMinimizeMouseDown(TForm1& form) {
  // Toggles the popup layer; the window itself is not minimized here.
  ShowLayer(form, Layer::Popup, !form.state.Layers.isOpen(Layer::Popup));
}

void PanelTopMouseDown(TForm1& form, Qt::MouseButton button, QPoint pos) {
  if (button == Qt::RightButton) {
    form.desktop.opener->openPath(form.state.ProgramDir);
    return;
  }
  form.state.DragActive = true;
  form.state.DragStartX = pos.x();
  form.state.DragStartY = pos.y();
  form.PanelTop->setCaption(QString());
}

void PanelTopMouseMove(TForm1& form, QPoint pos) {
  if (!form.state.DragActive) return;
  // `pos` must be relative to the title bar, which moves along. With a start at 40 and the pointer
  // at 45, the window moves by 5 and the pointer reads 40 again, so offsets do not add up.
  form.move(form.x() + pos.x() - form.state.DragStartX, form.y() + pos.y() - form.state.DragStartY);
}

void PanelTopMouseUp(TForm1& form) { form.state.DragActive = false; }

void SetStayOnTop(TForm1& form, bool onTop) {
  if (form.state.StayOnTop == onTop) return;
  form.state.StayOnTop = onTop;
  // Before a native window exists, only the state is changed.
  if (QWindow* window = form.windowHandle()) {
    Qt::WindowFlags flags = window->flags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    window->setFlags(flags);
    if (onTop) {
      if (form.isMinimized()) form.showNormal();
      window->raise();
    }
  }
}

void TimerResizeTimer(TForm1& form) {
  AppState& state = form.state;
  const Settings& settings = state.settings;

  const QColor underline =
      ToQColor(form.MemoSearch->hasFocus() ? settings.ColorMainText : settings.ColorLine);
  if (form.PanelSearchLB->background() != underline) form.PanelSearchLB->setBackground(underline);

  const bool active = form.desktop.screen->applicationActive();
  if (!active) {
    // Remembers inactivity so that the pin is released on the change back to active, not while
    // another program is in front.
    state.WasInactive = true;
  } else if (state.WasInactive) {
    state.WasInactive = false;
    if (state.StayOnTop) SetStayOnTop(form, false);
  }

  // The pointer is asked for only where the corner can be touched: a
  // Wayland desktop never tells where it is outside the window.
  if (settings.EnableHotCorner == "yes" && form.desktop.screen->pointerSeenOutside()) {
    const ScreenPoint pointer = form.desktop.screen->pointerPos();
    const int monitorWidth = form.desktop.screen->monitorBounds().width;
    if (HotCornerHit(pointer, monitorWidth, settings.EnableHotCorner, active)) {
      SetStayOnTop(form, true);
      if (form.MemoSearch->isVisible() && !form.MemoSearch->hasFocus()) form.MemoSearch->setFocus();
      if (!form.MemoSearch->toPlainText().isEmpty()) form.MemoSearch->selectAll();
    }
  }

  form.PanelClose->setCaption(state.StayOnTop ? QStringLiteral("XX") : QStringLiteral("X"));
}

void BringToFront(TForm1& form) {
  if (form.isMinimized())
    form.showNormal();
  else
    form.show();
  form.raise();
  form.activateWindow();
}
