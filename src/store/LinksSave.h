#pragma once
// Writing links.txt.
//
// A save never leaves the file cut short: the new text goes to a temporary
// file beside it, which is synced and renamed over the old file. The
// temporary file has no name until just before the rename (where the file
// system allows), so a save that is killed leaves nothing behind; a named one
// is locked while it is written, and a start removes those no running
// program holds.

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "store/LineList.h"
#include "store/LinksFile.h"

// The few file-system calls of a save, so that tests can make one fail or
// wait where a temporary folder cannot (a folder that refuses new files even
// to root, a file system without unnamed files, a write that fails halfway).
// Each behaves as its system call: a result below 0 with errno set.
class FileCalls {
 public:
  virtual ~FileCalls() = default;
  // An unnamed file in `folder` (O_TMPFILE), open for writing.
  virtual int openUnnamed(const std::string& folder, mode_t mode);
  // Gives the unnamed file open as `fd` the name `path`.
  virtual int linkUnnamed(int fd, const std::string& path);
  // A new file named after `pathTemplate`, whose last six bytes "XXXXXX"
  // are replaced (mkostemp).
  virtual int createNamed(std::string& pathTemplate);
  virtual ssize_t write(int fd, const void* data, size_t size);
  virtual int fsync(int fd);
  virtual int rename(const std::string& from, const std::string& to);
};

// The calls as the system makes them.
FileCalls& SystemFileCalls();

// How a save puts its new text where the old was.
enum class SaveReplaces {
  ByRename,  // a new file takes the old one's name: the old file stays as it was
  InPlace,   // the old file is written over (its folder refuses new files)
};

struct SaveOptions {
  // When set, the save refuses to replace a file whose stamp differs: some
  // other program changed it since this run read or wrote it.
  const FileStamp* expected = nullptr;
  FileCalls* calls = nullptr;  // null: SystemFileCalls()
  // Called once the new text is safe on disk, just before it takes the old
  // file's place (or, in a folder that refuses new files, before the old
  // text is written over): the last moment to keep the old file (a backup).
  // Called again with InPlace when a rename it was called for is refused
  // and the file is then written over: a backup that is the old file under
  // a second name must become a copy of its own before that.
  std::function<void(SaveReplaces)> beforeReplace;
};

// How a save of links.txt ended. WriteLinksFile ends in Saved, Failed,
// ReadOnly or ChangedOnDisk; Busy and Unreadable are the document's
// (LinksDocument.h), which stop a save before anything is written.
enum class SaveStatus {
  Saved,
  Busy,           // another writer held the lock past the wait
  Unreadable,     // the file could not be read: nothing is saved over it
  ChangedOnDisk,  // not the version expected (another program saved since): left alone
  ReadOnly,       // its permission bits forbid us to write it: left alone
  Failed,         // the file is as it was before the save
};

struct SaveResult {
  using Status = SaveStatus;
  Status status = Status::Failed;
  std::string error;     // names the file and the reason unless Saved
  FileStamp stamp;       // of the file as written, when Saved
  bool inPlace = false;  // rewritten in place: its folder refused new files
  bool ok() const { return status == Status::Saved; }
};

// Writes every line followed by its line end (after a byte-order mark when
// withBom), syncs the new text, gives it the old file's owner and
// permissions and puts it in place of the old file. A line read from the
// file keeps the end it had there (LF, CR LF or CR); any other ends in LF.
// A symlinked `path` is written at its target.
//
// A folder that refuses new files while the file itself may be written (no
// temporary file can be made) gets the file rewritten in place: the new
// text and the old are first written and synced to a recovery file
// (LinksSaveRecovery.h), from which the next start finishes a rewrite that
// a kill cut short; then the file is written, synced and cut to length, the
// old bytes held in memory and written back if the write fails. Where no
// recovery file can be written, the file is not written over at all.
//
// On failure the old file is untouched and no temporary file stays; the one
// exception is a failed sync of the folder after the rename: the new text is
// then in place but may not survive a power cut, reported as a failure.
SaveResult WriteLinksFile(const std::string& path, const LineList& lines, bool withBom,
                          const SaveOptions& options = {});

// Whether a file of this mode and owner may be written by us, judged by its
// permission bits: the owner's bits when we own it, else those of our group
// or of others. Root is held to the owner's bits, so that a file its owner
// made read-only stays so even though root could write it.
bool PermitsWriting(mode_t mode, uid_t owner, gid_t group);

// The file a save of `path` writes: `path` itself or, when it is a symbolic
// link, the end of its chain of links, which may not exist yet. `path` when
// the chain cannot be followed.
std::string LinksTarget(const std::string& path);

// Makes a rename or a new name in `folder` durable. A folder that cannot be
// opened for reading, or a file system without folder sync, leaves that to
// the system. Returns 0 or the errno of the failed sync.
int SyncFolder(const std::string& folder);

// Removes the temporary files of saves of `path` that were killed before they
// finished: files named as this program names them, beside the target, that
// no running program holds locked. Returns how many were removed.
int RemoveDeadTempFiles(const std::string& path);

// The same for the files named `name` in `folder` for which `isTarget`
// holds. Two namings are ours: ".<name>.XXXXXX" (a save of links.txt, six
// letters or digits, locked while it is written) and ".<name>.<pid>.<n>"
// (transfer/TransferFiles.h: an export, a backup), removed only when the
// process <pid> is gone too. Only regular files are removed.
int RemoveDeadTempFiles(const std::string& folder,
                        const std::function<bool(std::string_view name)>& isTarget);
