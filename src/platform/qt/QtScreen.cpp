#include "platform/qt/QtScreen.h"

#include <QCursor>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include "platform/qt/QtText.h"

namespace {

// Monitor 0 in the system's order; none while no screen is attached.
QScreen* firstScreen() { return QGuiApplication::screens().value(0, nullptr); }

ScreenRect toScreenRect(const QRect& r) { return ScreenRect{r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

ScreenRect QtScreen::workArea() {
  QScreen* screen = firstScreen();
  return screen != nullptr ? toScreenRect(screen->availableGeometry()) : ScreenRect{};
}

ScreenRect QtScreen::monitorBounds() {
  QScreen* screen = firstScreen();
  return screen != nullptr ? toScreenRect(screen->geometry()) : ScreenRect{};
}

ScreenPoint QtScreen::pointerPos() {
  if (firstScreen() == nullptr) return {};
  const QPoint pos = QCursor::pos();
  return ScreenPoint{pos.x(), pos.y()};
}

bool QtScreen::pointerSeenOutside() {
  // An X client of a Wayland desktop sees the pointer only over its own windows.
  return QGuiApplication::platformName() == QLatin1String("xcb") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool QtScreen::applicationActive() { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

std::vector<std::string> QtScreen::fontFamilies() { return toUtf8List(QFontDatabase::families()); }
