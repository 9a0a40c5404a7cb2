#pragma once
// Byte counts as people read them.

#include <cstdint>
#include <string>
#include <string_view>

class QLocale;

// Decimal units with two decimals: "0.00 B" up to 1000, then KB, MB, GB and
// TB above 10^3, 10^6, 10^9 and 10^12 ("above": 1000 gives "1000.00 B",
// 1001 gives "1.00 KB"). The decimals are rounded half away from zero on the
// exact quotient, so 1005 gives "1.01 KB". Empty for -1 (a folder).
std::string SizeText(std::int64_t n, std::string_view decimalPoint);
// The same with the decimal point of the user's locale.
std::string SizeText(std::int64_t n);

// The decimal point of `locale` as UTF-8 ("," in German, "." in English).
std::string DecimalPointOf(const QLocale& locale);
// The system locale's decimal point, read once per run.
const std::string& LocaleDecimalPoint();

// The exact count with a space between groups of three digits from the right,
// as many groups as the size's unit calls for, and " bytes": "999 bytes",
// "1 500 000 bytes". A count that is not above a unit's threshold keeps
// its leading digits together: 1000000 gives "1000 000 bytes".
std::string BytesText(std::int64_t n);
