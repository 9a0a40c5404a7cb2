/*
 * Turns a text into an int, or the fallback on any leftover.
 */
#include "store/WholeNumber.h"

#include <charconv>

int ReadWholeNumber(std::string_view text, int fallback) {
  std::string_view body = text;
  // from_chars takes a minus sign but no plus sign.
  if (!body.empty() && body.front() == '+') {
    body.remove_prefix(1);
    // Without this "+-5" would read as -5, since from_chars takes the minus itself.
    if (body.empty() || body.front() == '-') return fallback;
  }
  int value = 0;
  const char* end = body.data() + body.size();
  const auto [ptr, ec] = std::from_chars(body.data(), end, value);
  if (ec != std::errc() || ptr != end) return fallback;
  return value;
}
