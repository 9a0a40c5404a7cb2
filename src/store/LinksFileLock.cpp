#include "store/LinksFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "store/FilePath.h"
#include "store/LinksSave.h"

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

LinksFileLock LinksFileLock::Take(const std::string& path, int waitMs, Mode mode) {
  using Clock = std::chrono::steady_clock;
  const bool forever = waitMs < 0;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
  const int operation = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  // Short at first, for a holder that is about to let go; never so long
  // that a wait of a quarter second is overshot by much.
  std::chrono::milliseconds pause(1);
  const auto waitOn = [&]() {
    if (!forever && Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(16));
    return true;
  };

  LinksFileLock lock;
  for (;;) {
    const std::string target = LinksTarget(path);
    bool onFolder = false;
    // Non-blocking: a FIFO of that name must not hang us; it is no file
    // that a save writes, and is refused there.
    FileHandle file(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.fd() < 0 && errno == ENOENT) {
      file.reset(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      onFolder = true;
    }
    struct stat opened {};
    if (file.fd() < 0 || ::fstat(file.fd(), &opened) != 0) return lock;
    if (!onFolder && !S_ISREG(opened.st_mode)) return lock;
    if (::flock(file.fd(), operation) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) return lock;  // no locks on this file system
      if (!waitOn()) {
        lock.timedOut_ = true;
        return lock;
      }
      continue;
    }
    // Held; but a writer before us may have put a new file in place (or
    // made the missing one) while we waited.
    struct stat named {};
    const bool exists = ::stat(target.c_str(), &named) == 0;
    if (onFolder ? !exists : (exists && SameFile(opened, named))) {
      lock.file_ = std::move(file);
      return lock;
    }
    if (!forever && Clock::now() >= deadline) {
      lock.timedOut_ = true;
      return lock;
    }
  }
}
