// Tagvane: a keyboard-driven bookmark manager. links.txt and language.txt
// live beside the executable.

#include <QApplication>
#include <QScreen>

#include "app/ui/Form1.h"
#include "platform/qt/QtDesktop.h"

int main(int argc, char* argv[]) {
  // Every size is derived from the window's pixels; the desktop's scaling
  // would only blur them.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  // The window places itself, reads the pointer anywhere on the screen and
  // stays on top when called back: X11 allows all three, Wayland none.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  // The application title, "Tagvane 2023.04", is where the desktop names the
  // program: its name (also its window class) and version, and its desktop
  // file. Not as a display name: Qt would append that to the caption.
  QApplication::setApplicationName(QStringLiteral("Tagvane"));
  QApplication::setApplicationVersion(QStringLiteral("2023.04"));
  QGuiApplication::setDesktopFileName(QStringLiteral("tagvane"));

  const std::string programDir = QCoreApplication::applicationDirPath().toStdString() + "/";
  QtDesktop desktop(nullptr);
  TForm1 window(desktop.desktop(), programDir);

  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  window.move(area.center() - window.rect().center());
  window.show();
  return app.exec();
}
