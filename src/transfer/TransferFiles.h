#pragma once
// Whole files in and out for imports, exports and backups.

#include <sys/types.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "store/LargeMemory.h"

struct FileBytes {
  enum class Status { Read, Missing, Unreadable };
  Status status = Status::Missing;
  // In large pages where it is large: a big file is read without a page
  // fault for every 4 KB of it.
  LargeBytes bytes;
  std::string error;  // names the file and the reason unless Read
  std::string_view text() const { return std::string_view(bytes.data(), bytes.size()); }
};

// The whole file. A folder, a FIFO or a device is Unreadable, never waited on.
FileBytes ReadFileBytes(const std::string& path);

// A file that appears whole or not at all. The bytes go to a temporary file
// beside the target (created with the umask's permissions), named
// ".<name>.<pid>.<n>" and locked while it is written, so that a start after
// a kill can tell it from a file still being written and remove it
// (RemoveDeadTempFiles in store/LinksSave.h); commit() syncs it, renames it
// over the target and syncs the folder. Until then, and on any failure, the
// target is untouched and the temporary file is removed when the object
// goes. A symbolic link to an existing file is written through; the link
// stays.
//
// Only a regular file is ever replaced. A target that exists as anything
// else is refused, or, with NonRegular::WriteInto, a pipe (FIFO) or a
// character device (such as /dev/null) is written into as it is, with no
// temporary file, waiting for a reader as a shell's redirection would.
class AtomicFile {
 public:
  enum class NonRegular { Refuse, WriteInto };
  explicit AtomicFile(std::string path, NonRegular nonRegular = NonRegular::Refuse);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  bool open();
  bool write(std::string_view bytes);
  // Permission bits for the file; without them a file it replaces keeps
  // its own and a new one has the umask's.
  void setMode(mode_t mode) { mode_ = mode; }

  enum class Existing { Replace, Keep };
  // With Keep an existing target stays as it is and commit() fails with
  // alreadyExists() set.
  bool commit(Existing existing);

  bool alreadyExists() const { return errorNumber_ == EEXIST; }
  // "<path>: <reason>" after a failure.
  std::string error() const;

 private:
  bool fail(int errorNumber, std::string reason = {});
  bool openInto();

  std::string path_;
  std::string target_;
  std::string tempPath_;
  NonRegular nonRegular_;
  bool into_ = false;   // writing into a pipe or device, not a temporary file
  std::string reason_;  // replaces strerror(errorNumber_) when set
  int fd_ = -1;
  // Bytes written, and how many of them the disk was asked to take already.
  off_t written_ = 0;
  off_t handedOn_ = 0;
  bool committed_ = false;
  std::optional<mode_t> mode_;
  int errorNumber_ = 0;
};
