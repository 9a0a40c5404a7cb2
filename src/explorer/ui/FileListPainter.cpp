/*
 * Paints the explorer's rows onto an image in layers: the background, then row by row the number,
 * the text and the lines under it, and last the scroll strip at the right edge. The first row
 * comes from the shared state and is written back once clamped, so painting also corrects a scroll
 * position that the list no longer reaches. What a row shows is split afresh from its line in
 * FileList at each painting.
 */
#include "explorer/ui/FileListPainter.h"

#include <QPainter>
#include <algorithm>
#include <string>

#include "explorer/ExplorerNav.h"
#include "settings/Metrics.h"
#include "view/ListScroll.h"
#include "view/ui/ListPainter.h"

namespace {

Color KindColor(FileKind kind, const Settings& s) {
  switch (kind) {
    case FileKind::Folder:
      return s.ColorFolder;
    case FileKind::Audio:
      return s.ColorOrange;
    case FileKind::Image:
      return s.ColorGreen;
    case FileKind::Video:
      return s.ColorRed;
    case FileKind::Document:
      return s.ColorLavender;
    case FileKind::Archive:
      return s.ColorPurple;
    case FileKind::Package:
      return s.ColorWhite;
    case FileKind::Other:
      break;
  }
  return s.ColorMainText;
}

}  // namespace

void DrawFileList(QImage& image, const QFont& listFont, AppState& state, int visibleHeight,
                  std::int64_t nowMs) {
  const Settings& s = state.settings;
  const Metrics& m = state.metrics;
  const int W = image.width();
  const int H = visibleHeight > 0 ? std::min(visibleHeight, image.height()) : image.height();
  const std::vector<std::string>& files = state.FileList;
  const int count = static_cast<int>(files.size());

  const int numberX = m.UnitX / 4;
  // Four-digit row numbers need the room.
  const int textX = RoundHalfEven(m.UnitX * (count > 999 ? 1.9 : 1.5));

  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Cleared over the full image height, not just H, because new rows are drawn on top and old text
  // would show through.
  FillBox(painter, 0, 0, W, image.height(), s.ColorMain);
  if (count == 0) return;

  state.FileTop = ClampListTop(state.FileTop, count);
  const int last = LastDrawnRow(state.FileTop, m.RowsPerPage, count);

  QFont boldFont = listFont;
  boldFont.setBold(true);
  const int separatorRight = W - 2 * m.UnitX - 2;
  const int markRight = W - m.ScrollBarWidth;
  const int separatorLift = RoundHalfEven(m.UnitY * 0.05);
  const int markLift = RoundHalfEven(m.UnitY * 0.08);

  for (int i = state.FileTop; i <= last; ++i) {
    const int k = i - state.FileTop;
    const int y = k * m.RowHeight;
    const FileFields row = SplitFileLine(files[static_cast<size_t>(i)]);
    // Matched by path rather than by index, so the mark stays with its entry when the order
    // changes.
    const bool selected = row.Path == state.ExplorerPath;
    painter.setFont(selected ? boldFont : listFont);
    DrawTextAt(painter, numberX, y, std::to_string(i + 1), s.ColorNumber);
    DrawTextAt(painter, textX, y, FileRowText(row, nowMs), KindColor(FileRowKind(row), s));
    const int bottom = (k + 1) * m.RowHeight;
    if (s.ColorRow != s.ColorMain)
      HorizontalLine(painter, 0, separatorRight, bottom - separatorLift, s.ColorRow);
    if (selected) HorizontalLine(painter, 0, markRight, bottom - markLift, s.ColorLine);
  }

  // A long name stops at the strip rather than running through it.
  FillBox(painter, markRight, 0, W, image.height(), s.ColorMain);
  DrawScrollStrip(painter, W, H, state.FileTop, count, state);
}
