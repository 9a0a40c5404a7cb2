#include "view/ui/ListPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QString>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "explorer/FileTypes.h"
#include "store/FavRecord.h"
#include "store/FilePath.h"
#include "view/HelperThread.h"
#include "view/ListScroll.h"
#include "widgets/AsciiText.h"

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The first `maxChars` characters of UTF-8 text, never cut inside one.
std::string_view LeadingChars(std::string_view text, qsizetype maxChars) {
  qsizetype chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool startsChar = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (startsChar && ++chars > maxChars) return text.substr(0, i);
  }
  return text;
}

// What can show of a text from x to the right edge: Qt shapes the whole of
// whatever it is given, clipped or not, and a line of a megabyte took half
// a second per redraw. A character is at least a pixel wide; two per pixel
// leave room for combining marks.
std::string_view VisiblePart(const QPainter& painter, int x, std::string_view text) {
  const qsizetype room = std::max(painter.device()->width() - x, 0);
  return LeadingChars(text, 2 * room + 2);
}

// The width of a folder row's parent text. Past three image widths the name
// is indented off the image whatever the rest measures, so a long parent is
// measured only as far as that.
int ParentWidth(const QPainter& painter, std::string_view parent) {
  const int enough = 3 * painter.device()->width();
  const std::string_view head = LeadingChars(parent, 2 * static_cast<qsizetype>(enough) + 2);
  const int width = painter.fontMetrics().horizontalAdvance(ToQString(head));
  if (head.size() == parent.size() || width >= enough) return width;
  return painter.fontMetrics().horizontalAdvance(ToQString(parent));
}

// A folder name coloured by what it looks like: a name with a short
// extension by its kind, anything else as a folder.
Color FolderNameColor(std::string_view name, const Settings& settings) {
  const std::string ext = ExtensionOf(name);
  if (ext.empty() || ext.size() > 5) return settings.ColorFolder;
  if (IsOneOf(ext, AudioExts)) return settings.ColorOrange;
  if (IsOneOf(ext, ImageExts)) return settings.ColorGreen;
  if (IsOneOf(ext, VideoExts)) return settings.ColorRed;
  if (IsOneOf(ext, DocumentExts)) return settings.ColorLavender;
  if (IsOneOf(ext, ArchiveExts)) return settings.ColorPurple;
  return settings.ColorWhite;
}

// Where a row's own background ends, left of the scroll strip.
int RowsRight(int w, const Metrics& m) { return w - 2 * m.UnitX - 8; }

struct RowBox {
  int y0;
  int y1;
  int right;  // where the row's own background ends, left of the scroll strip
};

// The name, indented by a third of the width of its parent folder, so that
// folders sorted by path read like a tree.
void DrawFolderRow(QPainter& painter, std::string_view path, const RowBox& box, const AppState& state) {
  const Metrics& m = state.metrics;
  const Settings& s = state.settings;
  FillBox(painter, m.FolderRowX, box.y0, box.right, box.y1, s.ColorMain);

  std::string_view trimmed = path;
  if (trimmed.ends_with('/')) trimmed.remove_suffix(1);
  const std::string parent(FolderPart(trimmed));
  std::string_view name = NamePart(trimmed);
  if (name.empty()) name = path;

  const int w = parent.empty() ? 0 : ParentWidth(painter, parent);
  const int x = m.FolderRowX + w / 3;
  DrawTextAt(painter, x, box.y0, name, FolderNameColor(name, s));
  VerticalLine(painter, x - 4, box.y0, box.y1, s.ColorNumber);
}

