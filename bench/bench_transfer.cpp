// Import, export and backup at the sizes users reach.
//
// First the two jobs as the command line runs them (RunCommandLine: reading
// links.txt, the backup, the import or export, the save), each set beside one
// save of the file it leaves (the links.txt after the import, written as the
// window saves it; the exported HTML, written as the export writes it), as
//   BENCH import_10k ms=<median> ref_ms=<median of the save> ratio=<ms / ref_ms>
//   BENCH export_1m ...
// (medians of nine runs of each after a warm-up, the job's and the save's
// taken in turns). The import brings a generated Firefox-shaped export of
// 10,000 bookmarks (nested folders, tags, one in five with a favicon, one in
// ten already in the list) into a links.txt of 100,000 lines, in a process
// as fresh as the command line's; it also makes its backup, the old
// links.txt kept under a second name, whose own time is printed below the
// import's line. The export takes a links.txt of 1,000,000 lines.
//
// Between the two, the parts in memory: the same import into FavList set
// beside appending the new lines and saving the result once; the export of
// 1,000,000 lines to memory and to a file; the backup of that links.txt.
//
// Before all, a hostile export: 72,000 folders nested in one another (2.8 MB), a
// link every ten levels, imported by a process of its own into an empty
// links.txt, with the links.txt it leaves and the process's peak memory:
//   BENCH import_deep_folders ms=<wall> peak_mb=<max RSS> links_mb=<size>
// (once such an import took 23 s and 1.75 GB and left a 1.74 GB file).
// Run by hand: bench_transfer [existing lines] [bookmarks] [export lines]

#include <dirent.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandRun.h"
#include "store/LinksFile.h"
#include "store/LinksSave.h"
#include "transfer/Backups.h"
#include "transfer/BookmarkExport.h"
#include "transfer/BookmarkHtml.h"
#include "transfer/BookmarkImport.h"
#include "transfer/TransferFiles.h"

namespace {
using Clock = std::chrono::steady_clock;

// Wall time, and the process's CPU time beside it: on a busy machine the
// second is the steadier figure.
struct Timer {
  Clock::time_point wall = Clock::now();
  std::clock_t cpu = std::clock();
  double cpuMs() const { return 1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC; }
  double print(const char* what, const std::string& detail = {}) const {
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - wall).count();
    const double cpuTime = cpuMs();
    std::printf("%-36s %8.1f ms  (cpu %8.1f ms)  %s\n", what, wallMs, cpuTime, detail.c_str());
    return cpuTime;
  }
};

double WallMsOf(const std::function<void()>& job) {
  const Clock::time_point start = Clock::now();
  job();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr int kRuns = 9;

// The median of kRuns timed runs of `job` after one untimed, each after
// `prepare` (untimed).
double MedianMs(const std::function<void()>& prepare, const std::function<void()>& job) {
  prepare();
  job();
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    prepare();
    times.push_back(WallMsOf(job));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The medians of kRuns runs of `job` and of `ref`, taken in turns after one
// untimed run of each, so that a slow spell of the machine falls on both.
// `prepare` (untimed) comes before each run of `job`.
std::pair<double, double> InterleavedMedianMs(const std::function<void()>& prepare,
                                              const std::function<void()>& job,
                                              const std::function<void()>& ref) {
  // What the measures before wrote reaches the disk first, not during these.
  ::sync();
  prepare();
  job();
  ref();
  std::vector<double> jobTimes, refTimes;
  for (int run = 0; run < kRuns; ++run) {
    prepare();
    jobTimes.push_back(WallMsOf(job));
    refTimes.push_back(WallMsOf(ref));
  }
  std::sort(jobTimes.begin(), jobTimes.end());
  std::sort(refTimes.begin(), refTimes.end());
  return {jobTimes[jobTimes.size() / 2], refTimes[refTimes.size() / 2]};
}

void PrintBench(const char* name, double ms, double refMs) {
  std::printf("BENCH %s ms=%.1f ref_ms=%.1f ratio=%.2f\n", name, ms, refMs, ms / refMs);
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file.flush());
}

void RemoveBackups(const std::string& programDir) {
  const std::string folder = programDir + "backups";
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') unlink((folder + "/" + entry->d_name).c_str());
    closedir(dir);
  }
  rmdir(folder.c_str());
}

// The job as `tagvane --links <programDir> <args>` runs it; ends the bench
// when it fails.
void RunJob(const std::string& programDir, const std::vector<std::string>& args) {
  std::vector<std::string> words = {"--links", programDir};
  words.insert(words.end(), args.begin(), args.end());
  CommandContext context;
  context.programDir = programDir;
  context.now = std::time(nullptr);
  std::ostringstream out, err;
  if (RunCommandLine(ParseCommandLine(words), context, out, err) != kExitDone) {
    std::fprintf(stderr, "%s", err.str().c_str());
    std::exit(1);
  }
}

std::string ExistingLine(int i) {
  std::string line = "https://example.org/section/" + std::to_string(i % 1000) + "/page-" + std::to_string(i);
  line += (i % 8 == 0) ? "^straße größe " : "^tag";
  line += std::to_string(i % 5000) + "^" + std::to_string(i % 300) + "^23.04.01 10:00:00^23.04.02 11:00:00";
  return line;
}

