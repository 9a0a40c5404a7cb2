/*
 * Measures wall time, CPU time and peak memory, runs reference commands as child processes, and
 * turns samples into a printed verdict. A measure hands two callables to Interleave, reduces the
 * samples with Median and passes the results to Report. A reference time of 0 means no reference
 * all the way through: Median gives 0 for an empty list, and Report then prints a dash instead of
 * a ratio.
 */
#include "BenchRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>

extern char** environ;

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::optional<double> TimeCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);
  for (const std::string& entry : env) {
    // The name keeps its "=", so "LC_ALL=C" gives "LC_ALL=" and replaces an inherited LC_ALL, but
    // spares a variable whose name merely begins the same. An entry must contain "=": without it
    // the name is empty and matches every variable.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(environment, [&](const std::string& e) { return e.starts_with(name); });
    environment.push_back(entry);
  }
  std::vector<char*> args;
  // The pointers borrow from argv and environment, so neither may change before the spawn. argv
  // needs at least one element, the program.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The clock starts before the spawn, so process start-up counts towards the command's time.
  const double start = WallMs();
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return std::nullopt;
  int status = 0;
  // A signal can interrupt the wait with EINTR; waiting again keeps the time from ending before
  // the child does.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const double elapsed = WallMs() - start;
  // rg counts and exits with 1 when nothing matched: that is a finished run.
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return std::nullopt;
  return elapsed;
}

double PeakRssMb() {
  std::ifstream status("/proc/self/status");
  // The value follows the six characters of the label and is in kB: 204800 kB gives 200 MB.
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  // An even count averages the middle two: 1, 2, 3, 10 gives 2.5.
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Samples Interleave(int runs, const std::function<double()>& ours, const std::function<std::optional<double>()>& ref) {
  Samples samples;
  ours();
  if (ref) ref();
  for (int r = 0; r < runs; ++r) {
    // A reference run that fails adds no sample, so ref can end up shorter than ours, or empty.
    samples.ours.push_back(ours());
    if (ref)
      if (const auto ms = ref()) samples.ref.push_back(*ms);
  }
  return samples;
}

namespace {

std::string TargetText(const Target& t) {
  std::string text;
  char buf[64];
  if (t.maxMs > 0) {
    std::snprintf(buf, sizeof buf, "ms <= %g", t.maxMs);
    text += buf;
  }
  if (t.maxRatio > 0) {
    std::snprintf(buf, sizeof buf, "%sratio <= %g", text.empty() ? "" : ", ", t.maxRatio);
    text += buf;
  }
  return text;
}

bool Holds(const TimeResult& r) {
  if (r.target.maxMs > 0 && r.ms > r.target.maxMs) return false;
  // A ratio target without a reference time counts as missed. With 10 ms against 40 ms the ratio
  // is 0.25, which holds under a limit of 0.3.
  if (r.target.maxRatio > 0 && (r.refMs <= 0 || r.ms / r.refMs > r.target.maxRatio)) return false;
  return true;
}

}  // namespace

bool Report(const std::vector<TimeResult>& times, const std::vector<MemoryResult>& memory) {
  bool all = true;
  std::printf("\n%-16s %-44s %10s %10s %7s  %-22s %s\n", "measure", "what", "ms", "ref ms", "ratio", "target",
              "");
  for (const TimeResult& r : times) {
    const bool holds = Holds(r);
    all = all && holds;
    char ref[32] = "-";
    char ratio[32] = "-";
    if (r.refMs > 0) {
      std::snprintf(ref, sizeof ref, "%.1f", r.refMs);
      std::snprintf(ratio, sizeof ratio, "%.2f", r.ms / r.refMs);
    }
    std::printf("%-16s %-44s %10.1f %10s %7s  %-22s %s\n", r.name.c_str(), r.what.c_str(), r.ms, ref, ratio,
                TargetText(r.target).c_str(), holds ? "holds" : "MISSED");
  }
  for (const MemoryResult& m : memory) {
    // With a factor of 2 and a file of 120 MB, a peak of 230 MB holds because the limit is 240.
    const bool holds = m.mb <= m.maxTimesFile * m.fileMb;
    all = all && holds;
    char what[80];
    std::snprintf(what, sizeof what, "peak RSS %.0f MB, file %.0f MB (%.2fx)", m.mb, m.fileMb, m.mb / m.fileMb);
    char target[40];
    std::snprintf(target, sizeof target, "mb <= %g x file_mb", m.maxTimesFile);
    std::printf("%-16s %-44s %10s %10s %7s  %-22s %s\n", m.name.c_str(), what, "", "", "", target,
                holds ? "holds" : "MISSED");
  }
  std::printf("\n");
  for (const TimeResult& r : times) {
    if (r.refMs > 0)
      std::printf("BENCH %s ms=%.2f ref_ms=%.2f ratio=%.3f\n", r.name.c_str(), r.ms, r.refMs, r.ms / r.refMs);
    else
      std::printf("BENCH %s ms=%.2f ref_ms=- ratio=-\n", r.name.c_str(), r.ms);
  }
  for (const MemoryResult& m : memory) std::printf("BENCH %s mb=%.1f file_mb=%.1f\n", m.name.c_str(), m.mb, m.fileMb);
  std::fflush(stdout);
  return all;
}
