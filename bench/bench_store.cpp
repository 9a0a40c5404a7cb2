// Loading and looking up a million bookmarks.
//
// Generates a links file of a million lines (one in eight with non-ASCII
// text), then times saving it, reading it back (reading, splitting it into
// lines and building FavList with their upper-cased forms), and FindFavByTag
// / FindFavByPath for a wanted text that only the first line holds, so that
// every call walks the whole list. Times are CPU time of the process.

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "store/FavRecord.h"
#include "store/LinksFile.h"
#include "store/LinksSave.h"

namespace {
// Process CPU time: wall time on a busy machine says little.
struct Clock {
  using time_point = std::clock_t;
  static time_point now() { return std::clock(); }
};

double MsSince(Clock::time_point start) {
  return 1000.0 * static_cast<double>(Clock::now() - start) / CLOCKS_PER_SEC;
}

std::string MakeLine(int i) {
  std::string line = "https://example.org/section/";
  line += std::to_string(i % 1000);
  line += "/page-";
  line += std::to_string(i);
  line += (i % 8 == 0) ? "^straße größe " : "^tag";
  line += std::to_string(i % 5000);
  line += '^';
  line += std::to_string(i % 300);
  line += "^23.04.01 10:00:00^23.04.02 11:00:00";
  return line;
}
}  // namespace

int main(int argc, char** argv) {
  const int lineCount = argc > 1 ? std::atoi(argv[1]) : 1000000;
  char folder[] = "/tmp/bench_store.XXXXXX";
  if (!mkdtemp(folder)) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string path = std::string(folder) + "/links.txt";

  LineList generated;
  generated.reserve(static_cast<size_t>(lineCount));
  auto start = Clock::now();
  for (int i = 0; i < lineCount; ++i) generated.append(MakeLine(i));
  generated.replace(0, "https://first.example/^Only-Here^0^23.04.01 10:00:00^23.04.01 10:00:00");
  std::printf("generate + upper-case %d lines: %8.1f ms\n", lineCount, MsSince(start));

  start = Clock::now();
  SaveResult saved = WriteLinksFile(path, generated, false);
  if (!saved.ok()) {
    std::fprintf(stderr, "%s\n", saved.error.c_str());
    return 1;
  }
  std::printf("WriteLinksFile (with fsync):     %8.1f ms\n", MsSince(start));

  start = Clock::now();
  LinksReadResult read = ReadLinksFile(path);
  std::printf("ReadLinksFile (+ upper-casing):  %8.1f ms, %d lines\n", MsSince(start), read.lines.count());
  const LineList FavList = std::move(read.lines);

  const int rounds = 20;
  int found = 0;
  start = Clock::now();
  for (int r = 0; r < rounds; ++r) found += FindFavByTag(FavList, "only-HERE");
  std::printf("FindFavByTag, whole list:        %8.2f ms per call (index %d)\n", MsSince(start) / rounds,
              found / rounds);

  start = Clock::now();
  for (int r = 0; r < rounds; ++r) found = FindFavByTag(FavList, "STRASSE GRÖSSE 0");
  std::printf("FindFavByTag, late non-ASCII hit:%8.4f ms per call (index %d)\n", MsSince(start) / rounds,
              found);

  start = Clock::now();
  for (int r = 0; r < rounds; ++r) found = FindFavByTag(FavList, "no such tag");
  std::printf("FindFavByTag, no match:          %8.2f ms per call (index %d)\n", MsSince(start) / rounds,
              found);

  start = Clock::now();
  for (int r = 0; r < rounds; ++r) found = FindFavByPath(FavList, "HTTPS://FIRST.EXAMPLE/");
  std::printf("FindFavByPath, whole list:       %8.2f ms per call (index %d)\n", MsSince(start) / rounds,
              found);

  unlink(path.c_str());
  rmdir(folder);
  return 0;
}