// Folders three deep, ten bookmarks a folder; every tenth bookmark is a page
// of the existing list, in another letter case.
std::string GeneratedExport(int bookmarks, int existing) {
  const std::string icon = "data:image/png;base64," + std::string(2048, 'Q');
  std::string html =
      "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
      "charset=UTF-8\">\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks Menu</H1>\n\n<DL><p>\n";
  html +=
      "    <DT><H3 ADD_DATE=\"1600000000\" LAST_MODIFIED=\"1690000000\" PERSONAL_TOOLBAR_FOLDER=\"true\">"
      "Bookmarks Toolbar</H3>\n    <DL><p>\n";
  for (int i = 0; i < bookmarks; ++i) {
    if (i % 100 == 0) {
      if (i > 0) html += "            </DL><p>\n        </DL><p>\n";
      html += "        <DT><H3 ADD_DATE=\"1600000000\" LAST_MODIFIED=\"1690000000\">Area " +
              std::to_string(i / 100) + "</H3>\n        <DL><p>\n";
      html += "            <DT><H3 ADD_DATE=\"1600000000\">Topic &amp; more</H3>\n            <DL><p>\n";
    }
    const int page = i * 7 % existing;
    const std::string address =
        i % 10 == 0
            ? "https://EXAMPLE.org/section/" + std::to_string(page % 1000) + "/page-" + std::to_string(page)
            : "https://site" + std::to_string(i % 97) + ".example.com/articles/" + std::to_string(i) +
                  "?ref=bookmarks&amp;utm_source=menu";
    html += "                <DT><A HREF=\"" + address + "\" ADD_DATE=\"" + std::to_string(1600000000 + i) +
            "\" LAST_MODIFIED=\"" + std::to_string(1650000000 + i) + "\"";
    if (i % 5 == 0) html += " ICON_URI=\"https://site.example.com/favicon.ico\" ICON=\"" + icon + "\"";
    if (i % 3 == 0) html += " TAGS=\"reading,later\"";
    html += ">Article " + std::to_string(i) + " &ndash; Caf&eacute; &amp; Co</A>\n";
    if (i % 7 == 0) html += "                <DD>A description of the article.\n";
  }
  html += "            </DL><p>\n        </DL><p>\n    </DL><p>\n</DL>\n";
  return html;
}

std::string DeepFoldersExport(int depth) {
  std::string html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
  for (int level = 0; level < depth; ++level) {
    html += "<DT><H3>Folder " + std::to_string(level) + "</H3>\n<DL><p>\n";
    if (level % 10 == 9)
      html += "<DT><A HREF=\"https://deep.example/" + std::to_string(level) + "\">Link</A>\n";
  }
  return html;
}

// The deep-folder import in a child process of its own, so that its peak
// memory is its own.
void BenchDeepFolders(const std::string& programDir) {
  const std::string htmlPath = programDir + "deep.html";
  const std::string linksPath = programDir + "links.txt";
  const std::string html = DeepFoldersExport(72000);
  if (!WriteFile(htmlPath, html)) std::exit(1);
  unlink(linksPath.c_str());
  RemoveBackups(programDir);
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    RunJob(programDir, {"--import", htmlPath});
    std::_Exit(0);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    std::exit(1);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  struct stat links {};
  if (::stat(linksPath.c_str(), &links) != 0) std::exit(1);
  std::printf("deep folders: %.1f MB of HTML\n", static_cast<double>(html.size()) / 1e6);
  std::printf("BENCH import_deep_folders ms=%.1f peak_mb=%.1f links_mb=%.2f\n", ms,
              static_cast<double>(usage.ru_maxrss) / 1024.0, static_cast<double>(links.st_size) / 1e6);
  RemoveBackups(programDir);
  unlink(htmlPath.c_str());
  unlink(linksPath.c_str());
}

std::string ExportLine(int i) {
  switch (i % 10) {
    case 0:
      return "/home/user/projects/folder " + std::to_string(i) +
             "^.dir^3^23.04.01 10:00:00^23.04.02 11:00:00";
    case 1:
      return "note number " + std::to_string(i) + "^.text^0^23.04.01 10:00:00^23.04.01 10:00:00";
    default:
      return "https://example.org/section/" + std::to_string(i % 1000) + "/page-" + std::to_string(i) +
             "?a=1&b=2^Tag <" + std::to_string(i % 5000) + "> & more^5^23.04.01 10:00:00^23.04.02 11:00:00";
  }
}
}  // namespace

