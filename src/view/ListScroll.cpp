#include "view/ListScroll.h"

#include <cstdint>

#include "settings/Metrics.h"

int WrapRow(int i, int count) {
  if (i > count - 1) return 0;
  if (i < 0) return count - 1;
  return i;
}

int ScrollTopForRow(int i, int listTop, int rowsPerPage) {
  const int v = RoundHalfEven(rowsPerPage * 0.85);
  // The row comes to stand 8 rows below the top; drawing clamps the rest.
  if (i > listTop + v || i < listTop) return i - 8;
  return listTop;
}

int ClampListTop(int listTop, int count) {
  if (listTop > count - 10) listTop = count - 10;
  if (listTop < 0) listTop = 0;
  return listTop;
}

int LastDrawnRow(int listTop, int rowsPerPage, int count) {
  int rows = rowsPerPage;
  if (listTop + rows > count - 1) rows = count - listTop - 1;
  if (rows < 0) rows = 0;
  return listTop + rows;
}

int ScrollMarkerTop(int h, int listTop, int count) {
  if (count <= 0) return 0;
  return static_cast<int>(std::int64_t{h} * listTop / count);
}

int ScrollStripRow(int y, int count, int h) {
  // No height to divide by: as if the press were past the last row.
  if (h <= 0) return count - 1;
  return RoundHalfEven((static_cast<double>(y) * count - 1) / h);
}