// A date of the selected row, whose bold digits are wider than the plain
// ones the columns are made for: narrowed just enough to keep the gap a
// plain date leaves before `nextX` (the next column, or the scroll strip)
// rather than run into it. Any other text is drawn as it is.
void DrawDateAt(QPainter& painter, int x, int y, std::string_view date, Color color, int nextX) {
  const int room = nextX - x - 4;
  if (!painter.font().bold() || room <= 0 || date.empty()) {
    DrawTextAt(painter, x, y, date, color);
    return;
  }
  const int width = painter.fontMetrics().horizontalAdvance(ToQString(date));
  if (width <= room) {
    DrawTextAt(painter, x, y, date, color);
    return;
  }
  // Set closer rather than scaled or swapped for a narrower face: the
  // glyphs stay the ones the row is drawn in, and the measure stays exact.
  const QFont font = painter.font();
  QFont closer = font;
  const QString text = ToQString(date);
  const qreal step = static_cast<qreal>(width - room) / static_cast<qreal>(text.size());
  for (int k = 1; k <= 8; ++k) {
    closer.setLetterSpacing(QFont::AbsoluteSpacing, -step * k / 2);
    if (k >= 2 && QFontMetrics(closer, painter.device()).horizontalAdvance(text) <= room) break;
  }
  painter.setFont(closer);
  DrawTextAt(painter, x, y, date, color);
  painter.setFont(font);
}

void DrawBookmarkRow(QPainter& painter, int row, const std::array<std::string_view, 5>& fields,
                     const RowBox& box, const AppState& state) {
  const Metrics& m = state.metrics;
  const Settings& s = state.settings;
  const auto columnColor = [&](std::string_view column) {
    return state.SortBy == column ? s.ColorTag : s.ColorMainText;
  };
  DrawTextAt(painter, m.ColumnNumberX, box.y0, std::to_string(row + 1), s.ColorNumber);
  DrawTextAt(painter, m.ColumnPathX + 8, box.y0, fields[0], columnColor("path"));
  // Only the path is cut off; the later columns may run into each other.
  FillBox(painter, m.ColumnTagX, box.y0, box.right, box.y1, s.ColorMain);
  DrawTextAt(painter, m.ColumnTagX + 8, box.y0, fields[1], columnColor("tag"));
  DrawTextAt(painter, m.ColumnCountX, box.y0, fields[2], columnColor("count"));
  const int stripX = painter.device()->width() - m.ScrollBarWidth;
  DrawDateAt(painter, m.ColumnDateAX, box.y0, fields[3], columnColor("datea"), m.ColumnDateMX);
  DrawDateAt(painter, m.ColumnDateMX, box.y0, fields[4], columnColor("datem"), stripX);
}

}  // namespace

