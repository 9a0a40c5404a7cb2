// The speed and memory targets, each measured on the program's own routine
// (through the window, offscreen, where the window is involved) beside a
// standard tool doing comparable work, in the same run and interleaved.
// `make bench` runs it; by hand:
//   bench_suite DATA_FOLDER SOURCE_FOLDER [--runs N] [--only name,name]
// DATA_FOLDER receives the generated data and is reused by later runs.

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "suite/Measures.h"

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc == 3 && std::string(argv[1]) == "--memory-probe") return RunMemoryProbe(argv[2]);
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DATA_FOLDER SOURCE_FOLDER [--runs N] [--only name,name]\n", argv[0]);
    return 2;
  }
  Suite suite;
  suite.self = argv[0];
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--runs") suite.runs = std::max(1, std::atoi(argv[i + 1]));
    if (option == "--only") {
      std::stringstream names(argv[i + 1]);
      for (std::string name; std::getline(names, name, ',');) suite.only.insert(name);
    }
  }
  suite.data = PrepareBenchData(argv[1], argv[2]);
  std::printf("medians of %d runs after a warm-up, ours and the reference interleaved\n", suite.runs);
  std::fflush(stdout);

  MeasureBookmarkList(suite);
  MeasureMemory(suite);
  MeasureFiles(suite);
  return Report(suite.times, suite.memory) ? 0 : 1;
}
