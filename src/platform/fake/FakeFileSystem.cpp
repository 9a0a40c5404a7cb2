/*
 * Passes calls on to the real file system unless a scripted failure applies. Opening a folder
 * first waits out a hold, then checks for a refusal, and only then reaches the real folder. The
 * mutex covers the hold state alone, which worker threads and the test share.
 */
#include "platform/fake/FakeFileSystem.h"

#include <algorithm>
#include <string_view>

#include "store/FilePath.h"

namespace {

class FailingReader final : public FileReader {
 public:
  FailingReader(std::unique_ptr<FileReader> real, long long failsAfter, int error)
      : real_(std::move(real)), left_(failsAfter), error_(error) {}

  std::int64_t read(char* buffer, std::size_t size) override {
    if (left_ <= 0) return -error_;
    // The request is cut to the bytes left, so the failure comes at the exact offset: with
    // failsAfter 10 and reads of 8 on a long file, at most 8 and then 2 bytes arrive before the
    // error.
    const std::int64_t n = real_->read(buffer, std::min<std::size_t>(size, static_cast<std::size_t>(left_)));
    if (n > 0) left_ -= n;
    return n;
  }

 private:
  std::unique_ptr<FileReader> real_;
  long long left_;
  int error_;
};

}  // namespace

int FakeFileSystem::renameNoReplace(const std::string& from, const std::string& to) {
  ++renames;
  if (renameError != 0) return renameError;
  return RealFileSystem().renameNoReplace(from, to);
}

int FakeFileSystem::removeAt(int dirFd, const char* name, bool folder) {
  ++removals;
  if (!refuseRemoving.empty() && NamePart(name) == refuseRemoving) return removeError;
  return RealFileSystem().removeAt(dirFd, name, folder);
}

std::unique_ptr<FileReader> FakeFileSystem::openRead(const std::string& path, int& error) {
  auto real = RealFileSystem().openRead(path, error);
  // A file that really cannot be opened keeps its own error, and a negative limit leaves the
  // reader unwrapped.
  if (!real || readFailsAfter < 0) return real;
  return std::make_unique<FailingReader>(std::move(real), readFailsAfter, readError);
}

bool FakeFileSystem::moveToTrash(const std::string& path) {
  if (noTrash) return false;
  if (!RealFileSystem().moveToTrash(path)) return false;
  ++trashed;
  return true;
}

std::unique_ptr<FolderReader> FakeFileSystem::openFolder(const std::string& path, int& error) {
  {
    std::unique_lock lock(mutex_);
    if (!holdFolder_.empty() && TrimTrailingSlashes(path) == holdFolder_) {
      ++held_;
      // Waiting gives up the mutex, so held() and release() can run meanwhile. The test is for no
      // hold at all: a new hold set before this thread wakes keeps it waiting, whatever its
      // folder.
      released_.wait(lock, [&] { return holdFolder_.empty(); });
      --held_;
    }
  }
  if (!refuseFolder.empty() && TrimTrailingSlashes(path) == TrimTrailingSlashes(refuseFolder)) {
    error = folderError;
    return nullptr;
  }
  return RealFileSystem().openFolder(path, error);
}

void FakeFileSystem::hold(const std::string& folder) {
  std::lock_guard lock(mutex_);
  holdFolder_ = std::string(TrimTrailingSlashes(folder));
}

void FakeFileSystem::release() {
  {
    std::lock_guard lock(mutex_);
    holdFolder_.clear();
  }
  // Several listings may wait at once, so all are woken.
  released_.notify_all();
}

int FakeFileSystem::held() {
  std::lock_guard lock(mutex_);
  return held_;
}