QColor ToQColor(Color color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

void FillBox(QPainter& painter, int x0, int y0, int x1, int y1, Color color) {
  if (x1 <= x0 || y1 <= y0) return;
  painter.fillRect(QRect(x0, y0, x1 - x0, y1 - y0), ToQColor(color));
}

// One-pixel lines as one-pixel boxes: the end point is left out, as with
// every box here, and no pen width or antialiasing can widen them.
void HorizontalLine(QPainter& painter, int x0, int x1, int y, Color color) {
  FillBox(painter, x0, y, x1, y + 1, color);
}

void VerticalLine(QPainter& painter, int x, int y0, int y1, Color color) {
  FillBox(painter, x, y0, x + 1, y1, color);
}

void DrawTextAt(QPainter& painter, int x, int y, std::string_view text, Color color) {
  text = VisiblePart(painter, x, text);
  if (text.empty()) return;
  painter.setPen(ToQColor(color));
  const int baseline = y + painter.fontMetrics().ascent();
  if (DrawAsciiText(painter, x, baseline, text)) return;
  painter.drawText(x, baseline, ToQString(text));
}

void DrawScrollStrip(QPainter& painter, int w, int h, int top, int count, const AppState& state) {
  const int x = w - state.metrics.ScrollBarWidth;
  VerticalLine(painter, x, 0, h, state.settings.ColorLine);
  const int p = ScrollMarkerTop(h, top, count);
  FillBox(painter, x + 1, p, w, p + state.settings.SizeLine + 1, state.settings.ColorLine);
}

namespace {

// Draws rows first..last (clamped to the view) on `painter` as the whole
// list draws them.
void DrawRows(QPainter& painter, int first, int last, const QFont& listFont, const QFont& boldFont,
              std::string_view selectedLine, bool anySelected, const AppState& state) {
  const Settings& s = state.settings;
  const Metrics& m = state.metrics;
  const int W = painter.device()->width();
  const int rowsRight = RowsRight(W, m);
  const int lineRight = W - m.ScrollBarWidth;
  const LineList& view = state.ViewList;
  for (int i = std::max(first, state.ListTop); i <= last; ++i) {
    const int k = i - state.ListTop;
    const RowBox box{k * m.RowHeight, (k + 1) * m.RowHeight - 2, rowsRight};
    const std::string_view line = view[i];
    const bool selected = anySelected && line == selectedLine;
    painter.setFont(selected ? boldFont : listFont);

    const std::array<std::string_view, 5> fields = SplitFavFields(line);
    if (fields[1] == ".dir")
      DrawFolderRow(painter, fields[0], box, state);
    else
      DrawBookmarkRow(painter, i, fields, box, state);

    if (s.ColorRow != s.ColorMain) HorizontalLine(painter, 0, lineRight, box.y1, s.ColorRow);
    if (selected) HorizontalLine(painter, 0, lineRight, box.y1, s.ColorLine);
  }
}

void BeginList(QPainter& painter, const Settings& s) {
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Each text stands on its own background, so a long tag or date that runs
  // into the next column is partly covered by the next text.
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(ToQColor(s.ColorMain));
}

}  // namespace

void DrawList(QImage& image, const QFont& listFont, AppState& state) {
  ListPicture none;
  DrawList(image, listFont, state, none);
}

namespace {

// How far a row's text may reach above or below its own row, in rows: a
// fallback font's glyphs may be taller than the list font's.
int RowReach(const QFont& listFont, const QFont& boldFont, int rowHeight) {
  const int textHeight = std::max(QFontMetrics(listFont).height(), QFontMetrics(boldFont).height());
  return std::max(1, (2 * textHeight + rowHeight - 1) / rowHeight);
}

// A page is drawn in two bands when it has this many rows: below it, the
// second thread's start costs about what it saves.
constexpr int kRowsWorthSharing = 8;

struct WholeList {
  const QFont& listFont;
  const QFont& boldFont;
  std::string_view selectedLine;
  bool anySelected;
  int last;    // the last row drawn, -1 for none
  int reach;   // RowReach
  int height;  // the whole image's
  const AppState& state;
};

// The whole list as it shows within `band`, a full-width band of the
// image, on a painter whose device is that band (in the image's own
// coordinates): every row that may reach into the band is drawn, in the
// list's order, so that bands drawn apart add up to the very picture drawn
// at once.
void DrawWholeBand(QPainter& painter, const QRect& band, const WholeList& list) {
  const AppState& state = list.state;
  const Settings& s = state.settings;
  const Metrics& m = state.metrics;
  const int W = band.width();
  const int rowsRight = RowsRight(W, m);
  const bool partial = band.height() < list.height;

  // Each row fills its own box right of its path or folder column before
  // it draws there: the background goes only where no row box will.
  QRegion background(band);
  int firstDrawn = list.last + 1;
  int lastDrawn = list.last;
  for (int i = state.ListTop; i <= list.last; ++i) {
    const int k = i - state.ListTop;
    const int y0 = k * m.RowHeight;
    const int y1 = (k + 1) * m.RowHeight - 2;
    if (partial && (k + 1 + list.reach) * m.RowHeight <= band.top()) continue;
    if (partial && (k - list.reach) * m.RowHeight > band.bottom()) {
      lastDrawn = i - 1;
      break;
    }
    firstDrawn = std::min(firstDrawn, i);
    const int x0 = SplitFavFields(state.ViewList[i])[1] == ".dir" ? m.FolderRowX : m.ColumnTagX;
    if (rowsRight > x0 && y1 > y0) background -= QRect(x0, y0, rowsRight - x0, y1 - y0);
  }
  for (const QRect& part : background)
    FillBox(painter, part.left(), part.top(), part.right() + 1, part.bottom() + 1, s.ColorMain);
  if (list.last < 0) return;
  if (firstDrawn <= lastDrawn)
    DrawRows(painter, firstDrawn, lastDrawn, list.listFont, list.boldFont, list.selectedLine,
             list.anySelected, state);
  DrawScrollStrip(painter, W, list.height, state.ListTop, state.ViewList.count(), state);
}

}  // namespace

QRegion DrawList(QImage& image, const QFont& windowFont, AppState& state, ListPicture& picture,
                 HelperThread* helper) {
  const Settings& s = state.settings;
  const Metrics& m = state.metrics;
  const int W = image.width();
  const int H = image.height();
  const QRect whole(0, 0, W, H);

  const LineList& view = state.ViewList;
  const int count = view.count();
  if (count > 0) state.ListTop = ClampListTop(state.ListTop, count);
  const int last = count > 0 ? LastDrawnRow(state.ListTop, m.RowsPerPage, count) : -1;
  const bool anySelected = count > 0 && state.SelectedFav >= 0 && state.SelectedFav < state.FavList.count();
  const std::string_view selectedLine = anySelected ? state.FavList[state.SelectedFav] : std::string_view();

  // Text that needs no shaping to be read (Latin, Cyrillic, Greek...) is
  // drawn glyph by glyph, without kerning or ligatures: a page of rows is
  // drawn on every keystroke, and shaping was most of it.
  QFont listFont = windowFont;
  listFont.setStyleStrategy(QFont::PreferNoShaping);
  QFont boldFont = listFont;
  boldFont.setBold(true);

  // The same rows in the same style on an image nobody painted on since:
  // only the rows that gain or lose the selection change. The same rows some
  // rows further on (a Down key past the last rows shown) are the same
  // picture moved by those rows, with the rows that come into view added.
  const bool samePicture = picture.imageKey != 0 && picture.imageKey == image.cacheKey() && count > 0 &&
                           picture.viewVersion == view.version() && picture.count == count &&
                           picture.sortBy == state.SortBy && picture.settings == s && picture.metrics == m &&
                           picture.font == listFont && m.RowHeight > 0;
  const int shift = state.ListTop - picture.listTop;
  const bool sameRows = samePicture && shift == 0;
  const int shown = last - state.ListTop + 1;
  const bool moved = samePicture && shift != 0 && std::abs(shift) < shown && std::abs(shift) * m.RowHeight < H;
  const bool selectionMoved = picture.anySelected != anySelected || picture.selectedLine != selectedLine;
  if (sameRows && !selectionMoved) return {};

  const int reach = m.RowHeight > 0 ? RowReach(listFont, boldFont, m.RowHeight) : 1;
  const WholeList list{listFont, boldFont, selectedLine, anySelected, last, reach, H, state};
  QRegion changed;
  if (sameRows || moved) {
    const int rowHeight = m.RowHeight;
    const int stripX = W - m.ScrollBarWidth;
    if (shift != 0) {
      // Every row already shown moves with its pixels. Drawn again: the
      // rows that come into view, the edge where rows left it (a row out of
      // view may have reached into it), where the scroll marker was and
      // where it comes to stand.
      const int pixels = std::abs(shift) * rowHeight;
      uchar* const bits = image.bits();
      const qsizetype stride = image.bytesPerLine();
      const size_t kept = static_cast<size_t>(H - pixels) * static_cast<size_t>(stride);
      if (shift > 0)
        std::memmove(bits, bits + pixels * stride, kept);
      else
        std::memmove(bits + pixels * stride, bits, kept);
      const int oldLast = LastDrawnRow(picture.listTop, m.RowsPerPage, count);
      const int keptRows = std::min(oldLast, last) - state.ListTop;
      changed |= QRect(0, 0, W, (std::max(0, -shift) + reach) * rowHeight);
      changed |= QRect(0, (keptRows - reach) * rowHeight, W, H);
      const int oldMarker = ScrollMarkerTop(H, picture.listTop, count) - shift * rowHeight;
      changed |= QRect(stripX, oldMarker, W - stripX, s.SizeLine + 1);
      changed |= QRect(stripX, ScrollMarkerTop(H, state.ListTop, count), W - stripX, s.SizeLine + 1);
    }
    // A row's text may reach into the rows around it (rows lower than the
    // text, a fallback font's taller glyphs): the bands around a changed
    // row change too.
    for (int i = state.ListTop; i <= last; ++i) {
      const std::string_view line = view[i];
      const bool was = picture.anySelected && line == picture.selectedLine;
      const bool is = anySelected && line == selectedLine;
      if (was == is) continue;
      const int k = i - state.ListTop;
      changed |= QRect(0, (k - reach) * rowHeight, W, (2 * reach + 1) * rowHeight);
    }
    // Each band across the image is drawn as the whole list draws there,
    // on an image over the band's own pixels: nothing clips the painter,
    // so texts take the same quick way as in a whole drawing.
    QRegion bands;
    for (const QRect& part : changed) bands |= QRect(0, part.top(), W, part.height());
    bands &= whole;
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (const QRect& band : bands) {
      QImage part(bits + band.top() * stride, W, band.height(), stride, image.format());
      QPainter painter(&part);
      painter.translate(0, -band.top());
      BeginList(painter, s);
      DrawWholeBand(painter, band, list);
    }
    // Moved, every pixel is new to the screen.
    changed = shift != 0 ? QRegion(whole) : bands;
  } else {
    const int rows = last - state.ListTop + 1;
    const int split = (rows / 2) * m.RowHeight;
    if (helper && rows >= kRowsWorthSharing && split > 0 && split < H) {
      // The lower rows are drawn on the helper thread into an image over
      // the same pixels from the split down, while this thread draws the
      // upper ones into one over the pixels above it. Each painter makes
      // its own font data from the fonts, which both only read.
      uchar* const bits = image.bits();
      const qsizetype stride = image.bytesPerLine();
      const QImage::Format format = image.format();
      helper->runBeside(
          [&list, bits, stride, format, split, W, H] {
            QImage lower(bits + split * stride, W, H - split, stride, format);
            QPainter painter(&lower);
            painter.translate(0, -split);
            BeginList(painter, list.state.settings);
            DrawWholeBand(painter, QRect(0, split, W, H - split), list);
          },
          [&] {
            QImage upper(bits, W, split, stride, format);
            QPainter painter(&upper);
            BeginList(painter, s);
            DrawWholeBand(painter, QRect(0, 0, W, split), list);
          });
    } else {
      QPainter painter(&image);
      BeginList(painter, s);
      DrawWholeBand(painter, whole, list);
    }
    changed = whole;
  }

  picture.imageKey = image.cacheKey();
  picture.viewVersion = view.version();
  picture.listTop = state.ListTop;
  picture.count = count;
  picture.sortBy = state.SortBy;
  picture.settings = s;
  picture.metrics = m;
  picture.font = listFont;
  picture.anySelected = anySelected;
  picture.selectedLine = std::string(selectedLine);
  return changed;
}

void DrawNotice(QImage& image, const QFont& windowFont, const AppState& state, const std::string& text) {
  const Metrics& m = state.metrics;
  QFont font = windowFont;
  if (m.FontHeight + 2 > 0) font.setPixelSize(m.FontHeight + 2);

  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setFont(font);
  const int w = painter.fontMetrics().horizontalAdvance(ToQString(text));
  const int b = RoundHalfEven(w * 1.4);

  const int left = (image.width() - b) / 2;
  const int right = (image.width() + b) / 2;
  const int top = image.height() / 2;
  const int bottom = top + 3 * m.RowHeight;

  FillBox(painter, left, top, right, bottom, 0x000000);
  // The outline takes the box's own edge pixels.
  const Color line = state.settings.ColorLine;
  HorizontalLine(painter, left, right, top, line);
  HorizontalLine(painter, left, right, bottom - 1, line);
  VerticalLine(painter, left, top, bottom, line);
  VerticalLine(painter, right - 1, top, bottom, line);

  DrawTextAt(painter, left + (b - w) / 2, top + m.RowHeight, text, state.settings.ColorMainText);
}
