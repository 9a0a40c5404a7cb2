#include "app/CommandRun.h"

#include <sys/stat.h>

#include <future>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "app/HelpText.h"
#include "store/LinksFile.h"
#include "store/LinksSave.h"
#include "transfer/Backups.h"
#include "transfer/BookmarkExport.h"
#include "transfer/BookmarkImport.h"
#include "transfer/TransferFiles.h"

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

int RunImport(const CommandLine& command, const CommandContext& context, std::ostream& out,
              std::ostream& err) {
  // The bookmark file is read and made into lines on a second thread while
  // links.txt is read and its paths are hashed.
  struct Bookmarks {
    std::string error;  // the file could not be read
    ImportCandidates candidates;
  };
  std::future<Bookmarks> reading = std::async(std::launch::async, [&file = command.file, now = context.now] {
    Bookmarks bookmarks;
    const FileBytes input = ReadFileBytes(file);
    if (input.status != FileBytes::Status::Read)
      bookmarks.error = input.error;
    else
      bookmarks.candidates = ReadImportCandidates(input.text(), now);
    return bookmarks;
  });
  std::optional<ImportCandidates> candidates;
  // The candidates once the second thread is done; on failure, says why the
  // bookmark file cannot be read.
  const auto haveCandidates = [&] {
    if (candidates) return true;
    Bookmarks bookmarks = reading.get();
    if (!bookmarks.error.empty()) {
      err << bookmarks.error << "; nothing imported.\n";
      return false;
    }
    candidates = std::move(bookmarks.candidates);
    return true;
  };
  const std::string linksPath = LinksPathFor(command, context.programDir);
  bool backupTried = false;
  for (int attempt = 1;; ++attempt) {
    // The lines stay views of the bytes read: an import neither needs nor
    // pays for the upper-cased copies the window keeps of every line.
    const LinksBytes read = ReadLinksBytes(linksPath);
    if (read.status == LinksReadResult::Status::Unreadable) {
      // An unreadable bookmark file is named first: it is what was asked for.
      if (haveCandidates()) err << read.error << "; nothing imported.\n";
      return kExitFailed;
    }
    bool hadBom = false;
    std::vector<std::string_view> lines =
        SplitFileLineViews(std::string_view(read.bytes.data(), read.bytes.size()), &hadBom);
    // A missing links.txt is an empty list: the import's own lines make the
    // new file, without the starter lines a first window start shows. The
    // new lines go after the old ones as views of the candidates'.
    std::vector<std::string_view> added;
    ImportResult result;
    {
      // Views of `lines`, which grows below.
      const ReadLinePaths paths(lines);
      if (!haveCandidates()) return kExitFailed;
      result = KeepNewCandidates(*candidates, paths, added);
    }
    if (command.dryRun || added.empty()) {
      out << ImportSummary(result) << '\n';
      return kExitDone;
    }
    lines.insert(lines.end(), added.begin(), added.end());
    SaveOptions options;
    options.expected = &read.stamp;
    options.calls = context.calls;
    // The backup is made once the new text is safe on disk, as the last step
    // before it replaces the old: a save by rename leaves the old file as it
    // was, so the backup is that file under a second name, with no copy.
    options.beforeReplace = [&](SaveReplaces how) {
      if (backupTried) return;
      backupTried = true;
      const BackupResult made = MakeImportBackupOf(
          linksPath, context.now, how == SaveReplaces::ByRename ? BackupBy::Link : BackupBy::Copy);
      if (!made.ok) err << "No backup made (" << made.error << "); importing all the same.\n";
    };
    const SaveResult saved = WriteLinksFile(linksPath, lines, hadBom, options);
    switch (saved.status) {
      case SaveResult::Status::Saved:
        out << ImportSummary(result) << '\n';
        return kExitDone;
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

int RunCommandLine(const CommandLine& command, const CommandContext& context, std::ostream& out,
                   std::ostream& err) {
  try {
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
