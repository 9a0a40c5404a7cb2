// Times the explorer over one folder of many files (100,000 by default):
// listing it as shown (too many files to sort), listing it sorted by name,
// the size and time orders, finding the selected row, a file-name search and
// the folder totals. The folder is made in a temporary place and removed.
// Run by hand: bench_explorer [files]

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

#include "explorer/EntryDelete.h"
#include "explorer/FileInfo.h"
#include "explorer/FileOrder.h"
#include "explorer/FolderListing.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall time, and the process's own CPU time beside it: on a busy machine
// the second is the steadier figure.
struct Timer {
  Clock::time_point wall = Clock::now();
  std::clock_t cpu = std::clock();
  void print(const char* what, const std::string& detail = {}) const {
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - wall).count();
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
    std::printf("%-30s %8.1f ms  (cpu %8.1f ms)%s\n", what, wallMs, cpuMs, detail.c_str());
  }
};

// Names like a camera folder, a download folder and a source tree mixed;
// sizes written as holes, so the folder costs no disk space.
void MakeFolder(const std::string& base, int files) {
  static const char* const stems[] = {"IMG_", "DSC", "report-", "Track ", "notes_", "build.", "data-"};
  static const char* const exts[] = {".jpg", ".png", ".pdf", ".mp3", ".txt", ".o", ".json", ""};
  std::mt19937 random(7);
  for (int i = 0; i < files; ++i) {
    const std::string name = std::string(stems[random() % 7]) + std::to_string(random() % 1000000) + "-" +
                             std::to_string(i) + exts[random() % 8];
    const int fd = ::open((base + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) continue;
    if (::ftruncate(fd, static_cast<off_t>(random() % 5000000)) != 0) std::perror("ftruncate");
    ::close(fd);
  }
  for (int i = 0; i < files / 100; ++i) ::mkdir((base + "folder " + std::to_string(i)).c_str(), 0755);
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 100000;
  QTemporaryDir dir;
  if (!dir.isValid()) return 1;
  const std::string folder = dir.path().toStdString() + "/many";
  ::mkdir(folder.c_str(), 0755);
  Timer timer;
  MakeFolder(folder + "/", files);
  timer.print("make the folder", "  " + std::to_string(files) + " files");

  // Once to warm the system's caches, as a second look at a folder would.
  ReadFolder(folder, "");

  timer = Timer();
  FolderListing shown = ReadFolder(folder, "");
  timer.print("ReadFolder (as shown)", "  " + std::to_string(shown.Lines.size()) + " rows");

  const ListLimits everything{1 << 30, 1 << 30};
  timer = Timer();
  FolderListing sorted = ReadFolder(folder, "", everything);
  timer.print("ReadFolder (sorted by name)");

  FileLines lines = sorted.Lines;
  timer = Timer();
  SortFileLines(lines, FileOrder::Size);
  timer.print("SortFileLines size");
  timer = Timer();
  SortFileLines(lines, FileOrder::Time);
  timer.print("SortFileLines time");
  timer = Timer();
  SortFileLines(lines, FileOrder::Name);
  timer.print("SortFileLines name (again)");

  const std::string last = std::string(SplitFileLine(lines.back()).Path);
  timer = Timer();
  const int row = FindFileRow(lines, last);
  timer.print("FindFileRow (last row)", "  row " + std::to_string(row));

  timer = Timer();
  const FileLines found = FindFiles({folder, folder}, "report-12");
  timer.print("FindFiles (folder twice)", "  " + std::to_string(found.size()) + " found");

  timer = Timer();
  const FolderTotals totals = ScanFolder(dir.path().toStdString());
  timer.print("ScanFolder", "  " + std::to_string(totals.Files) + " files");

  timer = Timer();
  const DeleteResult removed = DeleteEntry(folder, RealFileSystem());
  timer.print("DeleteEntry (the folder)", removed.Outcome == DeleteOutcome::Deleted ? "" : "  FAILED");
  return 0;
}
