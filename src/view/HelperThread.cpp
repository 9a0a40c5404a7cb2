/*
 * Keeps one thread waiting to run a share of work beside its caller. The share, the busy flag and
 * any exception pass between the two under one mutex, with one condition to wake the thread and
 * another to report the end. There is room for one share, so each start needs its finish before
 * the next.
 */
#include "view/HelperThread.h"

#include <pthread.h>

#include <utility>

namespace {

cpu_set_t OwnCores() {
  cpu_set_t cores;
  // An empty set counts as no cores, so IfUseful then makes no helper.
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) CPU_ZERO(&cores);
  return cores;
}

}  // namespace

std::unique_ptr<HelperThread> HelperThread::IfUseful() {
  const cpu_set_t cores = OwnCores();
  if (CPU_COUNT(&cores) < 2) return nullptr;
  return std::make_unique<HelperThread>();
}

HelperThread::HelperThread() : cores_(OwnCores()), thread_([this](std::stop_token stop) { run(stop); }) {}

// Asked only when the caller has moved since: one system call per move,
// none per share.
void HelperThread::stayOffCallersCore() {
  const int here = sched_getcpu();
  if (here < 0 || here == callersCore_) return;
  callersCore_ = here;
  cpu_set_t others = cores_;
  CPU_CLR(here, &others);
  if (CPU_COUNT(&others) > 0) pthread_setaffinity_np(thread_.native_handle(), sizeof others, &others);
}

void HelperThread::runBeside(std::function<void()> theirs, const std::function<void()>& ours) {
  start(std::move(theirs));
  std::exception_ptr failure;
  try {
    ours();
  } catch (...) {
    // Held back until the helper is done, because its share may use variables of the frame that
    // unwinding would destroy.
    failure = std::current_exception();
  }
  const std::exception_ptr theirsFailure = finish();
  if (failure) std::rethrow_exception(failure);
  if (theirsFailure) std::rethrow_exception(theirsFailure);
}

void HelperThread::start(std::function<void()> share) {
  stayOffCallersCore();
  {
    std::lock_guard lock(mutex_);
    share_ = std::move(share);
    // Set here, not by the thread, or finish could return before the share was picked up.
    busy_ = true;
  }
  wake_.notify_one();
}

std::exception_ptr HelperThread::finish() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return !busy_; });
  return std::exchange(failure_, nullptr);
}

void HelperThread::run(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  while (wake_.wait(lock, stop, [&] { return share_ != nullptr; })) {
    // Emptied so that the next wait does not run the same share again.
    std::function<void()> share = std::exchange(share_, nullptr);
    lock.unlock();
    std::exception_ptr failure;
    try {
      share();
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    failure_ = failure;
    busy_ = false;
    done_.notify_one();
  }
}
