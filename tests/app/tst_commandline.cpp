// The options of the tagvane command, read into the job to run.

#include <QtTest>

#include "app/CommandLine.h"

// Lets the enum be stored in a column of the test table and fetched back by its type.
Q_DECLARE_METATYPE(CommandLine::Action)

class TestCommandLine : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Qt Test calls this first, then parse() once for each row it made.
  void parse_data();
  void parse();
};

// Each row gives the words that follow the program's name and the fields expected from them. For a
// refused command the error column holds the message only up to its semicolon; parse() checks the
// ending that all messages share.
void TestCommandLine::parse_data() {
  using A = CommandLine::Action;
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<CommandLine::Action>("action");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("links");
  QTest::addColumn<bool>("dryRun");
  QTest::addColumn<int>("jobs");
  QTest::addColumn<QString>("error");  // the start of the reason, when Invalid

  const char* none = "";
  // The values are streamed in the order in which the columns were added above, and Qt Test
  // matches them by position. A column added or moved there has to be added or moved here too.
  auto jobsRow = [](const char* name, std::initializer_list<const char*> args, A action, const char* file,
                    const char* links, bool dryRun, int jobs, const char* error) {
    QStringList list;
    for (const char* arg : args) list << QString::fromUtf8(arg);
    QTest::newRow(name) << list << action << QString::fromUtf8(file) << QString::fromUtf8(links) << dryRun
                        << jobs << QString::fromUtf8(error);
  };
  // For rows that expect no number of their own: 16 is what a command holds when --jobs is not
  // given. Invalid rows carry it as well, but parse() does not compare it for them.
  auto row = [&jobsRow](const char* name, std::initializer_list<const char*> args, A action, const char* file,
                        const char* links, bool dryRun,
                        const char* error) { jobsRow(name, args, action, file, links, dryRun, 16, error); };
  row("no options: the window", {}, A::Window, none, none, false, none);
  row("help", {"--help"}, A::Help, none, none, false, none);
  row("help, short", {"-h"}, A::Help, none, none, false, none);
  row("version", {"--version"}, A::Version, none, none, false, none);
  row("version, short", {"-v"}, A::Version, none, none, false, none);
  // Help drops the job beside it: the file expected is empty, though a.html was given.
  row("help wins over a job", {"--import", "a.html", "--help"}, A::Help, none, none, false, none);
  row("import", {"--import", "a.html"}, A::Import, "a.html", none, false, none);
  row("import, joined value", {"--import=a b.html"}, A::Import, "a b.html", none, false, none);
  row("import, dry run first", {"--dry-run", "--import", "a.html"}, A::Import, "a.html", none, true, none);
  row("import with links", {"--import", "a.html", "--links", "/x/links.txt"}, A::Import, "a.html",
      "/x/links.txt", false, none);
  row("export", {"--export", "out.html"}, A::Export, "out.html", none, false, none);
  row("export with links first", {"--links=/x", "--export", "-"}, A::Export, "-", "/x", false, none);
  // Joined by "=", the value is taken as it stands. As a separate word, one that reads as an
  // option is not taken as the value, as the row with --import followed by --dry-run shows; a lone
  // "-" is.
  row("value may start with a dash when joined", {"--export=-o.html"}, A::Export, "-o.html", none, false,
      none);

  row("unknown option", {"--bogus"}, A::Invalid, none, none, false, "Unknown option --bogus;");
  // The message names the option without its value, so it is the same as in the row before.
  row("unknown option with value", {"--bogus=1"}, A::Invalid, none, none, false, "Unknown option --bogus;");
  row("unknown short option", {"-x"}, A::Invalid, none, none, false, "Unknown option -x;");
  row("stray word", {"a.html"}, A::Invalid, none, none, false, "Unexpected argument \"a.html\";");
  row("import without file", {"--import"}, A::Invalid, none, none, false, "--import needs a file;");
  // An empty joined value counts as no value, not as a file with an empty name.
  row("import with empty file", {"--import="}, A::Invalid, none, none, false, "--import needs a file;");
  row("import followed by an option", {"--import", "--dry-run"}, A::Invalid, none, none, false,
      "--import needs a file;");
  row("export without file", {"--export"}, A::Invalid, none, none, false, "--export needs a file;");
  row("links without path", {"--import", "a.html", "--links"}, A::Invalid, none, none, false,
      "--links needs a path;");
  row("import twice", {"--import", "a", "--import", "b"}, A::Invalid, none, none, false,
      "--import is given twice;");
  row("import and export", {"--import", "a", "--export", "b"}, A::Invalid, none, none, false,
      "--import and --export cannot be given together;");
  row("dry run alone", {"--dry-run"}, A::Invalid, none, none, false,
      "--dry-run goes with --import, --titles or --check;");
  row("dry run with export", {"--export", "b", "--dry-run"}, A::Invalid, none, none, false,
      "--dry-run goes with --import, --titles or --check;");
  row("links alone", {"--links", "/x"}, A::Invalid, none, none, false,
      "--links goes with --import, --export, --titles or --check;");
  row("titles", {"--titles"}, A::Titles, none, none, false, none);
  row("titles, dry run, links", {"--links", "/x", "--dry-run", "--titles"}, A::Titles, none, "/x", true,
      none);
  row("check", {"--check"}, A::Check, none, none, false, none);
  jobsRow("check with jobs", {"--check", "--jobs", "4"}, A::Check, none, none, false, 4, none);
  jobsRow("titles with jobs joined", {"--jobs=64", "--titles"}, A::Titles, none, none, false, 64, none);
  row("check, dry run", {"--check", "--dry-run"}, A::Check, none, none, true, none);
  // The message has an order of its own: --check comes first in the words, yet --titles is named
  // first.
  row("check and titles", {"--check", "--titles"}, A::Invalid, none, none, false,
      "--titles and --check cannot be given together;");
  row("import and check", {"--import", "a", "--check"}, A::Invalid, none, none, false,
      "--import and --check cannot be given together;");
  row("jobs alone", {"--jobs", "4"}, A::Invalid, none, none, false, "--jobs goes with --titles or --check;");
  row("jobs with import", {"--import", "a", "--jobs=2"}, A::Invalid, none, none, false,
      "--jobs goes with --titles or --check;");
  // The range includes both ends: 64 is accepted above, while 0 here and 65 below fall just
  // outside it.
  row("jobs zero", {"--check", "--jobs", "0"}, A::Invalid, none, none, false,
      "--jobs needs a number from 1 to 64;");
  row("jobs too many", {"--check", "--jobs=65"}, A::Invalid, none, none, false,
      "--jobs needs a number from 1 to 64;");
  row("jobs not a number", {"--check", "--jobs=four"}, A::Invalid, none, none, false,
      "--jobs needs a number from 1 to 64;");
  // With no value at all the message leaves out the range, unlike the rows above, where a value
  // was there but could not be used.
  row("jobs without number", {"--check", "--jobs"}, A::Invalid, none, none, false, "--jobs needs a number;");
  row("flag with a value", {"--help=yes"}, A::Invalid, none, none, false, "--help takes no value;");
  // The bad option comes after --help and still decides, so the parser cannot stop at the first
  // --help it meets.
  row("an error beats help", {"--help", "--bogus"}, A::Invalid, none, none, false, "Unknown option --bogus;");
}

