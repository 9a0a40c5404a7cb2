// `tagvane --check` and `tagvane --titles` as a user runs them, against
// the local test server: what is printed, the exit status, what is left in
// links.txt and beside it, and Ctrl+C.

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <sstream>

#include "../store/LinksFixtures.h"
#include "../support/LocalHttpServer.h"
#include "app/CommandRun.h"
#include "links/net/LinksCommand.h"

namespace {

// Runs whole link jobs inside the test process and compares what they print, return and leave on
// disk. Before each case init() writes a new links.txt into a fresh temporary directory; run()
// turns the argument words into a command, calls RunLinkJob with string streams for its output,
// and can raise SIGINT on the way. The cases share one server, whose request counts go on adding
// up, so a claim that a path was asked 0 times needs every earlier case to leave that path alone.
constexpr int kLongEnough = 60000;

struct Run {
  int status = -1;
  std::string out;
  std::string err;
};

}  // namespace

class TestLinksCommand : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void init();
  void check();
  void checkDryRunWritesNothing();
  void checkWithoutAnyAnswer();
  void titles();
  void titlesDryRun();
  void nothingToDo();
  void ctrlCSavesTheTitlesFetched();
  void ctrlCKeepsTheCheckSoFar();

 private:
  // The address contains the port the server got, so it is known only once the server listens.
  std::string url(const char* path) const { return server_.url(QString::fromUtf8(path)).toStdString(); }
  std::string links() const { return PathIn(*dir_, "links.txt"); }
  std::string dead() const { return PathIn(*dir_, "links-dead.txt"); }
  // Runs the job; `interruptAt`, a path, raises SIGINT once the server is
  // asked for it.
  Run run(const QStringList& args, const QString& interruptAt = {});

  // Lives as long as the test object, so counts of requests carry over from one case to the next.
  LocalHttpServer server_;
  // Replaced before each case; letting go of the old object removes its directory, so no file of
  // one case reaches the next.
  std::unique_ptr<QTemporaryDir> dir_;
  // The exact bytes written to links.txt, kept for the cases that claim the file, or its backup,
  // is unchanged.
  std::string fixture_;
};

// Has to come before init(), which writes the server's addresses into the fixture.
void TestLinksCommand::initTestCase() { QVERIFY(server_.listen()); }

void TestLinksCommand::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  // Nine lines, chosen for their counts. A check takes six web addresses: /title stands twice but
  // counts once, the ftp line is counted apart, and the settings line is left out. A title fetch
  // takes the lines tagged tag1 or not at all: /title twice, /utf8, /status/410 and /redirect/6.
  fixture_ = url("/title") + "^tag1^0^24.01.01 10:00:00^24.01.01 10:00:00\n" + url("/status/404") +
             "^news^3^24.01.02 10:00:00^24.01.02 10:00:00\n" + url("/utf8") +
             "^^0^24.01.03 10:00:00^24.01.03 10:00:00\n" + url("/status/410") +
             "^tag1^0^24.01.04 10:00:00^24.01.04 10:00:00\n" + url("/redirect/6") +
             "^tag1^0^24.01.05 10:00:00^24.01.05 10:00:00\n" +
             "ftp://127.0.0.1/file^tag1^0^24.01.06 10:00:00^24.01.06 10:00:00\n" + url("/status/500") +
             "^-settings-Search-F1^0^24.01.01 10:00:00^24.01.01 10:00:00\n" + url("/title") +
             "^tag1^0^24.01.07 10:00:00^24.01.07 10:00:00\n" + url("/no-head") +
             "^mine^0^24.01.08 10:00:00^24.01.08 10:00:00\n";
  WriteBytes(links(), fixture_);
}

// Goes through the same parsing as a command line and returns once the job has ended. The
// directory is put first in the words, so a case passes only the options it is about.
Run TestLinksCommand::run(const QStringList& args, const QString& interruptAt) {
  QStringList words = {QStringLiteral("--links"), dir_->path()};
  words += args;
  std::vector<std::string> arguments;
  for (const QString& word : words) arguments.push_back(word.toStdString());
  const CommandLine command = ParseCommandLine(arguments);
  CommandContext context;
  context.programDir = dir_->path().toStdString() + "/";
  context.now = std::time(nullptr);
  QTimer interrupt;
  if (!interruptAt.isEmpty()) {
    // An earlier case may have asked for the same path, as both Ctrl+C cases do with /stall, so
    // only a rise above this count means the present job has got there.
    const int before = server_.requests(QString(), interruptAt);
    interrupt.setInterval(5);
    // Fires only while the job runs an event loop on this thread. The lambda holds references to
    // locals of this function, which is sound because the timer is one of them and ends with them.
    connect(&interrupt, &QTimer::timeout, this, [&, before] {
      if (server_.requests(QString(), interruptAt) == before) return;
      // Stopped first, so that one run raises the signal once.
      interrupt.stop();
      // By default SIGINT ends the process, so the job must have its own handler in place by now.
      std::raise(SIGINT);
    });
    interrupt.start();
  }
  FetchLimits limits;
  // Far longer than the wait for an interrupt, so a stalled page is still open when Ctrl+C comes
  // and does not end as a timeout.
  limits.timeoutMs = kLongEnough;
  std::ostringstream out, err;
  Run result;
  result.status = RunLinkJob(command, context, out, err, limits);
  result.out = out.str();
  result.err = err.str();
  return result;
}

