// The bookmark list, measured on the window as the user drives it: key
// presses through the search box, clicks on the column headers, F11.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "BenchWindow.h"
#include "Measures.h"
#include "app/ui/WindowChrome.h"
#include "store/ui/FavEditOps.h"
#include "view/ui/SearchOps.h"
#include "view/ui/ViewOps.h"

namespace {

// The word typed, its first two letters, and a text no line holds.
constexpr const char* kWord = "kernel";
constexpr const char* kTwoLetters = "ke";
constexpr const char* kMissing = "zqxjvw";

// rg takes the word literally (-F), ignores case (-i) and prints just a count (-c), so printing
// matches costs it next to nothing. The lambda holds copies of both strings and may outlive the
// arguments.
std::function<std::optional<double>()> Rg(const std::string& word, const std::string& file) {
  return [word, file] { return TimeCommand({"rg", "--no-mmap", "-F", "-i", "-c", word, file}); };
}

// Fields are split at "^", and "-k1,1" ends the key at field 1 instead of letting it run to the
// end of the line. LC_ALL=C compares bytes, without the cost of locale rules.
std::function<std::optional<double>()> SortBy(const std::string& key, const std::string& file) {
  return [key, file] { return TimeCommand({"sort", "-t^", "-k" + key + "," + key, file}, {"LC_ALL=C"}); };
}

// The last letter of `text` typed into the search box, which holds the
// rest; the view was the normal one before.
double LastKeystroke(BenchWindow& window, const std::string& text) {
  TForm1& form = window.form();
  PanelSearchCloseMouseDown(form);
  // For "kernel" the box gets "kerne" and the timed key is "l". The text must not be empty.
  SetSearchBox(form, text.substr(0, text.size() - 1));
  QCoreApplication::processEvents();
  return Timed([&] { QTest::keyClick(form.MemoSearch, text.back()); });
}

// What a keystroke in the search box runs, RunSearch with its DrawList, for
// the last letter of `text`: the box holds the text, the view was the
// normal one before. Qt's own handling of the key and the repaint of the
// widgets afterwards are left out; LastKeystroke times them too.
double SearchRun(BenchWindow& window, const std::string& text) {
  TForm1& form = window.form();
  PanelSearchCloseMouseDown(form);
  SetSearchBox(form, text);
  // Events left by closing the search and filling the box are worked off here, so they do not fall
  // inside the timing.
  QCoreApplication::processEvents();
  const double start = WallMs();
  RunSearch(form, text);
  // The clock is read before processEvents, which is what keeps the repaint out of the result.
  const double ms = WallMs() - start;
  QCoreApplication::processEvents();
  return ms;
}

// Runs the search measures on two windows that are already started and quiet: `small` for the 100k
// lines, `large` for the 1M lines. Each round puts its window back to the normal view itself, so
// the rounds do not build on one another.
void SearchMeasures(Suite& suite, BenchWindow& small, BenchWindow& large) {
  const BenchData& d = suite.data;
  if (suite.wants("search_100k")) {
    // The slower of a short and a long text, beside rg on the same text.
    TimeResult slower{"search_100k", "keystroke: RunSearch + DrawList, 100k lines", 0, 0, {3, 0.3}};
    for (const std::string text : {kTwoLetters, kWord}) {
      const Samples s = Interleave(
          suite.runs, [&] { return SearchRun(small, text); }, Rg(text, d.links100k));
      // These samples are printed for information and do not enter the judged result.
      const Samples whole = Interleave(
          suite.runs, [&] { return LastKeystroke(small, text); }, nullptr);
      std::printf(
          "  search_100k \"%s\": %.2f ms, rg %.2f ms; the whole keystroke with Qt's repaint %.2f ms\n",
          text.c_str(), Median(s.ours), Median(s.ref), Median(whole.ours));
      // Time and reference are taken over together, so the ratio compares both programs on the
      // same text. Starting from 0 ms, the first text measured replaces the empty entry.
      if (Median(s.ours) > slower.ms) {
        slower.ms = Median(s.ours);
        slower.refMs = Median(s.ref);
      }
    }
    suite.times.push_back(slower);
  }
  if (suite.wants("search_1m")) {
    const Samples s = Interleave(
        suite.runs, [&] { return SearchRun(large, kMissing); }, Rg(kMissing, d.links1m));
    suite.times.push_back(
        {"search_1m", "keystroke, text found nowhere, 1M lines", Median(s.ours), Median(s.ref), {30, 0.5}});
  }
  if (suite.wants("type_1m")) {
    // Each round types the word from the normal view; its slowest
    // keystroke after the second counts.
    const std::string word = kWord;
    const auto round = [&] {
      TForm1& form = large.form();
      PanelSearchCloseMouseDown(form);
      SetSearchBox(form, "");
      QCoreApplication::processEvents();
      double slowest = 0;
      for (size_t k = 0; k < word.size(); ++k) {
        const double ms = Timed([&] { QTest::keyClick(form.MemoSearch, word[k]); });
        // k counts from 0, so for "kernel" the keys "r", "n", "e" and "l" count, while "k" and
        // "ke" are typed but ignored.
        if (k >= 2) slowest = std::max(slowest, ms);
      }
      return slowest;
    };
    // The rg time is shown beside the result but not judged, since this target has no ratio limit.
    const Samples s = Interleave(suite.runs, round, Rg(word, d.links1m));
    suite.times.push_back(
        {"type_1m", "slowest keystroke after the 2nd, 1M lines", Median(s.ours), Median(s.ref), {10, 0}});
  }
}

// Measures selection, sorting, editing and the F11 switch one after the other on the shared
// windows. State left by one block is what the next one starts from, so blocks that change the
// view tidy up after themselves where it matters.
void WindowMeasures(Suite& suite, BenchWindow& small, BenchWindow& large) {
  const BenchData& d = suite.data;
  if (suite.wants("select_1m")) {
    TForm1& form = large.form();
    PanelSearchCloseMouseDown(form);
    QCoreApplication::processEvents();
    // The rounds are not reset: each Down key continues from where the one before left the window.
    const Samples s = Interleave(
        suite.runs, [&] { return Timed([&] { QTest::keyClick(form.MemoSearch, Qt::Key_Down); }); }, nullptr);
    suite.times.push_back(
        {"select_1m", "Down key: SelectViewRow + DrawList, 1M lines", Median(s.ours), 0, {2, 0}});
  }
  if (suite.wants("sort_1m")) {
    TForm1& form = large.form();
    // The date header is clicked first, outside the timing, so that each timed click on the path
    // header is a change of order and not a second click on the same header.
    const auto click = [&] {
      QTest::mouseClick(form.PanelCompareFavDateA, Qt::LeftButton);
      QCoreApplication::processEvents();
      return Timed([&] { QTest::mouseClick(form.PanelCompareFavPath, Qt::LeftButton); });
    };
    const Samples s = Interleave(suite.runs, click, SortBy("1", d.links1m));
    // Leaves the list as the date header orders it, not in the path order of the last round.
    QTest::mouseClick(form.PanelCompareFavDateA, Qt::LeftButton);
    suite.times.push_back({"sort_1m",
                           "path header click to the drawn list, 1M lines",
                           Median(s.ours),
                           Median(s.ref),
                           {0, 0.3}});
  }
  if (suite.wants("edit_100k")) {
    TForm1& form = small.form();
    // The counter gives each round a different tag, so no edit sets the text that is already
    // there. The warm-up uses "bench edit 1".
    int edits = 0;
    const auto edit = [&] {
      const std::string tag = "bench edit " + std::to_string(++edits);
      return Timed([&] { SetFavTag(form, tag); });
    };
    const Samples s = Interleave(suite.runs, edit, nullptr);
    suite.times.push_back(
        {"edit_100k", "SetFavTag: save, sort, search, draw, 100k", Median(s.ours), 0, {60, 0}});
  }
  if (suite.wants("toggle_1m")) {
    TForm1& form = large.form();
    // F11 switches back and forth, so the samples mix both directions.
    const Samples s = Interleave(
        suite.runs, [&] { return Timed([&] { QTest::keyClick(form.MemoSearch, Qt::Key_F11); }); }, nullptr);
    // Depending on the number of rounds the window may be left in its tall state; one more press
    // takes it back.
    if (form.height() > 1000) QTest::keyClick(form.MemoSearch, Qt::Key_F11);
    suite.times.push_back(
        {"toggle_1m", "F11 to the restyled, drawn window, 1M lines", Median(s.ours), 0, {150, 0}});
  }
}

// Every round builds a fresh window, because the start sequence is to be timed on one that has not
// run it yet. Building and destroying the window stay outside Timed.
void StartMeasure(Suite& suite, const std::string& programDir) {
  const auto start = [&] {
    BenchWindow window(programDir);
    return Timed([&] { window.form().TimerStartTimer(); });
  };
  const Samples s = Interleave(suite.runs, start, SortBy("4", suite.data.links1m));
  suite.times.push_back(
      {"start_1m", "start sequence (without its timer), 1M lines", Median(s.ours), Median(s.ref), {0, 0.6}});
}

// CPU time the window takes while nobody touches it, its timers running and
// a bookmarked address on the clipboard, in ms per second.
void IdleMeasure(Suite& suite, const std::string& programDir) {
  BenchWindow window(programDir);
  // quiet() is left out on purpose here: the ticking timers are the very thing measured.
  window.start();
  window.fake.clipboard.content = SomeBookmarkedAddress(suite.data.links1m);
  const auto idle = [] {
    constexpr int kMs = 2000;
    const double cpu = CpuMs();
    QEventLoop loop;
    QTimer::singleShot(kMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Scales the CPU time to one second: 30 ms used over the 2000 ms gives 15.
    return (CpuMs() - cpu) * 1000.0 / kMs;
  };
  const Samples s = Interleave(suite.runs, idle, nullptr);
  // The count covers the window's whole life up to here, warm-up included, not a single round.
  std::printf("  idle_1m: %d clipboard reads\n", window.fake.clipboard.textReads);
  suite.times.push_back({"idle_1m", "CPU ms per second while idle, 1M lines", Median(s.ours), 0, {10, 0}});
}

}  // namespace

// Opens windows only for measures that were asked for, since loading the large lists takes time.
// The two list windows have folders of their own, so edits saved in one cannot reach the other,
// and both are closed before the start and idle measures begin.
void MeasureBookmarkList(Suite& suite) {
  const BenchData& d = suite.data;
  const bool listing = suite.wants("search_100k") || suite.wants("search_1m") || suite.wants("type_1m") ||
                       suite.wants("select_1m") || suite.wants("sort_1m") || suite.wants("edit_100k") ||
                       suite.wants("toggle_1m");
  if (listing) {
    BenchWindow small(ProgramFolder(d, "100k", d.links100k));
    small.start();
    small.quiet();
    BenchWindow large(ProgramFolder(d, "1m", d.links1m));
    large.start();
    large.quiet();
    SearchMeasures(suite, small, large);
    WindowMeasures(suite, small, large);
  }
  if (suite.wants("start_1m") || suite.wants("idle_1m")) {
    const std::string programDir = ProgramFolder(d, "start", d.links1m);
    if (suite.wants("start_1m")) StartMeasure(suite, programDir);
    if (suite.wants("idle_1m")) IdleMeasure(suite, programDir);
  }
}

// Starts this program again for the probe, because the peak that PeakRssMb reads never falls: in
// this process it would include every window opened before.
void MeasureMemory(Suite& suite) {
  if (!suite.wants("rss_1m")) return;
  const std::string programDir = ProgramFolder(suite.data, "rss", suite.data.links1m);
  const std::string command = "'" + suite.self + "' --memory-probe '" + programDir + "'";
  FILE* probe = ::popen(command.c_str(), "r");
  double mb = 0;
  if (probe) {
    char line[256];
    // Other output of the probe is skipped until a line of the form "RSS 123.4" is found.
    while (std::fgets(line, sizeof line, probe))
      if (std::sscanf(line, "RSS %lf", &mb) == 1) break;
    ::pclose(probe);
  }
  // Dividing by 1 << 20 turns bytes into MB, the unit of the probe. The peak may be up to twice
  // the file size.
  suite.memory.push_back({"rss_1m", mb, static_cast<double>(FileBytes(suite.data.links1m)) / (1 << 20), 2});
}

int RunMemoryProbe(const std::string& programDir) {
  BenchWindow window(programDir);
  window.start();
  window.quiet();
  TForm1& form = window.form();
  // Puts "kerne" in the box and then presses "l", so the search runs through the key event as it
  // does for a user. The indices rely on kWord having six letters.
  SetSearchBox(form, std::string(kWord).substr(0, 5));
  QTest::keyClick(form.MemoSearch, kWord[5]);
  QCoreApplication::processEvents();
  // MeasureMemory scans for this line; its format and the sscanf pattern there must change
  // together.
  std::printf("RSS %.1f\n", PeakRssMb());
  return 0;
}
