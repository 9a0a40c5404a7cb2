#include "transfer/DateText.h"

#include <cstdint>

namespace {
constexpr std::time_t kEarliestBookmark = 631152000;  // 1990-01-01 00:00:00 UTC
constexpr std::time_t kOneDay = 24 * 60 * 60;
constexpr int64_t kLargestSeconds = 100000000000;          // 1e11 s: year 5138
constexpr int64_t kLargestMilliseconds = 100000000000000;  // 1e14 ms
constexpr size_t kMostDigits = 18;                         // fits int64_t

bool TwoDigits(std::string_view text, size_t at, int* value) {
  const char high = text[at];
  const char low = text[at + 1];
  if (high < '0' || high > '9' || low < '0' || low > '9') return false;
  *value = (high - '0') * 10 + (low - '0');
  return true;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}
}  // namespace

std::string DateTextOf(std::time_t t) {
  std::string text;
  AppendDateText(text, t);
  return text;
}

void AppendDateText(std::string& out, std::time_t t) {
  // By hand: strftime asks for the time zone again on every call.
  std::tm local{};
  localtime_r(&t, &local);
  auto put = [&out](char separator, int value) {
    if (separator != 0) out += separator;
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
  };
  put(0, local.tm_year % 100);
  put('.', local.tm_mon + 1);
  put('.', local.tm_mday);
  put(' ', local.tm_hour);
  put(':', local.tm_min);
  put(':', local.tm_sec);
}

std::optional<std::time_t> ParseDateText(std::string_view text) { return DateTextReader().read(text); }

std::optional<std::time_t> DateTextReader::read(std::string_view text) {
  // yy.mm.dd hh:mm:ss
  if (text.size() != 17 || text[2] != '.' || text[5] != '.' || text[8] != ' ' || text[11] != ':' ||
      text[14] != ':')
    return std::nullopt;
  int yy = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!TwoDigits(text, 0, &yy) || !TwoDigits(text, 3, &month) || !TwoDigits(text, 6, &day) ||
      !TwoDigits(text, 9, &hour) || !TwoDigits(text, 12, &minute) || !TwoDigits(text, 15, &second))
    return std::nullopt;
  const int year = yy >= 70 ? 1900 + yy : 2000 + yy;
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
      second > 59)
    return std::nullopt;

  const int64_t key = ((int64_t{year} * 100 + month) * 100 + day) * 100 + hour;
  // Dates next to each other in a list often share their hour.
  if (key == lastKey_) return lastStart_ + minute * 60 + second;
  auto found = hourStarts_.find(key);
  if (found == hourStarts_.end()) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_isdst = -1;
    const std::time_t start = std::mktime(&local);
    if (start == static_cast<std::time_t>(-1)) return std::nullopt;
    found = hourStarts_.emplace(key, start).first;
  }
  lastKey_ = key;
  lastStart_ = found->second;
  return found->second + minute * 60 + second;
}

std::optional<std::time_t> ParseBookmarkTime(std::string_view text, std::time_t now) {
  if (text.empty() || text.size() > kMostDigits) return std::nullopt;
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value >= kLargestMilliseconds)
    value /= 1000000;
  else if (value >= kLargestSeconds)
    value /= 1000;
  const auto t = static_cast<std::time_t>(value);
  if (t < kEarliestBookmark || t > now + kOneDay) return std::nullopt;
  return t;
}
