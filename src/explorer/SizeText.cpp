#include "explorer/SizeText.h"

#include <QLocale>
#include <array>

namespace {

struct Unit {
  std::uint64_t above;  // the unit applies to counts above this
  std::uint64_t divisor;
  const char* name;
  int groups;  // space-separated groups of three digits in BytesText
};

constexpr std::array<Unit, 5> kUnits = {{
    {1'000'000'000'000, 1'000'000'000'000, " TB", 4},
    {1'000'000'000, 1'000'000'000, " GB", 3},
    {1'000'000, 1'000'000, " MB", 2},
    {1000, 1000, " KB", 1},
    {0, 1, " B", 0},
}};

// Negative counts (only -2 for a vanished path reaches here in practice)
// take the unit of their magnitude, like the positive ones.
const Unit& UnitFor(std::uint64_t magnitude) {
  for (const Unit& unit : kUnits)
    if (magnitude > unit.above) return unit;
  return kUnits.back();
}

std::uint64_t Magnitude(std::int64_t n) {
  return n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
}

}  // namespace

std::string SizeText(std::int64_t n, std::string_view decimalPoint) {
  if (n == -1) return {};
  const std::uint64_t magnitude = Magnitude(n);
  const Unit& unit = UnitFor(magnitude);
  // Integer arithmetic on the quotient and remainder: exact for every
  // 64-bit count, where a double would put 1005 / 1000 just below 1.005.
  std::uint64_t whole = magnitude / unit.divisor;
  const std::uint64_t rest = magnitude % unit.divisor;
  const std::uint64_t scaled = rest * 100;  // below 10^14: no overflow
  std::uint64_t cents = scaled / unit.divisor;
  if ((scaled % unit.divisor) * 2 >= unit.divisor) ++cents;
  if (cents == 100) {
    cents = 0;
    ++whole;
  }
  std::string text = n < 0 ? "-" : "";
  text += std::to_string(whole);
  text.append(decimalPoint);
  text.push_back(static_cast<char>('0' + cents / 10));
  text.push_back(static_cast<char>('0' + cents % 10));
  text += unit.name;
  return text;
}

std::string SizeText(std::int64_t n) { return SizeText(n, LocaleDecimalPoint()); }

std::string DecimalPointOf(const QLocale& locale) { return locale.decimalPoint().toStdString(); }

const std::string& LocaleDecimalPoint() {
  static const std::string point = DecimalPointOf(QLocale::system());
  return point;
}

std::string BytesText(std::int64_t n) {
  const std::uint64_t magnitude = Magnitude(n);
  const std::string digits = std::to_string(magnitude);
  const int groups = UnitFor(magnitude).groups;
  // The thresholds guarantee more digits than the groups take.
  const size_t lead = digits.size() - static_cast<size_t>(groups) * 3;
  std::string text = n < 0 ? "-" : "";
  text.append(digits, 0, lead);
  for (int g = 0; g < groups; ++g) {
    text.push_back(' ');
    text.append(digits, lead + static_cast<size_t>(g) * 3, 3);
  }
  text += " bytes";
  return text;
}
