/*
 * Renames, creates and moves entries, and reports each outcome as a value. Names and paths are
 * checked first; the change itself then uses a call that fails when the target exists, so a name
 * taken between check and change is still reported. RenameSelected, CreateTextFile and
 * CreateFolder attach a ListRequest that selects the new path, while MoveSelectedFile returns only
 * texts and the target path.
 */
#include "explorer/FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "explorer/FileInfo.h"
#include "explorer/FileRecord.h"
#include "explorer/FileTime.h"
#include "explorer/SizeText.h"

namespace {
// lstat looks at the link itself, so a dangling link counts as existing here, while PathSize would
// answer -2 for it.
bool EntryExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Takes the half-filled result over from the caller, so its Path survives into the refusal.
CreateResult NotCreated(CreateResult result) {
  result.Outcome = CreateOutcome::NotAName;
  result.Message = std::string(kNotCreatedNotice);
  return result;
}
}  // namespace

bool IsEntryName(std::string_view text) {
  // The explicit length 2 keeps the zero byte in the search set; without it the view would end
  // after "/". Empty text passes: RenameSelected rejects it beforehand, and CreateTextFile makes
  // ".txt" of it.
  return text != "." && text != ".." && text.find_first_of(std::string_view("/\0", 2)) == text.npos;
}

RenameResult RenameSelected(std::string_view explorerPath, std::string_view selectedDir,
                            std::string_view boxText, FileSystem& fs) {
  RenameResult result;
  // Plain joining adds no separator, so `selectedDir` has to end in "/" itself. The path is set
  // before the tests, so failures carry it as well.
  result.NewPath = std::string(selectedDir) + std::string(boxText);
  if (boxText.empty()) {
    result.Failure = RenameFailure::EmptyName;
    return result;
  }
  if (!IsEntryName(boxText)) {
    result.Failure = RenameFailure::NotAName;
    return result;
  }
  // Has to come before the existence test: an unchanged name exists, and would be reported as
  // TargetExists.
  if (result.NewPath == explorerPath) {
    result.Failure = RenameFailure::Unchanged;
    return result;
  }
  // Any entry counts, a folder or a dangling link too: a rename never
  // replaces what is there. The no-replace rename below closes the gap
  // between this test and the rename.
  if (EntryExists(result.NewPath)) {
    result.Failure = RenameFailure::TargetExists;
    return result;
  }
  const int error = fs.renameNoReplace(std::string(explorerPath), result.NewPath);
  if (error != 0) {
    result.Failure = error == EEXIST ? RenameFailure::TargetExists : RenameFailure::Refused;
    result.Error = error;
    return result;
  }
  // PathSize follows links, so a renamed dangling link gives -2: the rename counts as a success,
  // but no listing is requested.
  if (PathSize(result.NewPath) != -2)
    result.List = ListRequest{std::string(FolderPart(result.NewPath)), result.NewPath};
  return result;
}

bool RenameIsChanged(std::string_view explorerPath, std::string_view selectedDir, std::string_view boxText) {
  // Compares in pieces, without building the joined path. The length test comes first because it
  // guarantees that `explorerPath` is at least as long as `selectedDir`, which the last substr
  // needs. For "/a/b.txt" with "/a/" and "b.txt", 3 + 5 equals 8 and both pieces match, so nothing
  // has changed.
  return selectedDir.size() + boxText.size() != explorerPath.size() ||
         explorerPath.substr(0, selectedDir.size()) != selectedDir ||
         explorerPath.substr(selectedDir.size()) != boxText;
}

std::string NewTextFileDefaultName(std::int64_t nowSeconds) { return "text-" + LocalStampText(nowSeconds); }

namespace {
// write may take only part of the bytes: if 4 of 10 are taken, the loop goes on with the other 6.
// An interrupted call is repeated; after any other error errno is left for the caller to read.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}
}  // namespace

CreateResult CreateTextFile(std::string_view explorerFolder, std::string_view name) {
  CreateResult result;
  result.Path = WithTrailingSlash(explorerFolder) + std::string(name) + ".txt";
  if (!IsEntryName(name)) return NotCreated(std::move(result));
  // O_EXCL: an existing file, folder or link of that name is never opened,
  // so nothing the user has is overwritten.
  const int fd = ::open(result.Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    result.Error = errno;
    result.Outcome = result.Error == EEXIST ? CreateOutcome::Exists : CreateOutcome::Failed;
    result.Message = std::string(result.Error == EEXIST ? kFileExistsNotice : kCreateFileError);
    return result;
  }
  const bool written = WriteAll(fd, kNewFileContent);
  // Saved now because the close below may overwrite errno.
  const int writeError = written ? 0 : errno;
  // Closing counts as part of writing, since some file systems report a failed write only then.
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    // The file is ours and incomplete: take it away again.
    result.Error = written ? errno : writeError;
    ::unlink(result.Path.c_str());
    result.Outcome = CreateOutcome::Failed;
    result.Message = std::string(kCreateFileError);
    return result;
  }
  result.Outcome = CreateOutcome::Created;
  result.List = ListRequest{std::string(explorerFolder), result.Path};
  return result;
}

CreateResult CreateFolder(std::string_view explorerFolder, std::string_view name) {
  CreateResult result;
  result.Path = WithTrailingSlash(explorerFolder) + std::string(name);
  if (!IsEntryName(name)) return NotCreated(std::move(result));
  // The process's umask narrows 0777. An existing entry makes mkdir fail with EEXIST, which only
  // Error tells apart from other failures.
  if (::mkdir(result.Path.c_str(), 0777) != 0) {
    result.Error = errno;
    result.Outcome = CreateOutcome::Failed;
    result.Message = std::string(kCreateFolderError);
    return result;
  }
  result.Outcome = CreateOutcome::Created;
  result.List = ListRequest{std::string(explorerFolder), result.Path};
  return result;
}

std::string MoveDestinationProposal(std::string_view path) { return std::string(ParentOf(ParentOf(path))); }

MoveResult MoveSelectedFile(std::string_view path, std::string_view destination, FileSystem& fs) {
  MoveResult result;
  const std::string from(path);
  // Negative covers both a folder (-1) and a missing path (-2); the result's default outcome,
  // NotAFile, already fits both.
  if (PathSize(from) < 0) return result;
  if (PathSize(std::string(destination)) != -1) {
    result.Outcome = MoveOutcome::BadDestination;
    return result;
  }
  result.Target = WithTrailingSlash(destination) + std::string(NamePart(path));
  // Three answers matter: -1 is a folder, 0 or more a file, and -2 nothing that stat can reach. A
  // dangling link also gives -2, so it is left to renameNoReplace to refuse it.
  const std::int64_t there = PathSize(result.Target);
  if (there == -1) {
    result.Outcome = MoveOutcome::TargetFolderExists;
    return result;
  }
  // A file already seen there is treated as EEXIST without trying the rename, so it shares the
  // branch below with one that appears in the meantime.
  const int error = there >= 0 ? EEXIST : fs.renameNoReplace(from, result.Target);
  if (error == EEXIST) {
    result.Outcome = MoveOutcome::TargetFileExists;
    result.Notice = std::string(kFileExistsNotice);
    return result;
  }
  if (error != 0) {
    result.Outcome = MoveOutcome::Failed;
    result.Error = error;
    result.Message = std::string(kMoveError);
    return result;
  }
  result.Outcome = MoveOutcome::Moved;
  // The size is read at the new place, after the move.
  result.Notice =
      " Success: " + std::string(NamePart(result.Target)) + "   /   " + SizeText(PathSize(result.Target));
  return result;
}