int main(int argc, char** argv) {
  const int existingCount = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int bookmarkCount = argc > 2 ? std::atoi(argv[2]) : 10000;
  const int exportCount = argc > 3 ? std::atoi(argv[3]) : 1000000;
  char folder[] = "/tmp/bench_transfer.XXXXXX";
  if (!mkdtemp(folder)) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string programDir = std::string(folder) + "/";
  const std::time_t now = std::time(nullptr);
  // First, while this process is small: the child starts with its pages.
  BenchDeepFolders(programDir);
  std::printf("\n");

  LineList FavList;
  FavList.reserve(static_cast<size_t>(existingCount + bookmarkCount));
  for (int i = 0; i < existingCount; ++i) FavList.append(ExistingLine(i));
  const std::string html = GeneratedExport(bookmarkCount, existingCount);
  std::printf("import: %d bookmarks (%.1f MB of HTML) into %d lines\n", bookmarkCount,
              static_cast<double>(html.size()) / 1e6, existingCount);

  // First, in a process as fresh as the command line's own, its import: the
  // 100,000-line links.txt written anew before each run; the reference saves
  // the file the import leaves.
  LineList existing;
  existing.reserve(static_cast<size_t>(existingCount));
  for (int i = 0; i < existingCount; ++i) existing.append(ExistingLine(i));
  const std::string linksPath = programDir + "links.txt";
  const std::string htmlPath = programDir + "bookmarks.html";
  if (!WriteFile(htmlPath, html)) return 1;
  const auto freshLinks = [&] {
    RemoveBackups(programDir);
    if (!WriteLinksFile(linksPath, existing, false).ok()) std::exit(1);
  };
  // The reference saves the links.txt an import leaves, as the window would.
  const auto runImport = [&] { RunJob(programDir, {"--import", htmlPath}); };
  freshLinks();
  runImport();
  const LinksReadResult imported = ReadLinksFile(linksPath);
  const auto [jobMs, importRefMs] =
      InterleavedMedianMs(freshLinks, runImport, [&] { WriteLinksFile(linksPath, imported.lines, false); });
  PrintBench("import_10k", jobMs, importRefMs);
  std::time_t backupTime = std::time(nullptr);
  const double backupMs = MedianMs([&] { RemoveBackups(programDir); },
                                   [&] { MakeImportBackupOf(linksPath, ++backupTime, BackupBy::Link); });
  std::printf("  of which the backup before the import: %.1f ms\n\n", backupMs);

  Timer timer;
  int links = 0;
  ReadBookmarkHtml(html, [&links](const HtmlBookmark&) { ++links; });
  const double passMs = timer.print("ReadBookmarkHtml (the pass alone)", std::to_string(links) + " links");

  timer = Timer();
  ImportResult result = ImportBookmarkHtml(html, FavList, now);
  const double importMs = timer.print("ImportBookmarkHtml", ImportSummary(result));

  timer = Timer();
  for (std::string& line : result.lines) FavList.append(std::move(line));
  const SaveResult saved = WriteLinksFile(programDir + "links.txt", FavList, false);
  const double saveMs = timer.print("append + WriteLinksFile (one save)");
  if (!saved.ok()) {
    std::fprintf(stderr, "%s\n", saved.error.c_str());
    return 1;
  }
  std::printf("import beyond the pass: %.1f ms cpu, one save: %.1f ms cpu\n\n", importMs - passMs, saveMs);

  LineList big;
  big.reserve(static_cast<size_t>(exportCount));
  for (int i = 0; i < exportCount; ++i) big.append(ExportLine(i));
  std::printf("export: %d lines\n", exportCount);
  timer = Timer();
  size_t bytes = 0;
  const ExportCounts counts = WriteBookmarkHtml(big, [&bytes](std::string_view piece) {
    bytes += piece.size();
    return true;
  });
  timer.print("WriteBookmarkHtml (to memory)",
              std::to_string(counts.exported) + " bookmarks, " + std::to_string(bytes / 1000000) + " MB");
  timer = Timer();
  const ExportResult exported = ExportBookmarkFile(big, programDir + "bookmarks.html");
  timer.print("ExportBookmarkFile (with fsync)", exported.ok ? "" : exported.error);

  if (!WriteLinksFile(programDir + "links.txt", big, false).ok()) return 1;
  timer = Timer();
  const BackupResult backup = MakeDailyBackup(programDir, now);
  timer.print("MakeDailyBackup (1M-line links.txt)", backup.ok ? backup.made : backup.error);

  RemoveBackups(programDir);

  // The command line's export of a 1,000,000-line links.txt; the reference
  // saves that links.txt.
  if (!WriteLinksFile(linksPath, big, false).ok()) return 1;
  const std::string exportPath = programDir + "exported.html";
  const std::string exportedHtml = BookmarkHtml(big);
  const auto [exportMs, exportRefMs] = InterleavedMedianMs(
      [] {},
      [&] {
        RunJob(programDir, {"--export", exportPath});
      },
      [&] {
        AtomicFile file(exportPath);
        if (!file.open() || !file.write(exportedHtml) || !file.commit(AtomicFile::Existing::Replace))
          std::exit(1);
      });
  PrintBench("export_1m", exportMs, exportRefMs);

  RemoveBackups(programDir);
  unlink(exportPath.c_str());
  unlink(htmlPath.c_str());
  unlink((programDir + "bookmarks.html").c_str());
  unlink(linksPath.c_str());
  rmdir(folder);
  return 0;
}
