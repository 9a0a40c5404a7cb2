/*
 * Sets up program folders and runs the real window on them inside the benchmark process. No event
 * loop runs here by itself, so each step that posts work calls processEvents to have it done
 * before the next step or the end of a timing.
 */
#include "BenchWindow.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <fstream>

#include "BenchData.h"
#include "BenchRun.h"

namespace {
void Copy(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
}
}  // namespace

std::string ProgramFolder(const BenchData& data, const std::string& name, const std::string& links) {
  const std::string dir = data.folder + "program-" + name + "/";
  ::mkdir(dir.c_str(), 0755);
  ::unlink((dir + "links.txt").c_str());
  // The old links.txt is gone by now, so changes saved by an earlier run do not carry over, and an
  // empty `links` leaves none.
  if (!links.empty()) Copy(links, dir + "links.txt");
  Copy(data.language, dir + "language.txt");
  return dir;
}

BenchWindow::BenchWindow(const std::string& programDir) {
  form_ = std::make_unique<TForm1>(fake.desktop(), programDir);
  form_->show();
  QCoreApplication::processEvents();
}

BenchWindow::~BenchWindow() {
  form_->close();
  // The form goes before the member `fake`, whose desktop it was given.
  form_.reset();
  QCoreApplication::processEvents();
}

void BenchWindow::start() {
  form_->TimerStartTimer();
  QCoreApplication::processEvents();
}

void BenchWindow::quiet() {
  form_->TimerClip->stop();
  form_->TimerResize->stop();
}

double Timed(const std::function<void()>& work) {
  const double start = WallMs();
  work();
  QCoreApplication::processEvents();
  return WallMs() - start;
}

void SetSearchBox(TForm1& form, const std::string& text) {
  form.MemoSearch->setPlainText(QString::fromStdString(text));
  form.MemoSearch->moveCursor(QTextCursor::End);
}
