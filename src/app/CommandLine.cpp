#include "app/CommandLine.h"

#include <optional>
#include <string_view>

namespace {

constexpr std::string_view kTryHelp = "; tagvane --help lists the options.";

CommandLine Invalid(std::string error) {
  CommandLine command;
  command.action = CommandLine::Action::Invalid;
  command.error = std::move(error) + std::string(kTryHelp);
  return command;
}

// What was seen, before the options are weighed against each other.
struct Seen {
  bool help = false;
  bool version = false;
  bool dryRun = false;
  std::optional<std::string> import;
  std::optional<std::string> exportTo;
  std::optional<std::string> links;
};

// A word that reads as an option cannot be a value given on its own: a
// forgotten file name would otherwise swallow the next option. "-" alone
// and "./-name" are names.
bool LooksLikeOption(std::string_view arg) { return arg.size() > 1 && arg.front() == '-'; }

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  Seen seen;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
    const std::string_view name = arg.substr(0, equals);
    const bool joined = equals != std::string_view::npos;  // "--name=value"

    bool* flag = nullptr;
    std::optional<std::string>* value = nullptr;
    if (name == "--help" || name == "-h")
      flag = &seen.help;
    else if (name == "--version" || name == "-v")
      flag = &seen.version;
    else if (name == "--dry-run")
      flag = &seen.dryRun;
    else if (name == "--import")
      value = &seen.import;
    else if (name == "--export")
      value = &seen.exportTo;
    else if (name == "--links")
      value = &seen.links;
    else if (LooksLikeOption(arg))
      return Invalid("Unknown option " + std::string(name));
    else
      return Invalid("Unexpected argument \"" + std::string(arg) + "\"");

    if (flag) {
      if (joined) return Invalid(std::string(name) + " takes no value");
      *flag = true;
      continue;
    }
    if (value->has_value()) return Invalid(std::string(name) + " is given twice");
    std::string_view text;
    if (joined) {
      text = arg.substr(equals + 1);
    } else if (i + 1 < args.size() && !LooksLikeOption(args[i + 1])) {
      text = args[++i];
    }
    if (text.empty())
      return Invalid(std::string(name) + (name == "--links" ? " needs a path" : " needs a file"));
    *value = std::string(text);
  }

  CommandLine command;
  if (seen.help) {
    command.action = CommandLine::Action::Help;
    return command;
  }
  if (seen.version) {
    command.action = CommandLine::Action::Version;
    return command;
  }
  if (seen.import && seen.exportTo) return Invalid("--import and --export cannot be given together");
  if (seen.dryRun && !seen.import) return Invalid("--dry-run goes with --import");
  if (seen.links && !seen.import && !seen.exportTo) return Invalid("--links goes with --import or --export");
  if (seen.import) {
    command.action = CommandLine::Action::Import;
    command.file = *seen.import;
  } else if (seen.exportTo) {
    command.action = CommandLine::Action::Export;
    command.file = *seen.exportTo;
  }
  command.dryRun = seen.dryRun;
  if (seen.links) command.linksPath = *seen.links;
  return command;
}

std::string UsageText() {
  return "Usage: tagvane [--links PATH] --import FILE [--dry-run]\n"
         "       tagvane [--links PATH] --export FILE\n"
         "       tagvane --help | --version\n"
         "Without options, Tagvane opens its window.\n"
         "\n"
         "  --import FILE  Add the bookmarks of FILE, a bookmark HTML file exported\n"
         "                 by a browser, to links.txt. Addresses already there are\n"
         "                 left out. links.txt is first copied into the folder\n"
         "                 backups beside it. Without a links.txt, the import\n"
         "                 starts an empty one: the starter bookmarks and settings\n"
         "                 are not added to it.\n"
         "  --dry-run      With --import: say what would be added, change nothing.\n"
         "  --export FILE  Write the bookmarks of links.txt to FILE as a bookmark\n"
         "                 HTML file that browsers import. Settings, notes and\n"
         "                 texts that are no address are left out.\n"
         "  --links PATH   Work on the links file PATH, or on links.txt in the\n"
         "                 folder PATH, instead of links.txt beside the program.\n"
         "  -h, --help     Show this text.\n"
         "  -v, --version  Show the version.\n"
         "\n"
         "A Tagvane window open on the same links.txt shows what an import adds at\n"
         "once. Exit status: 0 done, 1 failed (the reason is printed), 2 options\n"
         "not understood.\n";
}
