#pragma once
// The options of the tagvane command. Without any, the window opens; with
// them, the program does one job on links.txt without a display and ends
// (app/CommandRun.h).

#include <string>
#include <vector>

struct CommandLine {
  enum class Action { Window, Help, Version, Import, Export, Titles, Check, Invalid };
  Action action = Action::Window;
  std::string file;       // of --import or --export
  std::string linksPath;  // of --links; empty: links.txt beside the program
  bool dryRun = false;
  int jobs = 16;      // of --jobs: requests at once for --titles and --check
  std::string error;  // one line saying what is wrong, when Invalid
};

// `args` without the program's own name. Options are the long forms below,
// each value either the next argument or joined with "=" ("--import=f"):
//   --help, -h             --version, -v
//   --import FILE [--dry-run]
//   --export FILE
//   --titles [--dry-run] [--jobs N]
//   --check [--dry-run] [--jobs N]
//   --links PATH           with one of the four jobs above
// --help or --version wins over any other valid option. Anything else, an
// option given twice, a value missing (or an option where the value should
// be), two jobs at once, --jobs outside 1 to 64, or a stray word makes it
// Invalid.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The text of --help, lines ending in LF.
std::string UsageText();
