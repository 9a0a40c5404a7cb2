#pragma once
// Painting of the bookmark list and of notices onto the list images.

#include <QFont>
#include <QImage>
#include <QRegion>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/AppState.h"

class HelperThread;
class QPainter;

// Redraws the whole bookmark list on `image` with the list font: rows from
// state.ListTop (clamped and stored back), the selected rows bold and
// underlined, folder rows indented under their parent, the scroll strip.
void DrawList(QImage& image, const QFont& listFont, AppState& state);

// What a list image shows, kept beside it: a Down key in a long list then
// redraws the bands around the two rows whose selection changed rather than
// every row, and a jump of the list moves the rows it keeps. Painting
// anything else on the image (a notice) changes its cache key, and the next
// drawing is whole again.
struct ListPicture {
  qint64 imageKey = 0;
  std::uint64_t viewVersion = 0;
  int listTop = 0;
  int count = 0;
  std::string sortBy;
  Settings settings;
  Metrics metrics;
  QFont font;
  bool anySelected = false;
  std::string selectedLine;
};

// The same drawing, as far as `picture` (updated here) shows that the image
// differs from it: the rows whose selection changed when only that did,
// nothing when nothing did. Returns the part of the image that changed.
// With a `helper`, a whole drawing is shared with its thread.
QRegion DrawList(QImage& image, const QFont& listFont, AppState& state, ListPicture& picture,
                 HelperThread* helper = nullptr);

// A box with `text` in the middle of `image`, until the image is redrawn.
void DrawNotice(QImage& image, const QFont& windowFont, const AppState& state, const std::string& text);

// QColor of a stored colour value (red in the low byte).
QColor ToQColor(Color color);

// The pieces both drawn lists (bookmarks and files) are made of.
// Fills from (x0, y0) up to, not including, (x1, y1); nothing when empty.
void FillBox(QPainter& painter, int x0, int y0, int x1, int y1, Color color);
// One pixel thick, the end point left out.
void HorizontalLine(QPainter& painter, int x0, int x1, int y, Color color);
void VerticalLine(QPainter& painter, int x, int y0, int y1, Color color);
// UTF-8 text with its top-left corner at (x, y).
void DrawTextAt(QPainter& painter, int x, int y, std::string_view text, Color color);
// The scroll strip at the right edge of a w x h list: a line in ColorLine
// and a marker SizeLine + 1 pixels high standing at top / count of h.
void DrawScrollStrip(QPainter& painter, int w, int h, int top, int count, const AppState& state);
