#pragma once
// The real file system with failures on request: each call does the real
// thing unless a test has scripted it to fail.

#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/FileSystem.h"

class FakeFileSystem final : public FileSystem {
 public:
  int renameNoReplace(const std::string& from, const std::string& to) override;
  int removeAt(int dirFd, const char* name, bool folder) override;
  std::unique_ptr<FileReader> openRead(const std::string& path, int& error) override;
  bool moveToTrash(const std::string& path) override;
  std::unique_ptr<FolderReader> openFolder(const std::string& path, int& error) override;

  // Every rename fails with this errno when it is not 0 (EXDEV: the target
  // lies on another file system).
  int renameError = 0;
  // Removing an entry of this name (the last part of a path) fails with
  // `removeError`; other entries are removed for real.
  std::string refuseRemoving;
  int removeError = 0;
  // Reading fails with `readError` once this many bytes were read (never
  // when negative); EIO by default.
  long long readFailsAfter = -1;
  int readError = 5;

  // Set: the entry's file system has no trash.
  bool noTrash = false;
  int trashed = 0;

  // Opening the folder `refuseFolder` (a path, trailing "/" or not) fails
  // with `folderError`: a folder that cannot be read, also for root.
  std::string refuseFolder;
  int folderError = 13;  // EACCES

  // Opening the folder `holdFolder` waits until release(), as an opendir on
  // a network mount gone away does; other folders list at once. Called on
  // the explorer's worker threads, so guarded.
  void hold(const std::string& folder);
  void release();
  // Listings waiting in hold now.
  int held();

  int renames = 0;
  int removals = 0;

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  std::string holdFolder_;  // guarded by mutex_
  int held_ = 0;            // guarded by mutex_
};
