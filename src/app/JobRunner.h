#pragma once
// Long or blocking work off the window's thread: listing a folder, counting
// a folder tree, hashing a file, loading a picture, writing a copy of one.
// Beside the helper (view/HelperThread.h), which shares a pass over the
// lines, this is the one way Tagvane runs work in the background: the
// runner below for the window, RunDetached for work that is waited for
// directly (links.txt read while the window is built, a file search's
// folder readers).
//
// A runner does one job at a time. Starting another, cancel(), or hiding a
// watched widget drops the one running: its result never shows. What the
// work returns runs afterwards on the thread that owns the runner (the
// window's), delivered by a queued call, and only for the job still wanted.
//
// Each job runs on a thread of its own that nobody joins: work stuck in the
// system (an opendir or a stat on a hung network mount) keeps its thread,
// but never the window, and a new job starts at once beside it. Work that
// may take long checks its stop token between steps.

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>

// Runs `work` on a thread of its own that nobody joins, as every job of a
// JobRunner runs: work stuck in the system keeps its thread, and nobody
// waits for it, at exit neither. The work must own what it uses, or use
// only what lives as long as the program. Throws std::system_error when no
// thread can be made; nothing runs then.
void RunDetached(std::function<void()> work);

class JobRunner : public QObject {
 public:
  // What to do on the window's thread once the work is done; empty for
  // nothing.
  using Finish = std::function<void()>;

  // What the work is handed.
  class Control {
   public:
    struct State;
    explicit Control(std::shared_ptr<State> state) : state_(std::move(state)) {}

    std::stop_token stop() const;
    bool stopped() const { return stop().stop_requested(); }
    // Runs `show` on the window's thread while the job is still wanted. A
    // report not yet shown is replaced by a newer one, so the work may
    // report as often as it likes without flooding the window.
    void progress(Finish show);

   private:
    std::shared_ptr<State> state_;
  };

  // Runs on a worker thread: it must touch no widget and no window state,
  // only what it was given (by value, or owned for the program's life).
  using Work = std::function<Finish(Control& control)>;

  explicit JobRunner(QObject* parent = nullptr);
  // Cancels the job, then waits up to `kStopWait` for the work of this
  // runner to return, so that work which stops when asked is done with
  // what it uses; work stuck in the system is left behind, never joined.
  ~JobRunner() override;
  JobRunner(const JobRunner&) = delete;
  JobRunner& operator=(const JobRunner&) = delete;

  static constexpr std::chrono::milliseconds kStopWait{2000};

  // Starts `work`, dropping the job running. Throws std::system_error when
  // no thread can be made; nothing runs then.
  void start(Work work);
  // Drops the job running, if any: its work is asked to stop, its result
  // and reports are never shown.
  void cancel();
  // A job started and neither done nor dropped.
  bool running() const { return running_; }
  // No work of this runner is on its thread any more, dropped work
  // included; whatever it delivered is queued by then.
  bool idle() const;

  // Cancels the job whenever the program hides `widget` (not when the whole
  // window is minimised, which hides it spontaneously).
  void cancelWhenHidden(QObject* widget);

  // One job on a runner of its own, named `name`, deleted once the job is
  // done: for jobs that must not drop one another (two picture copies asked
  // one after the other). The runner is a child of `parent`, so the job is
  // dropped when `parent` goes.
  static void runAlone(QObject* parent, const QString& name, Work work);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Shared;
  void finished(unsigned long long generation, const Finish& done);
  void showProgress(const std::shared_ptr<Control::State>& state);

  std::shared_ptr<Shared> shared_;
  std::shared_ptr<Control::State> current_;
  // Touched on the owning thread only; each job carries its own number.
  unsigned long long generation_ = 0;
  bool running_ = false;
};
