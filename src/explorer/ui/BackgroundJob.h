#pragma once
// Work that would make the window wait (counting a large folder tree,
// hashing a large file) runs on a thread of its own, one job at a time per
// BackgroundJob. What the work returns runs afterwards on the GUI thread,
// delivered by a queued call, and only for the job still wanted: a new job,
// a cancel, or hiding a watched widget drops the one running.

#include <QObject>
#include <functional>
#include <stop_token>
#include <thread>

class QWidget;

class BackgroundJob : public QObject {
 public:
  // What to do on the GUI thread once the work is done; empty for nothing.
  using Finish = std::function<void()>;
  // Runs on the worker thread: it must touch no widget and no window state,
  // and should return soon after `stop` is requested.
  using Work = std::function<Finish(std::stop_token stop)>;

  explicit BackgroundJob(QObject* parent = nullptr);
  // Stops the worker and waits for it.
  ~BackgroundJob() override;

  void start(Work work);
  void cancel();
  bool running() const { return running_; }

  // Cancels the job whenever the program hides `widget` (not when the whole
  // window is minimised).
  void cancelWhenHidden(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void finish(unsigned long long generation, const Finish& finish);

  // Touched on the GUI thread only; the worker carries its own copy of the
  // generation it belongs to.
  unsigned long long generation_ = 0;
  bool running_ = false;
  // Last member: stopped and joined before the rest goes.
  std::jthread worker_;
};