void TestLinksCommand::check() {
  const Run result = run({QStringLiteral("--check")});
  QCOMPARE(result.status, kExitDone);
  // Dead links come in the order of links.txt, each with its reason, a tab and the address.
  // /redirect/6 has no status to show, so its reason is in words.
  QCOMPARE(result.out,
           "404\t" + url("/status/404") + "\n410\t" + url("/status/410") + "\ntoo many redirects\t" +
               url("/redirect/6") +
               "\nChecked 6 addresses: 3 dead links. 1 address not checked (not http or https).\n");
  QCOMPARE(result.err, std::string());
  // links.txt as it was, byte for byte; the settings line's address was
  // never asked.
  QCOMPARE(ReadBytes(links()), fixture_);
  QCOMPARE(server_.requests(QString(), QStringLiteral("/status/500")), 0);
  const std::string kept = ReadBytes(dead());
  // A kept finding is the address, the reason and a time, parted by carets; the time depends on
  // the run, so the comparison stops before it.
  QVERIFY(kept.starts_with(url("/status/404") + "^404^"));
  QCOMPARE(std::count(kept.begin(), kept.end(), '\n'), 3);
  QVERIFY(kept.find(url("/redirect/6") + "^too many redirects^") != std::string::npos);
}

void TestLinksCommand::checkDryRunWritesNothing() {
  // Two requests at once may end in either order, so only the closing line is compared.
  const Run result =
      run({QStringLiteral("--check"), QStringLiteral("--dry-run"), QStringLiteral("--jobs=2")});
  QCOMPARE(result.status, kExitDone);
  QVERIFY(result.out.ends_with(
      "Checked 6 addresses: 3 dead links. 1 address not checked (not http or https).\n"));
  // With links.txt alone in the directory, neither links-dead.txt nor a backup was made.
  QCOMPARE(Entries(dir_->path()), QStringList{QStringLiteral("links.txt")});
}

void TestLinksCommand::checkWithoutAnyAnswer() {
  // Nothing listens: the machine could as well be without a network, which
  // says nothing of the links, so the last check's findings stay.
  WriteBytes(links(), "http://127.0.0.1:9/a^tag1^0^d^d\nhttp://127.0.0.1:9/b^tag1^0^d^d\n");
  // This address is not in links.txt, and even so its old finding has to survive the failed check.
  WriteBytes(dead(), "https://old.example/^404^24.01.01 10:00:00\n");
  const Run result = run({QStringLiteral("--check")});
  QCOMPARE(result.status, kExitFailed);
  QCOMPARE(result.out, std::string());
  QVERIFY2(result.err.find("No address answered") == 0, result.err.c_str());
  QCOMPARE(ReadBytes(dead()), std::string("https://old.example/^404^24.01.01 10:00:00\n"));
}

void TestLinksCommand::titles() {
  const Run result = run({QStringLiteral("--titles")});
  QCOMPARE(result.status, kExitDone);
  // Two addresses gave three titles, since /title stands on two lines; /status/410 and /redirect/6
  // are the two that failed.
  QCOMPARE(result.out, std::string("Gave 3 bookmarks a title; 2 addresses could not be fetched.\n"));
  const std::string after = ReadBytes(links());
  // Lines given a title are compared up to the caret before the second date, which leaves that
  // date open. Lines that got none are compared to their end and must be unchanged.
  for (const std::string& line : {url("/title") + "^tag1 A plain title^0^24.01.01 10:00:00^",
                                  url("/utf8") + "^tag1 Grüße aus Köln — schön^0^24.01.03 10:00:00^",
                                  url("/title") + "^tag1 A plain title^0^24.01.07 10:00:00^",
                                  url("/status/410") + "^tag1^0^24.01.04 10:00:00^24.01.04 10:00:00\n",
                                  url("/no-head") + "^mine^0^24.01.08 10:00:00^24.01.08 10:00:00\n"})
    QVERIFY2(after.find(line) != std::string::npos, line.c_str());
  // The file as it was is in backups/.
  const QStringList backups = Entries(dir_->filePath(QStringLiteral("backups")));
  QCOMPARE(backups.size(), 1);
  QCOMPARE(ReadBytes(dir_->filePath(QStringLiteral("backups/") + backups[0]).toStdString()), fixture_);
}