void TestCommandLine::parse() {
  QFETCH(QStringList, args);
  QFETCH(CommandLine::Action, action);
  QFETCH(QString, file);
  QFETCH(QString, links);
  QFETCH(bool, dryRun);
  QFETCH(int, jobs);
  QFETCH(QString, error);

  std::vector<std::string> words;
  for (const QString& arg : args) words.push_back(arg.toStdString());
  const CommandLine command = ParseCommandLine(words);
  QCOMPARE(command.action, action);
  QCOMPARE(QString::fromStdString(command.file), file);
  QCOMPARE(QString::fromStdString(command.linksPath), links);
  QCOMPARE(command.dryRun, dryRun);
  // A refused command promises nothing about jobs, so the number is compared only for commands
  // that can run.
  if (action != CommandLine::Action::Invalid) QCOMPARE(command.jobs, jobs);
  if (action == CommandLine::Action::Invalid) {
    // Compared by its start, so that a row need not repeat the common ending, which the next check
    // covers.
    QVERIFY2(QString::fromStdString(command.error).startsWith(error), command.error.c_str());
    QVERIFY(
        QString::fromStdString(command.error).endsWith(QStringLiteral("tagvane --help lists the options.")));
    // The reason has to fit on one line; whoever prints it adds the line break.
    QVERIFY(command.error.find('\n') == std::string::npos);
  } else {
    QVERIFY(command.error.empty());
  }
}

// Parsing needs no application object, so the test runs without one.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
