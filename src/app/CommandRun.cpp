#include "app/CommandRun.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "app/HelpText.h"
#include "store/LinksDocument.h"
#include "store/LinksFileLock.h"
#include "transfer/Backups.h"
#include "transfer/BookmarkExport.h"
#include "transfer/BookmarkImport.h"
#include "transfer/BookmarkImportFile.h"
#include "view/HelperThread.h"

namespace {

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

int RunImport(const CommandLine& command, const CommandContext& context, std::ostream& out,
              std::ostream& err) {
  const std::string linksPath = LinksPathFor(command, context.programDir);
  LinksDocument links(linksPath);
  links.clock = [now = context.now] { return now; };
  links.searchForms = SearchForms::None;
  // links.txt is read, and its paths hashed, on the helper while this
  // thread does the larger part: the bookmark file made into lines. Read
  // unlocked: the commit below locks the file and reads it again only when
  // someone saved meanwhile.
  std::optional<ImportCandidates> candidates;
  std::string inputError;
  const auto readInput = [&] {
    BookmarkFileRead input = ReadBookmarkFile(command.file, context.now, context.importLimits, linksPath);
    if (input.candidates)
      candidates = std::move(input.candidates);
    else
      inputError = std::move(input.error);
  };
  std::optional<LinePaths> paths;
  const auto readLinks = [&] {
    links.read();
    paths.emplace(links.lines);
  };
  if (const std::unique_ptr<HelperThread> helper = HelperThread::IfUseful()) {
    helper->runBeside(readLinks, readInput);
  } else {
    readLinks();
    readInput();
  }
  if (!candidates) {
    err << inputError << "; nothing imported.\n";
    return kExitFailed;
  }

  ImportResult result;
  const LinksDocument::Edit importInto = [&](LineList& lines, bool) {
    DocumentEdit edit;
    // A missing links.txt is an empty list: the import's own lines make the
    // new file, without the starter lines a first window start shows.
    result = KeepNewCandidates(*candidates, lines, paths ? &*paths : nullptr);
    // Refused whole rather than cut short: the user chooses what to leave out.
    if (std::string refused = LinksGrowthError(linksPath, static_cast<std::size_t>(std::max<std::int64_t>(
                                                              links.stamp().size, 0)),
                                               result.addedBytes, context.importLimits.linksBytes);
        result.addedBytes > 0 && !refused.empty()) {
      edit.refused = std::move(refused);
      return edit;
    }
    // A dry run changes nothing.
    if (command.dryRun) return edit;
    edit.made.command = "Imported";
    edit.made.edits.reserve(result.lines.size());
    lines.reserve(static_cast<size_t>(lines.count()) + result.lines.size());
    for (std::string& line : result.lines) {
      edit.made.edits.push_back({std::nullopt, std::move(line), -1, lines.count()});
      lines.append(*edit.made.edits.back().after);
    }
    return edit;
  };
  if (command.dryRun) {
    if (links.unreadable()) {
      err << links.readError() << "; nothing imported.\n";
      return kExitFailed;
    }
    const DocumentEdit edit = importInto(links.lines, false);
    if (!edit.refused.empty()) {
      err << edit.refused << "; nothing imported.\n";
      return kExitFailed;
    }
    out << ImportSummary(result) << '\n';
    return kExitDone;
  }
  DocumentCommit options;
  // The backup is made once the new text is safe on disk, as the last step
  // before it replaces the old: a save by rename leaves the old file as it
  // was, so the backup is that file under a second name, with no copy.
  options.backup = BackupOf::Replaced;
  options.calls = context.calls;
  options.lockWaitMs = kCommandLockWaitMs;
  options.retryWhenBusy = false;
  const DocumentCommitResult saved = links.commit(importInto, options);
  if (!saved.backupError.empty()) err << "No backup made (" << saved.backupError << "); importing all the same.\n";
  switch (saved.end) {
    case DocumentCommitResult::End::Done:
      // Recorded for the window's Alt+U. A history that cannot be written
      // leaves the import done all the same.
      if (!saved.historyError.empty())
        err << saved.historyError << "; the import stands, but Alt+U cannot take it back.\n";
      [[fallthrough]];
    case DocumentCommitResult::End::Unchanged:
      out << ImportSummary(result) << '\n';
      return kExitDone;
    case DocumentCommitResult::End::Refused:
      err << saved.refused << "; nothing imported.\n";
      return kExitFailed;
    case DocumentCommitResult::End::GivenUp:
      if (saved.status == DocumentSaveResult::Status::Busy)
        err << linksPath << " is being saved by another program that has not finished in "
            << kCommandLockWaitMs / 1000 << " seconds; nothing imported.\n";
      else
        err << (saved.error.empty()
                    ? "Could not save " + linksPath + ": the file was changed by another program since Tagvane read it"
                    : saved.error)
            << ", again and again; nothing imported.\n";
      return kExitFailed;
    case DocumentCommitResult::End::NotSaved:
      err << (saved.status == DocumentSaveResult::Status::Unreadable ? links.readError() : saved.error)
          << "; nothing imported.\n";
      return kExitFailed;
  }
  return kExitFailed;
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
