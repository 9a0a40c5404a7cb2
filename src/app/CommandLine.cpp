/*
 * Turns the argument list into one CommandLine, or into an Invalid one that carries the message to
 * show. Parsing goes in two passes: a loop first records in Seen what was given and refuses
 * unknown, repeated or incomplete options, then the combination is checked and the action chosen.
 * The order of options therefore does not matter for what is allowed together. Nothing is read
 * from or written to disk here.
 */
#include "app/CommandLine.h"

#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kTryHelp = "; tagvane --help lists the options.";

// Every refusal goes through here, so each message ends with the hint to --help. The other fields
// keep their defaults.
CommandLine Invalid(std::string error) {
  CommandLine command;
  command.action = CommandLine::Action::Invalid;
  command.error = std::move(error) + std::string(kTryHelp);
  return command;
}

// The usage text spells out this limit as "1 to 64" by hand, so both must change together.
constexpr int kMostJobs = 64;

// What was seen, before the options are weighed against each other.
struct Seen {
  bool help = false;
  bool version = false;
  bool dryRun = false;
  bool titles = false;
  bool check = false;
  // An unset optional means the option was not given, which is how a second use is noticed.
  std::optional<std::string> import;
  std::optional<std::string> exportTo;
  std::optional<std::string> links;
  std::optional<std::string> jobs;
};

// A whole number from 1 to kMostJobs, written plainly.
std::optional<int> JobCount(const std::string& text) {
  // Two digits are enough for the limit and keep the sum below far from overflow. "100" and "007"
  // are refused for their length, while "08" passes as 8.
  if (text.empty() || text.size() > 2) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    // Signs, spaces and letters are refused, so "+4" and "4x" are no numbers here.
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > kMostJobs) return std::nullopt;
  return value;
}

// A word that reads as an option cannot be a value given on its own: a
// forgotten file name would otherwise swallow the next option. "-" alone
// and "./-name" are names.
bool LooksLikeOption(std::string_view arg) { return arg.size() > 1 && arg.front() == '-'; }

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  Seen seen;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // The first "=" splits the argument, so "--import=a=b" gives the name "--import" and the value
    // "a=b". Short options are not split: "-h=x" stays whole and ends as an unknown option.
    const size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
    const std::string_view name = arg.substr(0, equals);
    const bool joined = equals != std::string_view::npos;  // "--name=value"

    // After the chain of comparisons exactly one of these two is set; every other case has
    // returned.
    bool* flag = nullptr;
    std::optional<std::string>* value = nullptr;
    if (name == "--help" || name == "-h")
      flag = &seen.help;
    else if (name == "--version" || name == "-v")
      flag = &seen.version;
    else if (name == "--dry-run")
      flag = &seen.dryRun;
    else if (name == "--titles")
      flag = &seen.titles;
    else if (name == "--check")
      flag = &seen.check;
    else if (name == "--import")
      value = &seen.import;
    else if (name == "--export")
      value = &seen.exportTo;
    else if (name == "--links")
      value = &seen.links;
    else if (name == "--jobs")
      value = &seen.jobs;
    else if (LooksLikeOption(arg))
      return Invalid("Unknown option " + std::string(name));
    else
      return Invalid("Unexpected argument \"" + std::string(arg) + "\"");

    // Flags may be repeated without harm, unlike options with a value.
    if (flag) {
      if (joined) return Invalid(std::string(name) + " takes no value");
      *flag = true;
      continue;
    }
    if (value->has_value()) return Invalid(std::string(name) + " is given twice");
    std::string_view text;
    if (joined) {
      // A joined value may start with a dash, so "--import=-x" names the file "-x", which
      // "--import -x" cannot.
      text = arg.substr(equals + 1);
    } else if (i + 1 < args.size() && !LooksLikeOption(args[i + 1])) {
      // Moving i on consumes the value, so the loop does not read it again as an argument.
      text = args[++i];
    }
    // One check covers three cases: nothing follows, an option follows, or the value is empty as
    // in "--links=".
    if (text.empty())
      return Invalid(std::string(name) + (name == "--links"  ? " needs a path"
                                          : name == "--jobs" ? " needs a number"
                                                             : " needs a file"));
    *value = std::string(text);
  }

  CommandLine command;
  // Help comes before version, and both come before the checks on combinations: "--help --import a
  // --export b" shows the help. An unknown option has already been refused in the loop, even
  // beside --help.
  if (seen.help) {
    command.action = CommandLine::Action::Help;
    return command;
  }
  if (seen.version) {
    command.action = CommandLine::Action::Version;
    return command;
  }
  // Collects the actions given, in this fixed order and not in the order typed, so "--check
  // --import f" is reported as "--import and --check". With three or more, the message names the
  // first two.
  std::vector<std::string_view> jobs;
  if (seen.import) jobs.push_back("--import");
  if (seen.exportTo) jobs.push_back("--export");
  if (seen.titles) jobs.push_back("--titles");
  if (seen.check) jobs.push_back("--check");
  if (jobs.size() > 1)
    return Invalid(std::string(jobs[0]) + " and " + std::string(jobs[1]) + " cannot be given together");
  // From here on at most one action is set. The options that only modify an action are refused
  // when theirs is absent, rather than being silently ignored.
  if (seen.dryRun && !seen.import && !seen.titles && !seen.check)
    return Invalid("--dry-run goes with --import, --titles or --check");
  if (seen.links && jobs.empty()) return Invalid("--links goes with --import, --export, --titles or --check");
  if (seen.jobs && !seen.titles && !seen.check) return Invalid("--jobs goes with --titles or --check");
  if (seen.jobs) {
    // The number is read only once --jobs is known to fit the action, so "--export f --jobs x"
    // complains about the combination and not about "x". Without --jobs, command.jobs keeps its
    // default.
    const std::optional<int> count = JobCount(*seen.jobs);
    if (!count) return Invalid("--jobs needs a number from 1 to " + std::to_string(kMostJobs));
    command.jobs = *count;
  }
  // With no action given, none of these branches applies and command.action stays as constructed.
  if (seen.import) {
    command.action = CommandLine::Action::Import;
    command.file = *seen.import;
  } else if (seen.exportTo) {
    command.action = CommandLine::Action::Export;
    command.file = *seen.exportTo;
  } else if (seen.titles) {
    command.action = CommandLine::Action::Titles;
  } else if (seen.check) {
    command.action = CommandLine::Action::Check;
  }
  command.dryRun = seen.dryRun;
  if (seen.links) command.linksPath = *seen.links;
  return command;
}

