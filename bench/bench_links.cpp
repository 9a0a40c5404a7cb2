// The link check at the size of a large collection: `tagvane --check` as a
// user runs it, a process of its own, on a links.txt of 10,000 addresses
// that the local test server (a thread of this program) answers after 50 ms
// each. The server listens on four loopback addresses, so that the check
// may run its 16 requests at once, 4 to each host. The most it can do is
// 10000 × 50 ms / 16 = 31.25 s; the target allows 20 % over that:
//   BENCH check_10k ms=<wall> target_ms=37500 ratio=<ms / 31250>
// Memory stays flat whatever the count: the peak resident memory of the
// check of 10,000 addresses set beside that of 1,000, which must not take
// more than a few MB beyond it:
//   BENCH check_memory mb=<10,000> ref_mb=<1,000> grew_mb=<difference>
// One run each: the check's time is made of the server's delays, not of
// the machine's mood. Ends with status 1 when a target is missed.
// usage: bench_links path/to/tagvane [addresses]

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "../tests/support/LocalHttpServer.h"

namespace {

constexpr int kDelayMs = 50;
constexpr int kJobs = 16;
constexpr double kAllowance = 1.2;
// What 9,000 more addresses may add to the peak: their text and the
// plan's, about a megabyte, with room for the allocator.
constexpr double kMostGrowthMb = 8.0;

struct Check {
  bool ok = false;
  double ms = 0;
  double peakMb = 0;
};

// Runs `tagvane --check` on `folder` and waits for it.
Check RunCheck(const std::string& tagvane, const std::string& folder) {
  Check check;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) return check;
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execl(tagvane.c_str(), tagvane.c_str(), "--check", "--links", folder.c_str(), "--jobs",
            std::to_string(kJobs).c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) return check;
  check.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  check.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  check.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return check;
}

bool WriteLinks(const std::string& folder, const LocalHttpServer& server, const QStringList& hosts,
                int count) {
  std::ofstream links(folder + "/links.txt", std::ios::trunc);
  for (int i = 0; i < count; ++i) {
    const QString path = QStringLiteral("/delay/%1/page-%2").arg(kDelayMs).arg(i);
    links << server.url(path, hosts[i % hosts.size()]).toStdString()
          << "^tag1^0^24.01.01 10:00:00^24.01.01 10:00:00\n";
  }
  return static_cast<bool>(links.flush());
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_links path/to/tagvane [addresses]\n");
    return 2;
  }
  const std::string tagvane = argv[1];
  const int count = argc > 2 ? std::atoi(argv[2]) : 10000;

  // The server answers on a thread of its own, beside the check's process.
  QThread serving;
  serving.start();
  auto* server = new LocalHttpServer;
  server->moveToThread(&serving);
  QStringList hosts = {QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3"),
                       QStringLiteral("127.0.0.4")};
  bool listening = false;
  QMetaObject::invokeMethod(
      server, [&] { listening = server->listen(hosts); }, Qt::BlockingQueuedConnection);
  if (!listening) {
    std::fprintf(stderr, "bench_links: cannot listen on 127.0.0.1 to 127.0.0.4\n");
    return 1;
  }

  char folderTemplate[] = "/tmp/bench_links.XXXXXX";
  if (!::mkdtemp(folderTemplate)) return 1;
  const std::string folder = folderTemplate;

  bool met = true;
  const int small = std::max(1, count / 10);
  if (!WriteLinks(folder, *server, hosts, small)) return 1;
  const Check few = RunCheck(tagvane, folder);
  if (!WriteLinks(folder, *server, hosts, count)) return 1;
  const Check many = RunCheck(tagvane, folder);
  if (!few.ok || !many.ok) {
    std::fprintf(stderr, "bench_links: the check failed\n");
    met = false;
  }
  const double bestMs = static_cast<double>(count) * kDelayMs / kJobs;
  std::printf(
      "check of %d addresses: %.0f ms, peak %.1f MB; of %d: %.0f ms, peak %.1f MB; %d requests served, "
      "at most %d at once, %d to one host\n",
      small, few.ms, few.peakMb, count, many.ms, many.peakMb, server->totalRequests(), server->mostOpen(),
      server->mostOpenToOneHost());
  std::printf("BENCH check_%dk ms=%.1f target_ms=%.1f ratio=%.2f\n", count / 1000, many.ms,
              bestMs * kAllowance, many.ms / bestMs);
  std::printf("BENCH check_memory mb=%.1f ref_mb=%.1f grew_mb=%.1f\n", many.peakMb, few.peakMb,
              many.peakMb - few.peakMb);
  if (many.ms > bestMs * kAllowance) {
    std::printf("MISSED check_%dk: %.1f ms > %.1f ms\n", count / 1000, many.ms, bestMs * kAllowance);
    met = false;
  }
  if (many.peakMb - few.peakMb > kMostGrowthMb) {
    std::printf("MISSED check_memory: grew by %.1f MB > %.1f MB\n", many.peakMb - few.peakMb, kMostGrowthMb);
    met = false;
  }

  QMetaObject::invokeMethod(
      server, [server] { delete server; }, Qt::BlockingQueuedConnection);
  serving.quit();
  serving.wait();
  ::unlink((folder + "/links.txt").c_str());
  ::unlink((folder + "/links-dead.txt").c_str());
  ::rmdir(folder.c_str());
  return met ? 0 : 1;
}
