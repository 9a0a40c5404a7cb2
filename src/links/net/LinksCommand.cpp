/*
 * Takes a link job from links.txt to its exit code: the lines are reduced to a plan of addresses,
 * a local event loop runs the requests, and what the callbacks gathered is printed and saved once
 * that loop has returned. RunCheck and RunTitles share Fetch, which ties LinkFetcher, the progress
 * line and the Ctrl+C pipe together. The pipe is global because a signal handler gets no context,
 * so one InterruptWatch may exist at a time. Findings go to `out`; progress and errors go to
 * `err`.
 */
#include "links/net/LinksCommand.h"

#include <fcntl.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <cctype>
#include <csignal>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "links/DeadLinks.h"
#include "links/LinkTargets.h"
#include "links/TitleSave.h"
#include "store/LinksDocument.h"
#include "transfer/DateText.h"

namespace {

constexpr qint64 kProgressEveryMs = 100;

// Ctrl+C while a job runs: the signal only writes a byte to a pipe, which
// the event loop reads and turns into `onInterrupt`. The job then ends as
// it would, saving what it has; a second Ctrl+C during that save is noted
// the same way and cannot cut it short.
int gInterruptPipe[2] = {-1, -1};

// Runs as a signal handler, where only async-signal-safe calls such as write are allowed. If the
// pipe is full the byte is lost without harm: the bytes already in it wake the loop just as well.
void NoteInterrupt(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(gInterruptPipe[1], &byte, 1);
}

class InterruptWatch {
 public:
  explicit InterruptWatch(std::function<void()> onInterrupt) {
    // Without a pipe neither notifier nor handler is set up, so Ctrl+C keeps the effect it had
    // before. O_NONBLOCK keeps the handler from hanging on a full pipe and lets the read loop
    // below end on an empty one.
    if (::pipe2(gInterruptPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(gInterruptPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this, onInterrupt = std::move(onInterrupt)] {
                       char bytes[16];
                       // Empties the pipe, since the notifier would fire again for as long as
                       // bytes are left in it.
                       while (::read(gInterruptPipe[0], bytes, sizeof bytes) > 0) {
                       }
                       // Several signals, in one wake-up or in later ones, lead to a single call
                       // of onInterrupt.
                       if (interrupted_) return;
                       interrupted_ = true;
                       onInterrupt();
                     });
    struct sigaction action {};
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    // Lets restartable system calls go on after the signal instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    // Comes last, when the pipe and its reader are ready for the handler. previous_ is restored
    // only if this call succeeded.
    installed_ = ::sigaction(SIGINT, &action, &previous_) == 0;
  }
  // Undoes the setup in reverse: the handler goes first, so that it cannot write to a closed
  // descriptor, then the notifier, then the pipe it watched. The descriptors return to -1 for the
  // next watch.
  ~InterruptWatch() {
    if (installed_) ::sigaction(SIGINT, &previous_, nullptr);
    notifier_.reset();
    for (int& fd : gInterruptPipe) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
  struct sigaction previous_ {};
  bool installed_ = false;
  bool interrupted_ = false;
};

// "what: n of total" on one terminal line, redrawn at most ten times a
// second and cleared at the end.
class Progress {
 public:
  Progress(std::ostream& err, bool shown, const char* what) : err_(err), shown_(shown), what_(what) {
    clock_.start();
  }
  // Draws when at least kProgressEveryMs have passed since the last drawing, or at once with
  // `now`. A call that comes too early is dropped, not postponed: after a drawing, results at 40
  // and 90 ms show nothing and one at 110 ms shows the count by then.
  void show(std::size_t done, std::size_t total, bool now = false) {
    if (!shown_ || (!now && clock_.elapsed() < kProgressEveryMs)) return;
    clock_.restart();
    err_ << '\r' << what_ << ": " << done << " of " << total << std::flush;
    drawn_ = true;
  }
  // Returns to the line's start and erases to its end, so that the next message begins on an empty
  // line. Nothing is written unless a line was drawn, which keeps the escape sequence out of
  // redirected output.
  void clear() {
    if (drawn_) err_ << "\r\033[K" << std::flush;
    drawn_ = false;
  }

 private:
  std::ostream& err_;
  bool shown_;
  const char* what_;
  QElapsedTimer clock_;
  bool drawn_ = false;
};

// Runs the fetch of `addresses` to its end or to Ctrl+C; returns whether it
// was stopped.
bool Fetch(LinkTask task, FetchLimits limits, const std::vector<std::string>& addresses, Progress& progress,
           const std::function<void(std::size_t, const LinkResult&)>& onResult) {
  LinkFetcher fetcher(task, limits);
  QEventLoop loop;
  bool stopped = false;
  fetcher.onResult = [&](std::size_t index, const LinkResult& result) {
    onResult(index, result);
    progress.show(fetcher.done(), fetcher.total());
  };
  fetcher.onFinished = [&](bool wasStopped) {
    stopped = wasStopped;
    loop.quit();
  };
  // Declared after the fetcher and thus destroyed before it, as its callback holds a reference to
  // the fetcher.
  InterruptWatch watch([&fetcher] { fetcher.stop(); });
  progress.show(0, addresses.size(), true);
  // Relies on start() reporting nothing from within the call: a quit() before exec() would have no
  // effect, and the loop would then wait for an end already reported.
  fetcher.start(addresses);
  loop.exec();
  progress.clear();
  return stopped;
}

struct PlanLines {
  LinksDocument links;
  std::vector<std::string_view> lines;  // views of links.lines
};

// links.txt's lines; false, with the reason on `err`, when it cannot be
// read. `nothing` says what is not done ("nothing checked").
bool ReadPlanLines(const std::string& linksPath, PlanLines& plan, std::ostream& err,
                   const std::string& nothing) {
  plan.links = LinksDocument(linksPath);
  plan.links.searchForms = SearchForms::None;
  switch (plan.links.read()) {
    case LinksDocument::ReadStatus::Missing:
      // `nothing` must not be empty; its first letter is raised to open the sentence, so "nothing
      // checked" gives "Nothing checked: ... does not exist."
      err << char(std::toupper(nothing[0])) << nothing.substr(1) << ": " << linksPath << " does not exist.\n";
      return false;
    case LinksDocument::ReadStatus::Unreadable:
      err << plan.links.readError() << "; " << nothing << ".\n";
      return false;
    case LinksDocument::ReadStatus::Loaded:
      break;
  }
  const LineList& lines = plan.links.lines;
  plan.lines.reserve(static_cast<size_t>(lines.count()));
  for (int i = 0; i < lines.count(); ++i) plan.lines.push_back(lines[i]);
  return true;
}

std::string Plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

int RunCheck(const CommandLine& command, const CommandContext& context, std::ostream& out, std::ostream& err,
             FetchLimits limits) {
  const std::string linksPath = LinksPathFor(command, context.programDir);
  CheckPlan plan;
  {
    PlanLines lines;
    if (!ReadPlanLines(linksPath, lines, err, "nothing checked")) return kExitFailed;
    // The plan holds its addresses as strings of its own, so it stays valid when the views and the
    // document behind them go at the end of this block.
    plan = PlanCheck(lines.lines);
  }  // the file's bytes go: memory follows the requests from here on
  const std::vector<std::string>& addresses = plan.addresses;

  std::vector<bool> checked(addresses.size(), false);
  std::unordered_map<std::string, DeadLink> found;
  std::size_t answered = 0;
  const std::string today = DateTextOf(std::time(nullptr));
  Progress progress(err, context.terminal, "Checking links");
  // With no address to check, no fetch is run and `stopped` stays false; the summary then tells of
  // 0 addresses.
  const bool stopped =
      !addresses.empty() &&
      Fetch(LinkTask::Check, limits, addresses, progress, [&](std::size_t i, const LinkResult& r) {
        checked[i] = true;
        // An error status is an answer too: a dead link that came with one still proves that the
        // connection works.
        if (r.status != 0) ++answered;
        if (r.state == LinkState::Dead)
          found.emplace(addresses[i], DeadLink{addresses[i], DeadReason(r), today});
      });

  std::size_t reached = 0;
  for (const bool was : checked) reached += was ? 1 : 0;
  // Five results without a status mean no connection, while a single one with a status lets the
  // check go on. `reached > 0` keeps an empty plan, or a stop before the first result, from being
  // taken for a lost connection.
  if (reached > 0 && answered == 0) {
    err << "No address answered ("
        << (found.empty() ? std::string("no answer") : found.begin()->second.reason)
        << " and the like): this computer seems to have no connection, so nothing is said of the links"
        << (command.dryRun ? "" : " and " + DeadLinksPathFor(linksPath) + " stays as it was") << ".\n";
    return stopped ? kExitStopped : kExitFailed;
  }

  // Walks the addresses, not `found`, because an unordered map would lose the order of links.txt.
  for (const std::string& address : addresses)
    if (const auto dead = found.find(address); dead != found.end())
      out << dead->second.reason << '\t' << address << '\n';
  std::string summary = stopped ? "Stopped after " + std::to_string(reached) + " of " +
                                      Plural(addresses.size(), "address", "addresses") + ": " +
                                      Plural(found.size(), "dead link", "dead links") + " so far."
                                : "Checked " + Plural(addresses.size(), "address", "addresses") + ": " +
                                      Plural(found.size(), "dead link", "dead links") + ".";
  if (plan.notHttp > 0)
    summary += " " + Plural(static_cast<std::size_t>(plan.notHttp), "address", "addresses") +
               " not checked (not http or https).";
  out << summary << '\n';

  if (!command.dryRun) {
    const std::string deadPath = DeadLinksPathFor(linksPath);
    std::vector<DeadLink> before;
    std::string error;
    // An old file that cannot be read costs its earlier findings but does not hold back the new
    // ones.
    if (!ReadDeadLinks(deadPath, before, error))
      err << error << "; the last check's findings are not kept.\n";
    const std::vector<DeadLink> merged = MergeDeadLinks(addresses, checked, found, before);
    // A failed write outranks a stop: the exit code is then kExitFailed even after Ctrl+C.
    if (!WriteDeadLinks(deadPath, merged, error)) {
      err << "The dead links were not kept: " << error << ".\n";
      return kExitFailed;
    }
  }
  return stopped ? kExitStopped : kExitDone;
}

int RunTitles(const CommandLine& command, const CommandContext& context, std::ostream& out, std::ostream& err,
              FetchLimits limits) {
  const std::string linksPath = LinksPathFor(command, context.programDir);
  AddressPlan plan;
  {
    PlanLines lines;
    if (!ReadPlanLines(linksPath, lines, err, "no titles fetched")) return kExitFailed;
    plan = PlanTitles(lines.lines);
  }
  const std::vector<std::string>& addresses = plan.addresses;
  if (addresses.empty()) {
    out << "No bookmark waits for a title (an http or https address tagged tag1 or not tagged).\n";
    return kExitDone;
  }

  TitleMap titles;
  // Titles by position in the plan, for counting and printing in its order; `titles` holds the
  // same ones by address, as the save wants them.
  std::vector<std::string> fetched(addresses.size());
  std::size_t reached = 0;
  std::size_t unreachable = 0;
  Progress progress(err, context.terminal, "Fetching titles");
  const bool stopped =
      Fetch(LinkTask::Title, limits, addresses, progress, [&](std::size_t i, const LinkResult& result) {
        ++reached;
        if (result.state == LinkState::Dead) ++unreachable;
        if (!result.title.empty()) {
          titles.emplace(addresses[i], result.title);
          fetched[i] = result.title;
        }
      });

  // Counts bookmarks, not addresses: a titled address that three lines share adds 3.
  std::size_t lineCount = 0;
  for (std::size_t i = 0; i < addresses.size(); ++i)
    if (!fetched[i].empty()) lineCount += plan.lines[i].size();
  // What is left of the results: 10 reached, 6 titled and 3 dead leave 1 page without a title.
  // Addresses not reached before a stop are in none of these counts.
  const std::size_t untitled = reached - titles.size() - unreachable;
  const std::string rest =
      (untitled > 0 ? "; " + Plural(untitled, "address has", "addresses have") + " none" : "") +
      (unreachable > 0 ? "; " + Plural(unreachable, "address", "addresses") + " could not be fetched" : "");
  const std::string progressNote = stopped ? "Stopped after " + std::to_string(reached) + " of " +
                                                 Plural(addresses.size(), "address", "addresses") + ". "
                                           : "";

  if (command.dryRun) {
    for (std::size_t i = 0; i < addresses.size(); ++i)
      if (!fetched[i].empty()) out << TitleTag(fetched[i]) << '\t' << addresses[i] << '\n';
    out << progressNote << "Would give " << Plural(lineCount, "bookmark", "bookmarks") << " a title" << rest
        << ".\n";
    return stopped ? kExitStopped : kExitDone;
  }
  // Without a title there is nothing to save, so links.txt is left alone and no backup is
  // attempted.
  if (titles.empty()) {
    out << progressNote << "No title found" << rest << ".\n";
    return stopped ? kExitStopped : kExitDone;
  }
  const TitleSaveResult saved = SaveTitles(linksPath, titles, std::time(nullptr), context.calls);
  // A failed backup or history entry is only reported; `status` alone decides whether the job
  // failed.
  if (!saved.backupError.empty())
    err << "No backup made (" << saved.backupError << "); saved all the same.\n";
  if (!saved.historyError.empty())
    err << saved.historyError << "; the titles stand, but Alt+U cannot take them back.\n";
  switch (saved.status) {
    case TitleSaveResult::Status::Saved:
      out << progressNote << "Gave "
          << Plural(static_cast<std::size_t>(saved.changed), "bookmark", "bookmarks") << " a title" << rest
          << ".\n";
      break;
    case TitleSaveResult::Status::Unchanged:
      out << progressNote << "No bookmark took a title: those fetched were changed meanwhile.\n";
      break;
    case TitleSaveResult::Status::Failed:
      err << saved.error << "; no title saved.\n";
      return kExitFailed;
  }
  return stopped ? kExitStopped : kExitDone;
}

}  // namespace

int RunLinkJob(const CommandLine& command, const CommandContext& context, std::ostream& out,
               std::ostream& err, FetchLimits limits) {
  // Only `jobs` is replaced; perHost and timeoutMs pass through as the caller gave them.
  limits.jobs = command.jobs;
  if (command.action == CommandLine::Action::Check) return RunCheck(command, context, out, err, limits);
  if (command.action == CommandLine::Action::Titles) return RunTitles(command, context, out, err, limits);
  err << "Not a job that sends requests.\n";
  return kExitUsage;
}
