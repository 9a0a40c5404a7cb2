#pragma once
// The few file-system calls of the explorer whose failures a test cannot
// provoke with a temporary folder: a rename refused across file systems, a
// read error in the middle of a file, a removal the system refuses, a folder
// that cannot be read (the tests run as root too), a listing that hangs as
// on a network mount gone away. Everything else in the explorer calls the
// system directly. One real implementation (platform/posix), one scripted
// double (platform/fake).

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class FileReader {
 public:
  virtual ~FileReader() = default;
  // Reads up to `size` bytes: the count read, 0 at the end of the file, or
  // minus the errno of a failure.
  virtual std::int64_t read(char* buffer, std::size_t size) = 0;
};

class FolderReader {
 public:
  virtual ~FolderReader() = default;
  // The name of the next entry, "." and ".." left out; valid until the next
  // call. Null at the end, or when reading failed (error() then says why).
  virtual const char* next() = 0;
  // 0 at a clean end, else the errno of the failed read.
  virtual int error() const = 0;
  // What the entry `name` of this folder is, symbolic links followed: 0, or
  // the errno of the failure (a dangling link: ENOENT).
  virtual int statEntry(const char* name, struct stat& status) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Renames `from` to `to`, never replacing an entry that exists at `to`.
  // 0, or the errno of the failure (EEXIST when `to` exists, EXDEV across
  // file systems).
  virtual int renameNoReplace(const std::string& from, const std::string& to) = 0;
  // Removes the entry `name` of the open folder `dirFd` (AT_FDCWD: `name` is
  // a path): an empty folder when `folder`, else anything but a folder. A
  // symbolic link is removed itself, never what it points to. 0 or errno.
  virtual int removeAt(int dirFd, const char* name, bool folder) = 0;
  // Opens a file for reading: the reader, or null with `error` set to errno.
  virtual std::unique_ptr<FileReader> openRead(const std::string& path, int& error) = 0;
  // Opens a folder for listing: the reader, or null with `error` set to
  // errno. May block as long as the system does (a hung network mount):
  // the window calls it off its own thread.
  virtual std::unique_ptr<FolderReader> openFolder(const std::string& path, int& error) = 0;
  // Moves a file or folder to the desktop's trash (the freedesktop trash
  // every file manager restores from). False when its file system has no
  // trash that may be used or made: the entry is then left where it is.
  virtual bool moveToTrash(const std::string& path) = 0;
};

// The system's own file system.
FileSystem& RealFileSystem();
