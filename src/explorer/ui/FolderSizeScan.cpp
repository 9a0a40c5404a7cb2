#include "explorer/ui/FolderSizeScan.h"

#include <QEvent>
#include <QWidget>

FolderSizeScan::FolderSizeScan(QObject* parent) : QObject(parent) {}

FolderSizeScan::~FolderSizeScan() { cancel(); }

void FolderSizeScan::start(const std::string& folder, Done done) {
  const unsigned long long generation = ++generation_;
  done_ = std::move(done);
  running_ = true;
  // Replacing the worker stops the previous one and waits for it, which
  // takes no longer than one entry of its walk.
  worker_ = std::jthread([this, folder, generation](std::stop_token stop) {
    const FolderTotals totals = ScanFolder(folder, stop);
    if (totals.Cancelled) return;
    // `this` outlives the worker (the destructor joins it); a call still
    // queued when it is destroyed is dropped with it.
    QMetaObject::invokeMethod(
        this, [this, generation, totals] { finish(generation, totals); }, Qt::QueuedConnection);
  });
}

void FolderSizeScan::cancel() {
  ++generation_;
  running_ = false;
  done_ = nullptr;
  worker_.request_stop();
}

void FolderSizeScan::finish(unsigned long long generation, const FolderTotals& totals) {
  if (generation != generation_ || !running_) return;
  running_ = false;
  const Done done = std::move(done_);
  done_ = nullptr;
  if (done) done(totals);
}

void FolderSizeScan::cancelWhenHidden(QWidget* widget) { widget->installEventFilter(this); }

bool FolderSizeScan::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Hide && running_) cancel();
  return QObject::eventFilter(watched, event);
}
