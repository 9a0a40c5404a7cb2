#include "app/JobRunner.h"

#include <QEvent>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

void RunDetached(std::function<void()> work) { std::thread(std::move(work)).detach(); }

// What the runner and its workers share. It outlives the runner while a
// worker still runs, so a worker that returns late finds out here that there
// is nobody left to tell.
struct JobRunner::Shared {
  std::mutex mutex;
  std::condition_variable ended;
  JobRunner* runner = nullptr;  // null once the runner is going; guarded by mutex
  int workers = 0;              // threads not yet returned; guarded by mutex
};

struct JobRunner::Control::State {
  std::shared_ptr<Shared> shared;
  unsigned long long generation = 0;
  std::stop_source stop;

  std::mutex mutex;
  Finish report;              // the newest report not yet shown; guarded by mutex
  bool reportPosted = false;  // a call to show it is on its way; guarded by mutex
};

namespace {

// Queues `call(runner)` on the runner's thread, unless the runner is gone.
// Under the lock, so that the runner cannot go between the test and the
// queuing; once it has gone, Qt drops what was queued for it.
template <typename Call>
void Post(JobRunner::Control::State& state, Call call) {
  auto& shared = *state.shared;
  std::lock_guard lock(shared.mutex);
  if (shared.runner == nullptr) return;
  JobRunner* runner = shared.runner;
  QMetaObject::invokeMethod(
      runner, [runner, call = std::move(call)] { call(runner); }, Qt::QueuedConnection);
}

}  // namespace

std::stop_token JobRunner::Control::stop() const { return state_->stop.get_token(); }

void JobRunner::Control::progress(Finish show) {
  std::lock_guard lock(state_->mutex);
  state_->report = std::move(show);
  if (state_->reportPosted) return;
  state_->reportPosted = true;
  Post(*state_, [state = state_](JobRunner* runner) { runner->showProgress(state); });
}

JobRunner::JobRunner(QObject* parent) : QObject(parent), shared_(std::make_shared<Shared>()) {
  shared_->runner = this;
}

JobRunner::~JobRunner() {
  cancel();
  std::unique_lock lock(shared_->mutex);
  shared_->runner = nullptr;
  shared_->ended.wait_for(lock, kStopWait, [&] { return shared_->workers == 0; });
}

namespace {

void RunJob(const std::shared_ptr<JobRunner::Control::State>& state, JobRunner::Work& work,
            const std::function<void(JobRunner::Finish)>& post) {
  JobRunner::Control control(state);
  JobRunner::Finish done;
  try {
    done = work(control);
  } catch (...) {
    // A job that fails shows nothing; the runner is told that it ended.
    done = nullptr;
  }
  // What the work holds goes before the runner may stop waiting for it.
  work = nullptr;
  post(std::move(done));
}

}  // namespace

void JobRunner::start(Work work) {
  cancel();
  auto state = std::make_shared<Control::State>();
  state->shared = shared_;
  state->generation = ++generation_;
  {
    std::lock_guard lock(shared_->mutex);
    ++shared_->workers;
  }
  const auto post = [state](Finish done) {
    Shared& shared = *state->shared;
    {
      std::lock_guard lock(shared.mutex);
      if (shared.runner != nullptr && !state->stop.stop_requested()) {
        JobRunner* runner = shared.runner;
        QMetaObject::invokeMethod(
            runner,
            [runner, generation = state->generation, done = std::move(done)] {
              runner->finished(generation, done);
            },
            Qt::QueuedConnection);
      }
      done = nullptr;
      --shared.workers;
    }
    shared.ended.notify_all();
  };
  try {
    RunDetached([state, work = std::move(work), post]() mutable { RunJob(state, work, post); });
  } catch (...) {
    std::lock_guard lock(shared_->mutex);
    --shared_->workers;
    throw;
  }
  current_ = std::move(state);
  running_ = true;
}

bool JobRunner::idle() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->workers == 0;
}

void JobRunner::cancel() {
  if (current_) current_->stop.request_stop();
  current_.reset();
  running_ = false;
}

void JobRunner::finished(unsigned long long generation, const Finish& done) {
  if (generation != generation_ || !running_) return;
  running_ = false;
  current_.reset();
  if (done) done();
}

void JobRunner::showProgress(const std::shared_ptr<Control::State>& state) {
  Finish show;
  {
    std::lock_guard lock(state->mutex);
    show = std::exchange(state->report, nullptr);
    state->reportPosted = false;
  }
  if (state != current_ || !running_ || !show) return;
  show();
}

void JobRunner::cancelWhenHidden(QObject* widget) { widget->installEventFilter(this); }

bool JobRunner::eventFilter(QObject* watched, QEvent* event) {
  // A minimised window hides its widgets too, spontaneously; the job goes
  // on and is shown when the window comes back.
  if (event->type() == QEvent::Hide && !event->spontaneous() && running_) cancel();
  return QObject::eventFilter(watched, event);
}

void JobRunner::runAlone(QObject* parent, const QString& name, Work work) {
  auto* runner = new JobRunner(parent);
  runner->setObjectName(name);
  try {
    runner->start([runner, work = std::move(work)](Control& control) -> Finish {
      Finish done;
      try {
        done = work(control);
      } catch (...) {
        done = nullptr;
      }
      return [runner, done = std::move(done)] {
        runner->deleteLater();
        if (done) done();
      };
    });
  } catch (...) {
    delete runner;
    throw;
  }
}
