#pragma once
// Clocks and the date texts of the explorer.

#include <cstdint>
#include <string>

// Wall-clock time in milliseconds since 1970 UTC: what ages are counted from.
std::int64_t NowMs();
// A monotonic millisecond tick: what the listing's "ms to load" is measured
// with, so a clock change cannot make it negative.
std::int64_t TickMs();

// Whole days between `nowMs` and a modification time in seconds: the
// absolute difference, so a time in the future also counts up.
std::int64_t WholeDaysBetween(std::int64_t nowMs, std::int64_t timeSeconds);

// The local date of a time in seconds, "yyyy.mm.dd".
std::string LocalDateText(std::int64_t timeSeconds);
// The local date and time of a time in seconds, "yyyy.mm.dd - hh-mm-ss"
// (24-hour clock): the stamp of a new text file's name.
std::string LocalStampText(std::int64_t timeSeconds);
