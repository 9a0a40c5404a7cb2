#pragma once
// One writer of links.txt at a time.
//
// Every program of ours that changes links.txt (the window's saves, an
// import, the page titles) holds this lock from reading the file to
// writing it, so that each change is made on the file as the writer before
// left it. It is an advisory lock (flock) on links.txt itself, at the end
// of its symbolic links: a save by rename gives the file a new inode, so a
// lock on the old one is worth nothing once the new one is in place; a
// lock that is held is checked to be on the file the path names now, and
// taken again on that one when it is not. While there is no links.txt, its
// folder is locked in its place (the file that appears is made by a writer
// holding that lock). A rewrite in place keeps the inode, so the lock also
// works where the folder refuses new files.
//
// Where no lock can be taken (a file system without locks, a file or folder
// we may not open), the writer goes on unlocked: the check of the file's
// stamp just before each save still keeps it from writing over a change it
// has not read, as it does for other programs, which do not lock.

#include <string>

#include "store/FileHandle.h"

class LinksFileLock {
 public:
  enum class Mode {
    Exclusive,  // a writer
    Shared,     // a reader that must not see a rewrite in place half done
  };

  LinksFileLock() = default;

  // Takes the lock on the links file `path`, waiting at most `waitMs`
  // milliseconds for another holder to let go; a negative wait waits as
  // long as it takes.
  static LinksFileLock Take(const std::string& path, int waitMs, Mode mode = Mode::Exclusive);

  bool held() const { return file_.fd() >= 0; }
  // Another writer held it for longer than the wait.
  bool timedOut() const { return timedOut_; }
  void release() { file_.reset(); }

 private:
  FileHandle file_;
  bool timedOut_ = false;
};

// How long each kind of writer waits for the lock. The window's thread
// must never stop for long: it gives up after a short wait and tries again
// as after any other writer's change. A command-line run waits as a
// command waits, but not for ever on a program that has stopped.
constexpr int kWindowLockWaitMs = 250;
constexpr int kCommandLockWaitMs = 60000;