void TestLinksCommand::titlesDryRun() {
  const Run result = run({QStringLiteral("--titles"), QStringLiteral("--dry-run")});
  QCOMPARE(result.status, kExitDone);
  // An address on two lines is printed once, yet both bookmarks count: two lines printed, three
  // bookmarks.
  QCOMPARE(result.out, "tag1 A plain title\t" + url("/title") + "\ntag1 Grüße aus Köln — schön\t" +
                           url("/utf8") +
                           "\nWould give 3 bookmarks a title; 2 addresses could not be fetched.\n");
  QCOMPARE(ReadBytes(links()), fixture_);
  QCOMPARE(Entries(dir_->path()), QStringList{QStringLiteral("links.txt")});
}

void TestLinksCommand::nothingToDo() {
  // One line already has a tag of its own and the other is a folder, so there is nothing to fetch
  // and the job still succeeds.
  WriteBytes(links(), "https://a.example/^news^0^d^d\n/home/u^.dir^0^d^d\n");
  const Run titles = run({QStringLiteral("--titles")});
  QCOMPARE(titles.status, kExitDone);
  QVERIFY(titles.out.starts_with("No bookmark waits for a title"));

  // A missing links.txt is a failure, unlike a file in which nothing waits.
  QVERIFY(QFile::remove(QString::fromStdString(links())));
  const Run missing = run({QStringLiteral("--check")});
  QCOMPARE(missing.status, kExitFailed);
  QVERIFY2(missing.err.starts_with("Nothing checked: "), missing.err.c_str());
}

void TestLinksCommand::ctrlCSavesTheTitlesFetched() {
  // One request at a time, in file order: when the stalled page is asked
  // for, the two before it are done and the one after it not begun.
  WriteBytes(links(), url("/title") + "^tag1^0^24.01.01 10:00:00^24.01.01 10:00:00\n" + url("/utf8") +
                          "^tag1^0^24.01.02 10:00:00^24.01.02 10:00:00\n" + url("/stall") +
                          "^tag1^0^24.01.03 10:00:00^24.01.03 10:00:00\n" + url("/latin1-meta") +
                          "^tag1^0^24.01.04 10:00:00^24.01.04 10:00:00\n");
  const Run result = run({QStringLiteral("--titles"), QStringLiteral("--jobs"), QStringLiteral("1")},
                         QStringLiteral("/stall"));
  QCOMPARE(result.status, kExitStopped);
  QCOMPARE(result.out, std::string("Stopped after 2 of 4 addresses. Gave 2 bookmarks a title.\n"));
  const std::string after = ReadBytes(links());
  QVERIFY(after.find(url("/title") + "^tag1 A plain title^") != std::string::npos);
  QVERIFY(after.find(url("/utf8") + "^tag1 Grüße") != std::string::npos);
  // The page under way at the interrupt counts as not fetched, and its line stays as it was.
  QVERIFY(after.find(url("/stall") + "^tag1^0^24.01.03 10:00:00^24.01.03 10:00:00\n") != std::string::npos);
  QVERIFY(after.find(url("/latin1-meta") + "^tag1^0^24.01.04 10:00:00^24.01.04 10:00:00\n") !=
          std::string::npos);
  QCOMPARE(server_.requests(QString(), QStringLiteral("/latin1-meta")), 0);
  // Whole lines only, each with its end.
  QVERIFY(after.ends_with('\n'));
  QCOMPARE(std::count(after.begin(), after.end(), '\n'), 4);
}

void TestLinksCommand::ctrlCKeepsTheCheckSoFar() {
  WriteBytes(links(), url("/status/404") + "^a^0^d^d\n" + url("/stall") + "^b^0^d^d\n" + url("/status/410") +
                          "^c^0^d^d\n");
  // Written in the other order than links.txt, so the order checked below cannot come from this
  // file.
  WriteBytes(dead(), url("/status/410") + "^410^24.01.01 10:00:00\n" + url("/stall") +
                         "^timeout^24.01.01 10:00:00\n");
  const Run result = run({QStringLiteral("--check"), QStringLiteral("--jobs=1")}, QStringLiteral("/stall"));
  QCOMPARE(result.status, kExitStopped);
  QCOMPARE(result.out,
           "404\t" + url("/status/404") + "\nStopped after 1 of 3 addresses: 1 dead link so far.\n");
  // What was not reached keeps the last check's finding.
  const std::string kept = ReadBytes(dead());
  // The new finding comes first, then the two old ones with their old dates, now in the order of
  // links.txt: /stall before /status/410.
  QVERIFY(kept.starts_with(url("/status/404") + "^404^"));
  QVERIFY(kept.find(url("/stall") + "^timeout^24.01.01 10:00:00\n") != std::string::npos);
  QVERIFY(kept.ends_with(url("/status/410") + "^410^24.01.01 10:00:00\n"));
}

QTEST_GUILESS_MAIN(TestLinksCommand)
#include "tst_linkscommand.moc"
