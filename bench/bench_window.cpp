// Times the window with one very long bookmark line beside ordinary ones:
// the start sequence that selects it, F11 both ways, moving the selection
// over it, opening the edit panel on it and typing there. A long line should
// cost no more than a short one. Runs offscreen.
// Run by hand: bench_window [bytes of the long line, default 1000000]

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/ui/Form1.h"
#include "app/ui/WindowChrome.h"
#include "platform/fake/FakeDesktop.h"
#include "view/ui/ViewOps.h"

namespace {

// An address without spaces, as a pasted data address would be: the worst
// case for line breaking.
std::string LongLine(size_t bytes) {
  std::string path = "https://long.example/";
  const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  while (path.size() < bytes) path += alphabet[path.size() % 64];
  // The newest date added, so the start sequence selects it.
  return path + "^long^0^23.04.30 10:00:00^23.04.30 10:00:00\n";
}

std::string LinksText(size_t longBytes) {
  std::string text =
      "#1E1F22^-settings-Color-Main^0^23.01.01 09:00:00^23.01.01 09:00:00\n"
      "1^-settings-Size-Line^0^23.01.01 09:00:00^23.01.01 09:00:00\n"
      "DejaVu Sans^-settings-Font-Name^0^23.01.01 09:00:00^23.01.01 09:00:00\n";
  for (int i = 0; i < 200; ++i)
    text += "https://site" + std::to_string(i) + ".example/page^tag" + std::to_string(i) +
            "^1^23.03.01 10:00:00^23.03.02 10:00:00\n";
  if (longBytes > 0) text += LongLine(longBytes);
  return text;
}

void Report(const char* what, const QElapsedTimer& timer) {
  std::printf("%-34s %9.1f ms\n", what, static_cast<double>(timer.nsecsElapsed()) / 1e6);
  std::fflush(stdout);
}

void Run(size_t longBytes) {
  std::printf("== long line of %zu bytes\n", longBytes);
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("links.txt")));
  if (!file.open(QIODevice::WriteOnly)) std::abort();
  const std::string text = LinksText(longBytes);
  file.write(text.data(), static_cast<qint64>(text.size()));
  file.close();

  FakeDesktop fake;
  TForm1 form(fake.desktop(), dir.path().toStdString() + "/");
  form.show();
  QCoreApplication::processEvents();

  QElapsedTimer timer;
  timer.start();
  form.TimerStartTimer();
  QCoreApplication::processEvents();
  Report("start sequence", timer);

  timer.restart();
  PanelResizeMouseDown(form);
  QCoreApplication::processEvents();
  Report("F11 to the whole screen", timer);
  timer.restart();
  PanelResizeMouseDown(form);
  QCoreApplication::processEvents();
  Report("F11 back", timer);

  timer.restart();
  for (int i = 0; i < 10; ++i) {
    SelectViewRow(form, 1);
    SelectViewRow(form, 0);
  }
  QCoreApplication::processEvents();
  Report("20 selections over it", timer);

  timer.restart();
  form.PanelInfo->show();
  QCoreApplication::processEvents();
  Report("edit panel opened", timer);
  timer.restart();
  form.MemoPath->setFocus();
  QTest::keyClick(form.MemoPath, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(form.MemoPath, Qt::Key_X);
  QCoreApplication::processEvents();
  Report("a key typed at its end", timer);
  timer.restart();
  PanelResizeMouseDown(form);
  QCoreApplication::processEvents();
  Report("F11 with the panel open", timer);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const size_t bytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
  // The first window of a process pays for loading fonts and styles.
  std::printf("(warm-up)\n");
  Run(0);
  Run(0);
  Run(bytes);
  return 0;
}
