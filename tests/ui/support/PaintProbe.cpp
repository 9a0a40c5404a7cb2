/*
 * Gives painting tests fixed settings and measures, and answers questions about the pixels painted
 * with them. The searches read each pixel through ColorAt(), so they compare in the same number
 * form as the colours in the settings.
 */
#include "PaintProbe.h"

Settings DistinctColors() {
  Settings s;
  s.ColorMain = 0x202020;
  s.ColorMainText = 0xE0E0E0;
  s.ColorRow = 0x004080;
  s.ColorLine = 0x00C0FF;
  s.ColorFolder = 0x40FFC0;
  s.ColorTag = 0xF0A030;
  s.ColorNumber = 0x00A0A0;
  s.ColorTopText = 0x123456;
  s.ColorOrange = 0x0080FF;
  s.ColorGreen = 0x00FF00;
  s.ColorRed = 0x0000FF;
  s.ColorPurple = 0x800080;
  s.ColorLavender = 0xFAE6E6;
  s.ColorWhite = 0xFFFFFF;
  s.SizeLine = 1;
  return s;
}

Metrics TestMetrics() {
  Metrics m;
  m.UnitX = 36;
  m.UnitY = 37;
  m.FontHeight = 18;
  m.RowHeight = 24;
  m.RowsPerPage = 30;
  m.ColumnNumberX = 9;
  m.ColumnPathX = 65;
  m.ColumnTagX = 756;
  m.ColumnCountX = 1091;
  m.ColumnDateAX = 1152;
  m.ColumnDateMX = 1332;
  m.FolderRowX = 9;
  m.ScrollBarWidth = 36;
  return m;
}

Color ColorAt(const QImage& image, int x, int y) {
  const QRgb rgb = image.pixel(x, y);
  // Red goes in the lowest byte, the reverse of QRgb: a pixel of red 0x12, green 0x34, blue 0x56
  // gives 0x563412.
  return static_cast<Color>(qRed(rgb)) + 256u * static_cast<Color>(qGreen(rgb)) +
         65536u * static_cast<Color>(qBlue(rgb));
}

bool HasColor(const QImage& image, const QRect& region, Color color) {
  const QRect area = region.intersected(image.rect());
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (ColorAt(image, x, y) == color) return true;
  return false;
}

// A region wholly outside the image has no pixel to object and gives true, where HasColor() gives
// false.
bool OnlyColor(const QImage& image, const QRect& region, Color color) {
  const QRect area = region.intersected(image.rect());
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (ColorAt(image, x, y) != color) return false;
  return true;
}

// Does not clip to the image, so the bounds must lie inside it. Gaps do not show: ink in columns
// 5, 6 and 9 gives {5, 9}.
QPair<int, int> InkSpan(const QImage& image, int left, int right, int top, int bottom, Color background) {
  int first = -1;
  int last = -1;
  for (int x = left; x < right; ++x)
    for (int y = top; y < bottom; ++y)
      if (ColorAt(image, x, y) != background) {
        if (first < 0) first = x;
        last = x;
        // One differing pixel settles the column.
        break;
      }
  return {first, last};
}
