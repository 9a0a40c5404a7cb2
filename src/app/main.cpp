// Tagvane: a keyboard-driven bookmark manager. links.txt and language.txt
// live beside the executable, or in the user's data folder when the
// program's folder is not the user's to write (app/DataFolder.h). Started
// with options, it does one job on the bookmarks without a display
// (import, export, titles, link check) and ends; without, it opens the
// window.

#include <unistd.h>

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QScreen>
#include <algorithm>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/CommandRun.h"
#include "app/DataFolder.h"
#include "app/InstanceKey.h"
#include "app/ui/Form1.h"
#include "app/ui/GuardedApplication.h"
#include "app/ui/SingleInstance.h"
#include "app/ui/StartUp.h"
#include "app/ui/WindowChrome.h"
#include "links/net/LinksCommand.h"
#include "platform/qt/QtDesktop.h"

namespace {

// The window, once per data folder: a second start on the same folder
// brings the running window forward and ends.
int RunWindow(QtDesktop& desktop, const std::string& dataDir) {
  const QString folder = QFileInfo(QString::fromStdString(dataDir)).canonicalFilePath();
  const std::string key = InstanceKey(folder.toStdString(), std::to_string(::getuid()));
  SingleInstance instance(InstanceFolder(), QString::fromStdString(key));
  switch (instance.claim()) {
    case SingleInstance::Claim::First:
      break;
    case SingleInstance::Claim::Running:
      return 0;
    case SingleInstance::Claim::Unanswered:
      desktop.desktop().prompts->message("Tagvane is already running from " + folder.toStdString() +
                                         " but does not respond. Close or end it, then start Tagvane again.");
      return 1;
  }

  // A million bookmarks take a while to read and sort: done while the
  // window is built.
  LinksReadAhead ahead = ReadLinksAhead(dataDir);
  TForm1 window(desktop.desktop(), dataDir);
  window.linksAhead = std::move(ahead);
  QObject::connect(&instance, &SingleInstance::activationRequested, &window,
                   [&window] { BringToFront(window); });
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  window.move(area.center() - window.rect().center());
  window.show();
  return QApplication::exec();
}

// The folder of the executable, with a trailing "/": where links.txt and
// language.txt are. Needs the application object.
std::string ProgramDir() { return QCoreApplication::applicationDirPath().toStdString() + "/"; }

// A job of the command line: no display is opened, so it runs from a
// terminal, a script or a remote shell, and beside a running window.
int RunJob(int argc, char* argv[], const CommandLine& command) {
  QCoreApplication app(argc, argv);
  CommandContext context;
  context.programDir = ProgramDir();
  const bool usesLinks = command.action == CommandLine::Action::Import ||
                         command.action == CommandLine::Action::Export ||
                         command.action == CommandLine::Action::Titles ||
                         command.action == CommandLine::Action::Check;
  if (usesLinks && command.linksPath.empty()) {
    const DataFolder data = FindDataFolder(context.programDir);
    if (data.folder.empty()) {
      std::cerr << data.error << '\n';
      return kExitFailed;
    }
    context.programDir = data.folder;
  }
  context.now = std::time(nullptr);
  context.linkJobs = [](const CommandLine& job, const CommandContext& jobContext, std::ostream& out,
                        std::ostream& err) { return RunLinkJob(job, jobContext, out, err); };
  context.terminal = ::isatty(STDERR_FILENO) == 1;
  const int status = RunCommandLine(command, context, std::cout, std::cerr);
  if (std::cout.flush().fail()) {
    std::cerr << "Could not write to the standard output.\n";
    return kExitFailed;
  }
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  const CommandLine command =
      ParseCommandLine(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
  if (command.action != CommandLine::Action::Window) return RunJob(argc, argv, command);

  // Every size is derived from the window's pixels; the desktop's scaling
  // would only blur them.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  // The window places itself, reads the pointer anywhere on the screen and
  // stays on top when called back: X11 allows all three, Wayland none.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  GuardedApplication app(argc, argv);
  // The application title, "Tagvane 2023.04", is where the desktop names the
  // program: its name (also its window class) and version, and its desktop
  // file. Not as a display name: Qt would append that to the caption.
  QApplication::setApplicationName(QStringLiteral("Tagvane"));
  QApplication::setApplicationVersion(QStringLiteral("2023.04"));
  QGuiApplication::setDesktopFileName(QStringLiteral("tagvane"));
  // The mark of the menu entry, drawn at whatever size the desktop asks.
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tagvane.svg")));

  QtDesktop desktop(nullptr);
  app.report = [&desktop](const std::string& text) { desktop.desktop().prompts->message(text); };
  const DataFolder data = FindDataFolder(ProgramDir());
  if (data.folder.empty()) {
    std::cerr << data.error << '\n';
    desktop.desktop().prompts->message(data.error);
    return 1;
  }
  return RunWindow(desktop, data.folder);
}
