#include "explorer/ui/BackgroundJob.h"

#include <QEvent>
#include <QWidget>

BackgroundJob::BackgroundJob(QObject* parent) : QObject(parent) {}

BackgroundJob::~BackgroundJob() { cancel(); }

void BackgroundJob::start(Work work) {
  const unsigned long long generation = ++generation_;
  running_ = true;
  // Replacing the worker stops the previous one and waits for it; the work
  // checks its stop token often, so that is short.
  worker_ = std::jthread([this, generation, work = std::move(work)](std::stop_token stop) {
    Finish done = work(stop);
    if (!done || stop.stop_requested()) return;
    // `this` outlives the worker (the destructor joins it); a call still
    // queued when it is destroyed is dropped with it.
    QMetaObject::invokeMethod(
        this, [this, generation, done = std::move(done)] { finish(generation, done); }, Qt::QueuedConnection);
  });
}

void BackgroundJob::cancel() {
  ++generation_;
  running_ = false;
  worker_.request_stop();
}

void BackgroundJob::finish(unsigned long long generation, const Finish& done) {
  if (generation != generation_ || !running_) return;
  running_ = false;
  done();
}

void BackgroundJob::cancelWhenHidden(QWidget* widget) { widget->installEventFilter(this); }

bool BackgroundJob::eventFilter(QObject* watched, QEvent* event) {
  // A minimised window hides its widgets too, spontaneously; the job goes
  // on and is shown when the window comes back.
  if (event->type() == QEvent::Hide && !event->spontaneous() && running_) cancel();
  return QObject::eventFilter(watched, event);
}
