#include "settings/Metrics.h"

#include <climits>
#include <cmath>

int RoundHalfEven(double value) {
  // Not std::lround, which rounds ties away from zero, and not the current
  // floating-point rounding mode, which is not ours to rely on.
  double whole = std::floor(value);
  const double fraction = value - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  if (!(whole >= INT_MIN)) return INT_MIN;  // also NaN
  if (whole > INT_MAX) return INT_MAX;
  return static_cast<int>(whole);
}

namespace {
// Hand-edited settings can hold any 32-bit number; sums with them must not
// overflow.
int ClampedSum(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}
}  // namespace

Metrics ComputeUnits(int w, int h, int FontSize, int SizeTop) {
  Metrics m;
  m.UnitY = h / 23;
  m.UnitX = w / 42;
  m.FontHeight = ClampedSum(RoundHalfEven(0.5 * m.UnitY), FontSize);
  // A portrait window would otherwise get a font sized for its long side.
  if (h > w) m.FontHeight = RoundHalfEven(0.8 * m.FontHeight);
  m.TitleHeight = RoundHalfEven(static_cast<double>(h) * SizeTop / 1000.0);
  return m;
}

void ComputeRowMetrics(Metrics& m, int h, int textHeight, int SizeRow) {
  m.RowHeight = ClampedSum(RoundHalfEven(1.2 * textHeight), SizeRow);
  // Rows are stepped through and pointer positions divided by the row
  // height, so a hand-edited row size far below the editor's bound must
  // not leave it at zero or below.
  if (m.RowHeight <= 0) m.RowHeight = 1;
  m.RowsPerPage = h / m.RowHeight - 2;
  m.ColumnNumberX = m.UnitX / 4;
  m.ColumnPathX = RoundHalfEven(1.8 * m.UnitX);
  m.ColumnTagX = 21 * m.UnitX;
  m.ColumnCountX = RoundHalfEven(30.3 * m.UnitX);
  m.ColumnDateAX = 32 * m.UnitX;
  m.ColumnDateMX = 37 * m.UnitX;
  m.FolderRowX = m.ColumnNumberX;
  m.ScrollBarWidth = m.TitleHeight;
}