// The text is kept by hand beside the parser: a new option needs its line here, its name in
// ParseCommandLine and, if it depends on an action, its check there.
std::string UsageText() {
  return "Usage: tagvane [--links PATH] --import FILE [--dry-run]\n"
         "       tagvane [--links PATH] --export FILE\n"
         "       tagvane [--links PATH] --titles [--dry-run] [--jobs N]\n"
         "       tagvane [--links PATH] --check [--dry-run] [--jobs N]\n"
         "       tagvane --help | --version\n"
         "Without options, Tagvane opens its window.\n"
         "\n"
         "  --import FILE  Add the bookmarks of FILE, a bookmark HTML file exported\n"
         "                 by a browser, to links.txt. Addresses already there are\n"
         "                 left out. links.txt is first copied into the folder\n"
         "                 backups beside it. Without a links.txt, the import\n"
         "                 starts an empty one: the starter bookmarks and settings\n"
         "                 are not added to it. FILE is read in UTF-8 or, after its\n"
         "                 byte-order mark, UTF-16. Refused: a FILE that is no\n"
         "                 bookmark file or is over 256 MB, and an import that\n"
         "                 would make links.txt too large for the window to load.\n"
         "  --dry-run      Say what would be done, change nothing.\n"
         "  --export FILE  Write the bookmarks of links.txt to FILE as a bookmark\n"
         "                 HTML file that browsers import. Settings, notes and\n"
         "                 texts that are no address are left out.\n"
         "  --titles       Fetch the page titles of the http and https bookmarks\n"
         "                 tagged tag1 or not tagged: their tag becomes \"tag1 \"\n"
         "                 and the title. links.txt is first copied into backups.\n"
         "  --check        Check every web address of links.txt and print the dead\n"
         "                 ones, then a summary. links.txt is not changed; the dead\n"
         "                 links go to links-dead.txt beside it, which the window\n"
         "                 lists for a search text ending in -dead.\n"
         "  --jobs N       Requests at once for --titles and --check (1 to 64,\n"
         "                 16 unless given), never more than 4 to one host. Each\n"
         "                 request may take 10 seconds.\n"
         "  --links PATH   Work on the links file PATH, or on links.txt in the\n"
         "                 folder PATH, instead of links.txt beside the program.\n"
         "  -h, --help     Show this text.\n"
         "  -v, --version  Show the version.\n"
         "\n"
         "A Tagvane window open on the same links.txt shows what an import or\n"
         "--titles adds at once. Ctrl+C stops --titles and --check: the titles\n"
         "fetched by then are saved, the dead links found by then kept. Exit\n"
         "status: 0 done (whether or not links are dead), 1 failed (the reason is\n"
         "printed), 2 options not understood, 130 stopped by Ctrl+C.\n";
}
