// Times the view's hot paths over a million bookmarks: making the lines
// (with their upper-cased form), the lookups, each sort order, and search
// keystrokes. Run by hand: bench_view [lines | links.txt]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "store/FavRecord.h"
#include "store/LineList.h"
#include "store/LinksFile.h"
#include "view/ViewBuild.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall time, and the process's own CPU time beside it: on a busy machine
// the second is the steadier figure.
struct Timer {
  // Both clocks start as the object is made, so assigning a fresh Timer() restarts the
  // measurement. Do that right before the measured step, or its preparation is counted too.
  Clock::time_point wall = Clock::now();
  std::clock_t cpu = std::clock();
  // Both clocks are read before anything is printed, so the output itself is not in the figures.
  // The detail follows the closing bracket directly, which is why callers begin it with a space.
  void print(const char* what, const char* detail) const {
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - wall).count();
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
    std::printf("%-26s %8.1f ms  (cpu %8.1f ms)%s\n", what, wallMs, cpuMs, detail);
  }
};

// The values here are at most 59, so two digits and the terminator fit the buffer; 7 gives "07".
std::string TwoDigits(int v) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

std::string DateText(std::mt19937& random) {
  // Days stop at 28 so that every month drawn can hold them.
  std::uniform_int_distribution<int> year(15, 23), month(1, 12), day(1, 28), hour(0, 23), minute(0, 59);
  return TwoDigits(year(random)) + "." + TwoDigits(month(random)) + "." + TwoDigits(day(random)) + " " +
         TwoDigits(hour(random)) + ":" + TwoDigits(minute(random)) + ":" + TwoDigits(minute(random));
}

// About 100 bytes a line: mostly https addresses, some http, folders and
// notes, one line in ten with non-ASCII text.
std::vector<std::string> MakeTexts(int n) {
  static const char* const hosts[] = {"github.com",        "en.wikipedia.org", "news.ycombinator.com",
                                      "stackoverflow.com", "docs.qt.io",       "www.example.org",
                                      "lwn.net",           "www.youtube.com"};
  static const char* const words[] = {"release", "notes",    "kernel",  "build", "layout", "search",
                                      "widgets", "tutorial", "history", "index", "draft",  "guide"};
  static const char* const tags[] = {"tag1", "news", "dev", "qt", "linux", "music", "reading", "work"};
  static const char* const unicode[] = {"caf\xC3\xA9",
                                        "stra\xC3\x9F"
                                        "e",
                                        "\xD0\xBC\xD0\xB8\xD1\x80", "\xE6\x97\xA5\xE6\x9C\xAC"};
  // The fixed seed gives repeated runs of one build the same lines, so their times can be
  // compared.
  std::mt19937 random(12345);
  std::vector<std::string> texts;
  texts.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Of 20 equally likely values, 0 to 11 give https, 12 and 13 http, 14 to 16 folders and 17 to
    // 19 notes.
    const int kind = static_cast<int>(random() % 20);
    std::string path;
    std::string tag = tags[random() % 8];
    if (kind < 14) {
      path = std::string(kind < 12 ? "https://" : "http://") + hosts[random() % 8] + "/" +
             words[random() % 12] + "/" + words[random() % 12] + "-" + std::to_string(random() % 100000) +
             "/" + words[random() % 12] + ".html";
    } else if (kind < 17) {
      path = std::string("/home/user/") + words[random() % 12] + "/" + words[random() % 12] + "/" +
             words[random() % 12] + std::to_string(random() % 1000);
      tag = ".dir";
    } else {
      path = std::string("note about ") + words[random() % 12] + " and " + words[random() % 12] +
             " for the " + words[random() % 12] + " meeting";
      tag = ".text";
    }
    if (random() % 10 == 0) path += std::string("/") + unicode[random() % 4];
    // Five fields joined by '^': path, tag, count and two dates drawn independently. The path must
    // not contain '^' itself, because main cuts it off at the first one.
    texts.push_back(path + "^" + tag + "^" + std::to_string(random() % 500) + "^" + DateText(random) + "^" +
                    DateText(random));
  }
  return texts;
}

}  // namespace

int main(int argc, char** argv) {
  // A number of lines to generate, or a links.txt to read.
  const std::string arg = argc > 1 ? argv[1] : "1000000";
  LineList FavList;
  Timer timer;
  // Any character that is not a digit makes the argument a file name, so "5k" is opened as a file.
  if (arg.find_first_not_of("0123456789") != std::string::npos) {
    LinksReadResult read = ReadLinksFile(arg, std::size_t{1} << 32);
    FavList = std::move(read.lines);
    timer.print("ReadLinksFile", "");
  } else {
    const int n = std::atoi(arg.c_str());
    std::vector<std::string> texts = MakeTexts(n);
    // Restarted here so that generating the texts is not counted.
    timer = Timer();
    FavList.assign(texts);
    timer.print("assign (all lines)", "");
  }
  std::printf("%d lines\n", FavList.count());

  // An own copy of the text, so the same line can be looked up again after the sorts.
  const std::string last(FavList[FavList.count() - 1]);
  timer = Timer();
  // The same lookup runs twice, so the cost of the first call can be told from that of a repeated
  // one.
  int found = FavList.lastIndexOf(last);
  timer.print("lastIndexOf (first: index)", (" " + std::to_string(found)).c_str());
  timer = Timer();
  found = FavList.lastIndexOf(last);
  timer.print("lastIndexOf (again)", "");
  const std::string path(FavList[FavList.count() / 2].substr(0, FavList[FavList.count() / 2].find('^')));
  timer = Timer();
  found = FindFavByPath(FavList, path);
  timer.print("FindFavByPath (first: index)", (" " + std::to_string(found)).c_str());

  std::mt19937 random(1);
  // The list is not reset between orders: each sort gets it as the previous one left it, so
  // changing this sequence can change the times.
  for (const char* sortBy : {"path", "tag", "count", "datea", "datem"}) {
    timer = Timer();
    SortFavList(FavList, sortBy, random);
    timer.print((std::string("SortFavList ") + sortBy).c_str(), "");
  }
  timer = Timer();
  found = FavList.lastIndexOf(last);
  timer.print("lastIndexOf (after sorts)", "");

  // Three cases without a memo: a prefix of most generated lines, a word found in some, and
  // letters found in none of them.
  for (const char* text : {"https://", "kernel", "zqxj"}) {
    timer = Timer();
    const LineList ViewList = FilterLines(FavList, text);
    const std::string count = "  " + std::to_string(ViewList.count()) + " lines";
    timer.print((std::string("FilterLines ") + text).c_str(), count.c_str());
  }
  SearchMemo memo;
  for (const char* text : {"ke", "ker", "kern", "kerne", "kernel", "https://", "https://"}) {
    timer = Timer();
    const LineList ViewList = FilterLines(FavList, text, memo);
    const std::string count = "  " + std::to_string(ViewList.count()) + " lines";
    timer.print((std::string("FilterLines+memo ") + text).c_str(), count.c_str());
  }
  return 0;
}
