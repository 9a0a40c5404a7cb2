#pragma once
// Timing for the suite: runs of our routine and of a reference command,
// interleaved, medians, and the report (a table and one BENCH line each).

#include <functional>
#include <optional>
#include <string>
#include <vector>

double WallMs();  // a steady clock, in milliseconds
double CpuMs();   // CPU time of this process, all threads

// Runs a command with its output thrown away and returns the wall time in
// milliseconds; nullopt when it could not be started or failed. `env`
// entries ("NAME=value") are added to the environment.
std::optional<double> TimeCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

// Peak resident memory of this process so far, in MB (VmHWM).
double PeakRssMb();

double Median(std::vector<double> values);

struct Samples {
  std::vector<double> ours;
  std::vector<double> ref;  // empty when there is no reference command
};

// One warm-up of each, then `runs` rounds of ours and the reference in
// turn, so that both see the same load on the machine. `ours` returns the
// milliseconds it measured itself (setup between runs is not counted).
Samples Interleave(int runs, const std::function<double()>& ours, const std::function<std::optional<double>()>& ref);

struct Target {
  double maxMs = 0;     // 0: none
  double maxRatio = 0;  // 0: none
};

struct TimeResult {
  std::string name;
  std::string what;  // short description for the table
  double ms = 0;
  double refMs = 0;  // 0: no reference
  Target target;
};

struct MemoryResult {
  std::string name;
  double mb = 0;
  double fileMb = 0;
  double maxTimesFile = 0;
};

// Prints the table and then the BENCH lines; returns whether every target
// holds.
bool Report(const std::vector<TimeResult>& times, const std::vector<MemoryResult>& memory);
