#pragma once
// The jobs of the command line: import, export, help and version. They need
// no display and leave any running window alone: a window following the same
// links.txt reads what an import wrote.

#include <ctime>
#include <functional>
#include <ostream>
#include <string>

#include "app/CommandLine.h"
#include "transfer/BookmarkImportFile.h"

class FileCalls;

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;  // the job could not be done; the reason is on `err`
constexpr int kExitUsage = 2;   // the options were not understood

constexpr int kExitStopped = 130;  // stopped by Ctrl+C, as a shell counts SIGINT

struct CommandContext;
// The jobs that send requests (--titles, --check), which live with the
// network code (links/net/LinksCommand.h).
using LinkJobRunner =
    std::function<int(const CommandLine&, const CommandContext&, std::ostream& out, std::ostream& err)>;

struct CommandContext {
  std::string programDir;      // folder of the default links.txt (app/DataFolder.h), with a trailing "/"
  std::time_t now = 0;         // dates of imported lines without their own, the backup's name
  FileCalls* calls = nullptr;  // the save's file calls; null: the system's
  LinkJobRunner linkJobs;      // empty: --titles and --check cannot run
  bool terminal = false;       // `err` is a terminal: long jobs show their progress there
  ImportLimits importLimits;   // the largest bookmark file an import reads, links.txt it may make
};

// The links file a job works on: --links, or links.txt in the folder that
// --links names, or links.txt in the program's folder.
std::string LinksPathFor(const CommandLine& command, const std::string& programDir);

// Runs one job and returns the exit status. The result is one line on `out`;
// a failure is one line on `err` saying why, and a backup that could not be
// made one more line there (the import goes on without it).
//
// An import reads links.txt (a missing one is an empty list), copies it into
// backups/ when it is about to change, appends the new lines and saves once,
// through the same safe save as the window, against the version it read: when
// another program (a window) saved in between, it reads again and redoes the
// import, a few times at most. With --dry-run nothing is written. An export
// reads links.txt in pieces and refuses to write over the links file itself.
// An import is refused, with nothing written, when its file is too large or
// no bookmark file (transfer/BookmarkImportFile.h), and when it would make
// links.txt larger than context.importLimits.linksBytes.
int RunCommandLine(const CommandLine& command, const CommandContext& context, std::ostream& out,
                   std::ostream& err);
