#pragma once
// The measures of the suite, by area. Each adds its results to the suite.

#include <set>
#include <string>
#include <vector>

#include "BenchData.h"
#include "BenchRun.h"

struct Suite {
  BenchData data;
  int runs = 5;
  std::string self;       // this program, for the memory measure's own process
  std::set<std::string> only;  // measure names to run; empty: all
  std::vector<TimeResult> times;
  std::vector<MemoryResult> memory;
  bool wants(const std::string& name) const { return only.empty() || only.count(name) > 0; }
};

// The bookmark list on the window: search, typing, selection, sort, edit,
// F11, start, idle.
void MeasureBookmarkList(Suite& suite);
// Peak memory after loading 1M lines and one search, in a process of its own.
void MeasureMemory(Suite& suite);
// The explorer's listings and MD5, and the image viewer's and converter's
// routines.
void MeasureFiles(Suite& suite);

// The memory measure's own process: loads `programDir`, searches once,
// prints "RSS <peak MB>".
int RunMemoryProbe(const std::string& programDir);
