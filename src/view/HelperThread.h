#pragma once
// A second thread that takes one share of a job while the caller does the
// rest: the second half of a search's pass over the lines, the lower half
// of the list's rows.
//
// The helper is kept off the core the caller runs on. Where cores share no
// cache (virtual machines), the kernel queues a woken thread on its waker's
// core even with another core idle, and the two halves then ran one after
// the other, slower than one thread alone.

#include <sched.h>

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

class HelperThread {
 public:
  // A helper, or null where the program may run on one core only, where a
  // second thread would only take turns with the first.
  static std::unique_ptr<HelperThread> IfUseful();

  HelperThread();
  ~HelperThread() = default;
  HelperThread(const HelperThread&) = delete;
  HelperThread& operator=(const HelperThread&) = delete;

  // Runs `theirs` on the helper while `ours` runs here, and returns when
  // both have; then rethrows what either threw (ours first).
  void runBeside(std::function<void()> theirs, const std::function<void()>& ours);

 private:
  void start(std::function<void()> share);
  // Waits until the share has run; returns what it threw.
  std::exception_ptr finish();
  void run(const std::stop_token& stop);
  void stayOffCallersCore();

  cpu_set_t cores_;       // where the program may run
  int callersCore_ = -1;  // the core the helper was last kept off

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::condition_variable done_;
  std::function<void()> share_;  // guarded by mutex_
  bool busy_ = false;            // guarded by mutex_
  std::exception_ptr failure_;   // guarded by mutex_
  // Last member: stopped and joined before the rest goes.
  std::jthread thread_;
};
