#pragma once
// Layout metrics: every size of the window follows from its size and the
// settings. Rounding is to the nearest integer, ties to even.

struct Metrics {
  int UnitX = 0;
  int UnitY = 0;
  int FontHeight = 0;
  int TitleHeight = 0;  // T, the height of the title bar
  int RowHeight = 0;
  int RowsPerPage = 0;
  int ColumnNumberX = 0;
  int ColumnPathX = 0;
  int ColumnTagX = 0;
  int ColumnCountX = 0;
  int ColumnDateAX = 0;
  int ColumnDateMX = 0;
  int FolderRowX = 0;
  int ScrollBarWidth = 0;

  bool operator==(const Metrics&) const = default;
};

// Nearest integer, ties to the even neighbour (12.5 -> 12, 13.5 -> 14);
// clamped to the int range.
int RoundHalfEven(double value);

// UnitX, UnitY, FontHeight and TitleHeight for a window of w x h.
Metrics ComputeUnits(int w, int h, int FontSize, int SizeTop);

// RowHeight, RowsPerPage, the columns, FolderRowX and ScrollBarWidth, given
// the pixel height of "AMIl" in the list font. RowHeight is at least 1, even
// when a negative SizeRow would take it lower.
void ComputeRowMetrics(Metrics& metrics, int h, int textHeight, int SizeRow);
