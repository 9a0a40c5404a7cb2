// Times the clipboard timer's decision over a million bookmarks: the tick
// after a copy scans FavList once; the ticks after it, with the same
// clipboard and the same bookmarks, must cost next to nothing.
// Run by hand: bench_clipboard [lines]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "clipboard/ClipCapture.h"
#include "store/FavRecord.h"
#include "store/LineList.h"
#include "store/Visit.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
  std::vector<std::string> texts;
  texts.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    texts.push_back("https://host" + std::to_string(i % 997) + ".example.org/page/" + std::to_string(i) +
                    "/index.html^tag1^0^23.01.01 10:00:00^23.01.01 10:00:00");
  LineList FavList;
  FavList.assign(std::move(texts));

  const auto isWeb = [](const std::string& text) { return IsWebAddress(text); };
  const auto find = [&FavList](const std::string& path) { return FindFavByPath(FavList, path); };
  CaptureMemo memo;
  // Line 1: the lookup runs from the last line down, so it reads them all.
  const ClipboardSnapshot stored{"https://host1.example.org/page/1/index.html", false};

  Clock::time_point start = Clock::now();
  ClipCapture decision = memo.Decide(stored, FavList.version(), "yes", isWeb, find);
  std::printf("%d lines\n", n);
  std::printf("%-34s %10.3f ms  %s\n", "first tick on a stored address", MsSince(start),
              decision.caption ? decision.caption->c_str() : "(capture)");

  constexpr int kIdleTicks = 1000;
  start = Clock::now();
  for (int i = 0; i < kIdleTicks; ++i) decision = memo.Decide(stored, FavList.version(), "yes", isWeb, find);
  std::printf("%-34s %10.6f ms\n", "idle tick (same clipboard)", MsSince(start) / kIdleTicks);

  FavList.append(std::string("https://new.example/^tag1^0^23.04.01 10:00:00^23.04.01 10:00:00"));
  start = Clock::now();
  decision = memo.Decide(stored, FavList.version(), "yes", isWeb, find);
  std::printf("%-34s %10.3f ms\n", "tick after a bookmark change", MsSince(start));
  return 0;
}
