/*
 * Reads the clocks and turns times into day counts and local texts. NowMs follows the system
 * clock, which can be set; TickMs never runs backwards, but only differences between its values
 * mean anything.
 */
#include "explorer/FileTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t TickMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t WholeDaysBetween(std::int64_t nowMs, std::int64_t timeSeconds) {
  // Milliseconds against seconds, hence the factor 1000. A future time counts like a past one, and
  // part days are dropped: 47 hours give 1.
  const std::int64_t diff = nowMs - timeSeconds * 1000;
  return (diff < 0 ? -diff : diff) / 86'400'000;
}

namespace {
std::tm LocalTime(std::int64_t timeSeconds) {
  const std::time_t t = static_cast<std::time_t>(timeSeconds);
  std::tm local{};
  // Fills the caller's own buffer, unlike localtime, whose static result is shared between calls.
  localtime_r(&t, &local);
  return local;
}
}  // namespace

std::string LocalDateText(std::int64_t timeSeconds) {
  const std::tm t = LocalTime(timeSeconds);
  char text[32];
  // tm_year counts from 1900 and tm_mon from 0: 123 and 2 print as "2023.03".
  std::snprintf(text, sizeof text, "%04d.%02d.%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  return text;
}

std::string LocalStampText(std::int64_t timeSeconds) {
  const std::tm t = LocalTime(timeSeconds);
  char text[48];
  std::snprintf(text, sizeof text, "%04d.%02d.%02d - %02d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}
