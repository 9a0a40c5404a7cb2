#include "app/CommandRun.h"

#include <sys/stat.h>

#include <future>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "app/HelpText.h"
#include "store/LinksFile.h"
#include "store/LinksFileLock.h"
#include "store/LinksHistory.h"
#include "store/LinksSave.h"
#include "transfer/Backups.h"
#include "transfer/BookmarkExport.h"
#include "transfer/BookmarkImport.h"
#include "transfer/BookmarkImportFile.h"

namespace {

// A window saving at the same moment makes the import read again; more than
// this many saves in a row means something rewrites the file without pause.
constexpr int kSaveAttempts = 5;

bool IsFolder(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// links.txt as an import reads it: the lines stay views of the bytes read,
// for an import neither needs nor pays for the upper-cased copies the
// window keeps of every line; their paths hashed, ready to be looked up.
struct ImportLinks {
  LinksBytes read;
  bool hadBom = false;
  std::vector<std::string_view> lines;
  std::optional<ReadLinePaths> paths;  // views of `lines`
};

void ReadImportLinks(const std::string& linksPath, ImportLinks& links) {
  links.paths.reset();
  links.read = ReadLinksBytes(linksPath);
  links.lines.clear();
  if (links.read.status == LinksReadResult::Status::Unreadable) return;
  links.lines =
      SplitFileLineViews(std::string_view(links.read.bytes.data(), links.read.bytes.size()), &links.hadBom);
  links.paths.emplace(links.lines);
}

// Held from reading links.txt to writing it, so that an import, a window's
// save or a title fetch at the same time each add to what the one before
// wrote. False when another writer held it past the wait.
bool LockAndRead(const std::string& linksPath, LinksFileLock& lock, ImportLinks& links) {
  lock.release();
  lock = LinksFileLock::Take(linksPath, kCommandLockWaitMs);
  if (lock.timedOut()) return false;
  ReadImportLinks(linksPath, links);
  return true;
}

int RunImport(const CommandLine& command, const CommandContext& context, std::ostream& out,
              std::ostream& err) {
  const std::string linksPath = LinksPathFor(command, context.programDir);
  // links.txt is locked, read and its paths are hashed on a second thread
  // while this one, already running, does the larger part: the bookmark
  // file made into lines.
  ImportLinks links;
  LinksFileLock lock;
  bool locked = true;
  // A dry run writes nothing, and locks nothing.
  const bool dryRun = command.dryRun;
  std::future<void> linksReading = std::async(std::launch::async, [&] {
    if (dryRun)
      ReadImportLinks(linksPath, links);
    else
      locked = LockAndRead(linksPath, lock, links);
  });
  std::optional<ImportCandidates> candidates;
  {
    BookmarkFileRead input = ReadBookmarkFile(command.file, context.now, context.importLimits, linksPath);
    if (!input.candidates) {
      err << input.error << "; nothing imported.\n";
      return kExitFailed;  // once the second thread is done
    }
    candidates = std::move(input.candidates);
  }
  ReplacedFileBackup backup(linksPath, context.now);
  for (int attempt = 1;; ++attempt) {
    if (attempt == 1)
      linksReading.get();
    else
      locked = LockAndRead(linksPath, lock, links);
    if (!locked) {
      err << linksPath << " is being saved by another program that has not finished in "
          << kCommandLockWaitMs / 1000 << " seconds; nothing imported.\n";
      return kExitFailed;
    }
    if (links.read.status == LinksReadResult::Status::Unreadable) {
      err << links.read.error << "; nothing imported.\n";
      return kExitFailed;
    }
    // A missing links.txt is an empty list: the import's own lines make the
    // new file, without the starter lines a first window start shows. The
    // new lines go after the old ones as views of the candidates'.
    std::vector<std::string_view> added;
    const ImportResult result = KeepNewCandidates(*candidates, *links.paths, added);
    // Refused whole rather than cut short: the user chooses what to leave out.
    if (const std::string refused = LinksGrowthError(linksPath, links.read.bytes.size(), result.addedBytes,
                                                     context.importLimits.linksBytes);
        result.addedBytes > 0 && !refused.empty()) {
      err << refused << "; nothing imported.\n";
      return kExitFailed;
    }
    if (command.dryRun || added.empty()) {
      out << ImportSummary(result) << '\n';
      return kExitDone;
    }
    links.paths.reset();  // `lines` grows
    std::vector<std::string_view>& lines = links.lines;
    const LinksBytes& read = links.read;
    const bool hadBom = links.hadBom;
    lines.insert(lines.end(), added.begin(), added.end());
    SaveOptions options;
    options.expected = &read.stamp;
    options.calls = context.calls;
    options.source = std::string_view(read.bytes.data(), read.bytes.size());
    // The backup is made once the new text is safe on disk, as the last step
    // before it replaces the old: a save by rename leaves the old file as it
    // was, so the backup is that file under a second name, with no copy.
    options.beforeReplace = [&backup, &err](SaveReplaces how) {
      const bool told = !backup.error().empty();
      backup(how);
      if (!told && !backup.error().empty())
        err << "No backup made (" << backup.error() << "); importing all the same.\n";
    };
    const SaveResult saved = WriteLinksFile(linksPath, lines, hadBom, options);
    switch (saved.status) {
      case SaveResult::Status::Saved: {
        // Recorded for the window's Alt+U. A history that cannot be written
        // leaves the import done all the same.
        std::string error;
        const int first = static_cast<int>(lines.size() - added.size());
        if (!LinksHistory(HistoryPathFor(linksPath)).recordAdded("Imported", context.now, first, added, &error))
          err << error << "; the import stands, but Alt+U cannot take it back.\n";
        out << ImportSummary(result) << '\n';
        return kExitDone;
      }
      case SaveResult::Status::ChangedOnDisk:
        if (attempt < kSaveAttempts) continue;
        err << saved.error << ", again and again; nothing imported.\n";
        return kExitFailed;
      case SaveResult::Status::ReadOnly:
      case SaveResult::Status::Failed:
        err << saved.error << "; nothing imported.\n";
        return kExitFailed;
    }
  }
}

int RunExport(const CommandLine& command, const CommandContext& context, std::ostream& out,
              std::ostream& err) {
  const std::string linksPath = LinksPathFor(command, context.programDir);
  if (SameFile(command.file, linksPath)) {
    err << "Not exported: " << command.file << " is the links file itself; choose another file name.\n";
    return kExitFailed;
  }
  // Read in pieces and written as it goes: a links.txt of any size, even
  // one too large for the window to load, can be exported.
  const ExportResult exported = ExportLinksFile(linksPath, command.file);
  if (exported.linksMissing) {
    err << "Nothing to export: " << linksPath << " does not exist.\n";
    return kExitFailed;
  }
  (exported.ok ? out : err) << ExportSummary(exported, command.file) << '\n';
  return exported.ok ? kExitDone : kExitFailed;
}

}  // namespace

std::string LinksPathFor(const CommandLine& command, const std::string& programDir) {
  if (command.linksPath.empty()) return programDir + "links.txt";
  if (IsFolder(command.linksPath))
    return command.linksPath + (command.linksPath.ends_with('/') ? "" : "/") + "links.txt";
  return command.linksPath;
}

namespace {
// Before a command reads links.txt: what killed writers left, tidied. A
// rewrite that cannot be finished is said; the command goes on.
void TidyLinks(const CommandLine& command, const CommandContext& context, std::ostream& err) {
  const RecoveryResult tidied =
      TidyAfterKilledWriters(LinksPathFor(command, context.programDir), kCommandLockWaitMs);
  if (!tidied.error.empty()) err << tidied.error << '\n';
}
}  // namespace

int RunCommandLine(const CommandLine& command, const CommandContext& context, std::ostream& out,
                   std::ostream& err) {
  try {
    switch (command.action) {
      case CommandLine::Action::Import:
      case CommandLine::Action::Export:
      case CommandLine::Action::Titles:
      case CommandLine::Action::Check:
        TidyLinks(command, context, err);
        break;
      default:
        break;
    }
    switch (command.action) {
      case CommandLine::Action::Help:
        out << UsageText();
        return kExitDone;
      case CommandLine::Action::Version:
        out << kProductLine << '\n';
        return kExitDone;
      case CommandLine::Action::Import:
        return RunImport(command, context, out, err);
      case CommandLine::Action::Export:
        return RunExport(command, context, out, err);
      case CommandLine::Action::Titles:
      case CommandLine::Action::Check:
        if (context.linkJobs) return context.linkJobs(command, context, out, err);
        err << "This program cannot send requests.\n";
        return kExitFailed;
      case CommandLine::Action::Invalid:
        err << command.error << '\n';
        return kExitUsage;
      case CommandLine::Action::Window:
        break;
    }
    err << "The window is not opened from here.\n";
    return kExitUsage;
  } catch (const std::bad_alloc&) {
    err << "Stopped: there is not enough memory for this.\n";
    return kExitFailed;
  }
}
