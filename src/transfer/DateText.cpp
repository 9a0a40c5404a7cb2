/*
 * Converts between Unix times and the local date text "yy.mm.dd hh:mm:ss", and reads the numeric
 * timestamps of bookmark files. Asking the system about the time zone is the slow part, so
 * DateTextWriter and DateTextReader remember its answers by the hour and do the rest with
 * arithmetic. Those answers live in the object, so the gain comes from using one writer or reader
 * for many dates. DateTextOf, AppendDateText and ParseDateText keep nothing between calls.
 */
#include "transfer/DateText.h"

#include <cstdint>

#include "store/ByteWords.h"

namespace {
constexpr std::time_t kEarliestBookmark = 631152000;  // 1990-01-01 00:00:00 UTC
constexpr std::time_t kOneDay = 24 * 60 * 60;
constexpr int64_t kLargestSeconds = 100000000000;          // 1e11 s: year 5138
constexpr int64_t kLargestMilliseconds = 100000000000000;  // 1e14 ms
constexpr size_t kMostDigits = 18;                         // fits int64_t

// Whether all eight bytes of `word` are the digits 0–9.
bool EightDigits(uint64_t word) {
  // The first term needs a high nibble of 3; the second adds 6, which lifts a low nibble above 9
  // into the next high nibble: 0x39 becomes 0x3F and passes, 0x3A becomes 0x40 and fails. A carry
  // into the next byte can only come from a byte of 0xFA or more, which already fails the first
  // term.
  constexpr uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0ULL;
  return ((word & kHighNibbles) | (((word + 0x0606060606060606ULL) & kHighNibbles) >> 4)) ==
         0x3333333333333333ULL;
}

// Byte `i` of `word`.
int ByteOf(uint64_t word, int i) { return static_cast<int>((word >> (8 * i)) & 0xFF); }

// `month` must be 1 to 12, since it indexes the table. 2000 is a leap year, 1900 is not.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}
// Rounds down where plain division rounds toward zero: second -1 belongs to hour -1, not hour 0.
// Times before 1970 depend on it.
template <int64_t kDivisor>
int64_t FloorDiv(int64_t a) {
  static_assert(kDivisor > 0);
  return a / kDivisor - (a % kDivisor < 0);
}

// The calendar fields of `seconds` since 1970 counted in the zone's clock,
// by the days-from-civil reckoning of the proleptic Gregorian calendar.
std::tm CivilTime(int64_t seconds) {
  const int64_t days = FloorDiv<86400>(seconds);
  const int64_t ofDay = seconds - days * 86400;
  // Counts days from 1 March of year 0, so that a leap day falls at the end of its year; 146097
  // days make one full 400-year cycle.
  const int64_t z = days + 719468;
  const int64_t era = FloorDiv<146097>(z);
  const int64_t dayOfEra = z - era * 146097;
  // The corrections take out leap days before dividing by 365. For 1970-01-01, z is 719468, era 4,
  // dayOfEra 135080, yearOfEra 369 and dayOfYear 306.
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;  // from March
  const int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  std::tm fields{};
  // January and February close a year that began in March, so they belong to the next calendar
  // year: 369 + 1600 + 1 = 1970.
  fields.tm_year = static_cast<int>(yearOfEra + era * 400 + (month <= 2) - 1900);
  fields.tm_mon = static_cast<int>(month - 1);
  fields.tm_mday = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  fields.tm_hour = static_cast<int>(ofDay / 3600);
  fields.tm_min = static_cast<int>(ofDay / 60 % 60);
  fields.tm_sec = static_cast<int>(ofDay % 60);
  return fields;
}

// Compares just the six fields CivilTime fills in; weekday, day of the year and the zone fields
// stay zero there.
bool SameFields(const std::tm& a, const std::tm& b) {
  return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday && a.tm_hour == b.tm_hour &&
         a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

// yy.mm.dd hh:mm:ss, in one append.
void AppendFields(std::string& out, const std::tm& local) {
  // Exactly the 17 characters of the text, with no terminating zero, hence the append by size.
  char text[17];
  const auto put = [&text](size_t at, int value) {
    text[at] = static_cast<char>('0' + value / 10 % 10);
    text[at + 1] = static_cast<char>('0' + value % 10);
  };
  put(0, local.tm_year % 100);
  text[2] = '.';
  put(3, local.tm_mon + 1);
  text[5] = '.';
  put(6, local.tm_mday);
  text[8] = ' ';
  put(9, local.tm_hour);
  text[11] = ':';
  put(12, local.tm_min);
  text[14] = ':';
  put(15, local.tm_sec);
  out.append(text, sizeof text);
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
  AppendFields(out, local);
}

void DateTextWriter::append(std::string& out, std::time_t t) {
  const int64_t hour = FloorDiv<3600>(t);
  // The cast to unsigned keeps the index in range for hours before 1970. Hours that share a slot
  // displace each other, so the stored hour is compared before use.
  Hour& known = recent_[static_cast<uint64_t>(hour) % recent_.size()];
  if (known.hour != hour) known = learn(hour);
  if (!known.steady) {
    AppendDateText(out, t);
    return;
  }
  const int64_t local = t + known.offset;
  const int64_t day = FloorDiv<86400>(local);
  if (day != lastDay_) {
    // Moments next to each other mostly fall on the same day.
    lastDay_ = day;
    // The day is counted in local time, so these fields hold whatever offset led to it. They are
    // taken at midnight, and the time of day is filled into a copy.
    lastDayFields_ = CivilTime(day * 86400);
  }
  std::tm fields = lastDayFields_;
  const int64_t ofDay = local - day * 86400;
  fields.tm_hour = static_cast<int>(ofDay / 3600);
  fields.tm_min = static_cast<int>(ofDay / 60 % 60);
  fields.tm_sec = static_cast<int>(ofDay % 60);
  AppendFields(out, fields);
}

DateTextWriter::Hour DateTextWriter::learn(int64_t hour) {
  Hour known;
  known.hour = hour;
  const std::time_t first = static_cast<std::time_t>(hour * 3600);
  // The hour is judged by its first and last second. When the offset changes between them, no
  // single offset fits, and append goes to localtime_r for moments in that hour.
  const std::time_t last = first + 3599;
  std::tm atFirst{}, atLast{};
  if (!localtime_r(&first, &atFirst) || !localtime_r(&last, &atLast)) return known;
  known.offset = atFirst.tm_gmtoff;
  // Worked out from the offset, both ends must read as the zone reads them.
  known.steady = atFirst.tm_gmtoff == atLast.tm_gmtoff &&
                 SameFields(CivilTime(first + known.offset), atFirst) &&
                 SameFields(CivilTime(last + known.offset), atLast);
  return known;
}

std::optional<std::time_t> ParseDateText(std::string_view text) { return DateTextReader().read(text); }

bool DateTextReader::read(std::string_view text, std::time_t* result) {
  // yy.mm.dd hh:mm:ss, read as two words and a byte: the separators where
  // they belong and digits everywhere else, checked a word at a time.
  if (text.size() != 17) return false;
  constexpr uint64_t kDateSeparators = 0x0000FF0000FF0000ULL;  // "yy.mm.dd"
  constexpr uint64_t kTimeSeparators = 0x00FF0000FF0000FFULL;  // " hh:mm:s"
  constexpr uint64_t kZeros = 0x3030303030303030ULL;
  // The length check above makes both loads stay inside the text: bytes 0 to 7, then 8 to 15, with
  // byte 16 read alone. The masks and ByteOf take the first character to be the lowest byte.
  const uint64_t date = LoadWord(text.data());
  const uint64_t time = LoadWord(text.data() + 8);
  if ((date & kDateSeparators) != (0x00002E00002E0000ULL) ||
      (time & kTimeSeparators) != 0x003A00003A000020ULL)
    return false;
  // Separators are overwritten with '0', so one digit test covers the whole word.
  const uint64_t dateDigits = (date & ~kDateSeparators) | (kZeros & kDateSeparators);
  const uint64_t timeDigits = (time & ~kTimeSeparators) | (kZeros & kTimeSeparators);
  const char lastDigit = text[16];
  if (!EightDigits(dateDigits) || !EightDigits(timeDigits) || lastDigit < '0' || lastDigit > '9')
    return false;
  // Each byte is now at least '0', so the subtraction borrows nothing from its neighbour and
  // leaves the digit values.
  const uint64_t d = dateDigits - kZeros;
  const uint64_t t = timeDigits - kZeros;
  const int yy = ByteOf(d, 0) * 10 + ByteOf(d, 1);
  const int month = ByteOf(d, 3) * 10 + ByteOf(d, 4);
  const int day = ByteOf(d, 6) * 10 + ByteOf(d, 7);
  const int hour = ByteOf(t, 1) * 10 + ByteOf(t, 2);
  const int minute = ByteOf(t, 4) * 10 + ByteOf(t, 5);
  const int second = ByteOf(t, 7) * 10 + (lastDigit - '0');
  // 70 to 99 mean 1970 to 1999, and 00 to 69 mean 2000 to 2069.
  const int year = yy >= 70 ? 1900 + yy : 2000 + yy;
  // The month is checked before DaysInMonth uses it as an index, and days up to 28 skip that call.
  if (month < 1 || month > 12 || day < 1 || (day > 28 && day > DaysInMonth(year, month)) || hour > 23 ||
      minute > 59 || second > 59)
    return false;

  // The parts sit side by side in decimal: 5 March 2024, 14 h, gives 2024030514, so no two hours
  // share a key.
  const int64_t key = ((int64_t{year} * 100 + month) * 100 + day) * 100 + hour;
  Hour& recent = recent_[static_cast<size_t>(key) % recent_.size()];
  if (recent.key != key) {
    std::time_t start = 0;
    if (!hourStart(key, year, month, day, hour, &start)) return false;
    recent = Hour{key, start};
  }
  *result = recent.start + minute * 60 + second;
  return true;
}

bool DateTextReader::hourStart(int64_t key, int year, int month, int day, int hour, std::time_t* start) {
  // Keeps the hours already worked out, including those since displaced from recent_, so mktime is
  // not asked for them again.
  auto found = hourStarts_.find(key);
  if (found == hourStarts_.end()) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    // Lets mktime decide whether summer time applies at that hour.
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    // A failure is not stored; the same hour is tried again next time.
    if (t == static_cast<std::time_t>(-1)) return false;
    found = hourStarts_.emplace(key, t).first;
  }
  *start = found->second;
  return true;
}

std::optional<std::time_t> ParseBookmarkTime(std::string_view text, std::time_t now) {
  // At most 18 digits, so the sum below cannot overflow. A sign, space or decimal point is refused
  // in the loop.
  if (text.empty() || text.size() > kMostDigits) return std::nullopt;
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // The size tells the unit: 1700000000000000 is taken as microseconds and 1700000000000 as
  // milliseconds, and both give 1700000000 seconds.
  if (value >= kLargestMilliseconds)
    value /= 1000000;
  else if (value >= kLargestSeconds)
    value /= 1000;
  const auto t = static_cast<std::time_t>(value);
  // Checked after scaling, so the range applies in seconds whatever the unit was; 0 is refused,
  // and a time up to a day ahead of `now` passes.
  if (t < kEarliestBookmark || t > now + kOneDay) return std::nullopt;
  return t;
}
