#pragma once
// The date text of links.txt ("yy.mm.dd hh:mm:ss", local time) to and from
// the seconds since 1970 that bookmark files carry.

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// The local time of `t` as date text.
std::string DateTextOf(std::time_t t);
void AppendDateText(std::string& out, std::time_t t);

// AppendDateText for many moments, as an import writes two per bookmark:
// the time zone is asked about each hour met twice (its first and last
// second), and within an hour that keeps one offset from UTC the text is
// worked out from that offset. An hour in which the clocks change, or in
// which the zone's own reckoning differs from that (leap seconds), is asked
// about each moment, as AppendDateText does.
class DateTextWriter {
 public:
  void append(std::string& out, std::time_t t);

 private:
  struct Hour {
    int64_t hour = INT64_MIN;  // since 1970, in UTC
    long offset = 0;           // seconds east of UTC, all that hour
    bool steady = false;       // one offset all the hour long
  };
  Hour learn(int64_t hour);
  std::array<Hour, 64> recent_{};  // by the hour's low bits
  int64_t lastDay_ = INT64_MIN;    // in the zone's clock, since 1970
  std::tm lastDayFields_{};        // its date
};

// The moment a date text names in local time. Two-digit years 70–99 are
// 1970–1999, 00–69 are 2000–2069, the years the text can have come from.
// Anything but exactly that shape with a real calendar date and time of day
// gives nothing. In the hour that a change to summer time skips, the clock
// time is read as if the change had not happened yet.
std::optional<std::time_t> ParseDateText(std::string_view text);

// ParseDateText for many texts, as an export reads two per line: the time
// zone is asked once per hour of local time met, not once per text (each
// question costs a look at the zone file). In a zone whose clocks change at
// the half hour (Lord Howe Island), a time in the half hour after such a
// change may come out half an hour off.
class DateTextReader {
 public:
  std::optional<std::time_t> read(std::string_view text) {
    std::time_t t = 0;
    return read(text, &t) ? std::optional<std::time_t>(t) : std::nullopt;
  }
  // The same into `*t`, for a caller that reads millions: false for a text
  // that names no moment.
  bool read(std::string_view text, std::time_t* t);

 private:
  // The first second of the hour, asking the time zone the first time.
  bool hourStart(int64_t key, int year, int month, int day, int hour, std::time_t* start);

  struct Hour {
    int64_t key = -1;  // yyyymmddhh
    std::time_t start = 0;
  };
  std::unordered_map<int64_t, std::time_t> hourStarts_;  // yyyymmddhh -> its first second
  // The hours met last, by their key's low bits: a line's two dates, and
  // the lines about it, mostly fall in a few hours.
  std::array<Hour, 64> recent_{};
};

// An ADD_DATE or LAST_MODIFIED value: decimal seconds since 1970 or, as some
// exports write, milliseconds or microseconds (told apart by size: seconds
// would put such numbers past the year 5000). Gives nothing for text that is
// not a plain number, and for moments before 1990 or more than a day after
// `now`, which no bookmark can have.
std::optional<std::time_t> ParseBookmarkTime(std::string_view text, std::time_t now);
