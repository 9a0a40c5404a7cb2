#pragma once
// `tagvane --titles` and `tagvane --check`: the jobs of the command line
// that send requests. They run on the event loop of the application object
// that must exist (a QCoreApplication: no display), and Ctrl+C stops them.
//
// --titles fetches the titles of the bookmarks that want one (WantsTitle)
// and saves them into links.txt once at the end, also when stopped: every
// title fetched by then is saved (links/TitleSave.h). With --dry-run it
// prints each new tag and its address and writes nothing.
//
// --check checks every web address of links.txt once, prints one line per
// dead link, "reason<TAB>address", in the order of links.txt, then a
// summary; links.txt is never changed. The dead links go to the dead-link
// file beside it (links/DeadLinks.h), unless --dry-run: when stopped, the
// addresses not reached keep what the last check found. When no address
// got any answer, the computer has no connection, which is no finding: the
// check fails and the dead-link file stays as it was.
//
// Progress shows on `err` while it is a terminal (context.terminal).

#include <ostream>

#include "app/CommandLine.h"
#include "app/CommandRun.h"
#include "links/net/LinkFetcher.h"

// `limits.jobs` is taken from the command line.
int RunLinkJob(const CommandLine& command, const CommandContext& context, std::ostream& out,
               std::ostream& err, FetchLimits limits = {});
