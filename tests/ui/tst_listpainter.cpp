#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QtTest>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "support/PaintProbe.h"
#include "view/HelperThread.h"
#include "view/ListScroll.h"
#include "view/ui/ListPainter.h"

namespace {

std::string Bookmark(int i) {
  return "https://example.com/page" + std::to_string(i) + "^news^" + std::to_string(1234 + i) +
         "^23.04.01 12:00:00^23.04.02 10:20:30";
}

}  // namespace

class TestListPainter : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void emptyViewIsPlainBackground();
  void rowSeparators_data();
  void rowSeparators();
  void selectedRowsAreUnderlinedAndBold();
  void selectionOutsideFavListSelectsNothing();
  void endOfLongListAndScrollStrip_data();
  void endOfLongListAndScrollStrip();
  void shortListStaysAtTop_data();
  void shortListStaysAtTop();
  void sortColumnIsHighlighted_data();
  void sortColumnIsHighlighted();
  void longPathIsCutAtTagColumn();
  void hugeFieldsDrawAsTheirVisiblePart();
  void folderRows_data();
  void folderRows();
  void folderRowIndentedByParentWidth();
  void onlyExactDirTagMakesFolderRow();
  void noticeBox();
  void noticeOn600WideImage();
  void selectionMoveRedrawsItsRows_data();
  void selectionMoveRedrawsItsRows();
  void scrollByAFewRowsMovesThePicture_data();
  void scrollByAFewRowsMovesThePicture();
  void otherChangesRedrawTheWholeList();
  void drawingSharedWithHelperIsTheSame_data();
  void drawingSharedWithHelperIsTheSame();
  void selectedDatesEndBeforeTheNextColumn_data();
  void selectedDatesEndBeforeTheNextColumn();
  void keysThroughTheListDrawTheWholePicture_data();
  void keysThroughTheListDrawTheWholePicture();

 private:
  void addMixedRows(int rows);
  QImage listImage() const;
  void addBookmarks(int count);
  int y1(int k) const { return (k + 1) * state.metrics.RowHeight - 2; }
  int lineRight(const QImage& image) const { return image.width() - state.metrics.ScrollBarWidth; }

  AppState state;
  QFont font;
};

void TestListPainter::init() {
  // A fresh state for each test.
  std::destroy_at(&state);
  std::construct_at(&state);
  state.settings = DistinctColors();
  state.metrics = TestMetrics();
  state.SelectedFav = -1;
  font = QFont(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(state.metrics.FontHeight);
}

// The size of the list surface of a 1536 x 864 window; filled with a colour
// nothing draws, so untouched pixels show.
QImage TestListPainter::listImage() const {
  QImage image(43 * state.metrics.UnitX, 24 * state.metrics.UnitY, QImage::Format_RGB32);
  image.fill(QColor(1, 2, 3));
  return image;
}

void TestListPainter::addBookmarks(int count) {
  for (int i = 0; i < count; ++i) state.FavList.append(Bookmark(i));
  state.ViewList = state.FavList;
}

// Folder rows, texts beyond ASCII with marks stacked over a letter, and
// paths long and short by turns.
void TestListPainter::addMixedRows(int rows) {
  for (int i = 0; i < rows; ++i) {
    if (i % 3 == 1)
      state.FavList.append("/home/user/a rather long parent folder name/photos/trip" + std::to_string(i) +
                           ".jpg^.dir^0^23.04.01 12:00:00^");
    else if (i % 5 == 2)
      state.FavList.append("https://example.org/caf\xC3\xA9/e\xCC\x81\xCC\x81\xCC\x81/\xE6\x97\xA5" +
                           std::to_string(i) + "^tag with a long text^7^23.04.01 12:00:00^23.04.02 10:20:30");
    else  // paths long and short by turns: a long one shows past the next
      state.FavList.append("https://example.com/" + std::string(i % 2 == 0 ? 30 : 2, 'w') + "^news^" +
                           std::to_string(i) + "^23.04.01 12:00:00^23.04.02 10:20:30");
  }
  state.ViewList = state.FavList;
}

void TestListPainter::emptyViewIsPlainBackground() {
  addBookmarks(20);
  state.ViewList.clear();
  state.ListTop = 7;
  QImage image = listImage();
  DrawList(image, font, state);
  QVERIFY(OnlyColor(image, image.rect(), state.settings.ColorMain));
}

void TestListPainter::rowSeparators_data() {
  QTest::addColumn<bool>("rowColorIsMain");
  QTest::newRow("distinct row colour") << false;
  QTest::newRow("row colour equals background") << true;
}

void TestListPainter::rowSeparators() {
  QFETCH(bool, rowColorIsMain);
  const Settings& s = state.settings;
  if (rowColorIsMain) state.settings.ColorRow = s.ColorMain;
  addBookmarks(3);
  QImage image = listImage();
  DrawList(image, font, state);

  const Color expected = rowColorIsMain ? s.ColorMain : s.ColorRow;
  for (int k = 0; k < 3; ++k) {
    QCOMPARE(ColorAt(image, 0, y1(k)), expected);
    QCOMPARE(ColorAt(image, lineRight(image) - 1, y1(k)), expected);
    QCOMPARE(ColorAt(image, 0, y1(k) + 1), s.ColorMain);
  }
  // The line stops at the scroll strip.
  QCOMPARE(ColorAt(image, lineRight(image), y1(0)), s.ColorLine);
  QCOMPARE(ColorAt(image, lineRight(image) + 1, y1(0)), s.ColorMain);
  // Nothing below the last row.
  QVERIFY(OnlyColor(image, QRect(0, y1(2) + 1, lineRight(image), image.height()), s.ColorMain));
}

void TestListPainter::selectedRowsAreUnderlinedAndBold() {
  const Settings& s = state.settings;
  // The same line twice: both copies count as selected.
  for (const std::string& line : {Bookmark(0), Bookmark(1), Bookmark(2), Bookmark(1)})
    state.FavList.append(line);
  state.ViewList = state.FavList;

  QImage plain = listImage();
  DrawList(plain, font, state);

  state.SelectedFav = 3;
  QImage image = listImage();
  DrawList(image, font, state);

  for (int k = 0; k < 4; ++k) {
    const bool selected = k == 1 || k == 3;
    const Color expected = selected ? s.ColorLine : s.ColorRow;
    QCOMPARE(ColorAt(image, 0, y1(k)), expected);
    QCOMPARE(ColorAt(image, lineRight(image) - 1, y1(k)), expected);
    // Bold text differs from the regular drawing of the same row.
    const QImage row = image.copy(0, k * 24, lineRight(image), 22);
    QCOMPARE(row != plain.copy(0, k * 24, lineRight(image), 22), selected);
  }

  // The underline covers the separator even when separators are off.
  state.settings.ColorRow = s.ColorMain;
  DrawList(image, font, state);
  QCOMPARE(ColorAt(image, 0, y1(0)), s.ColorMain);
  QCOMPARE(ColorAt(image, 0, y1(1)), s.ColorLine);
  QCOMPARE(ColorAt(image, 0, y1(3)), s.ColorLine);
}

void TestListPainter::selectionOutsideFavListSelectsNothing() {
  addBookmarks(4);
  state.SelectedFav = 4;
  QImage image = listImage();
  DrawList(image, font, state);
  for (int k = 0; k < 4; ++k) QCOMPARE(ColorAt(image, 0, y1(k)), state.settings.ColorRow);
}

void TestListPainter::endOfLongListAndScrollStrip_data() {
  QTest::addColumn<int>("listTop");
  QTest::newRow("last ten rows") << 90;
  QTest::newRow("far past the end") << 500;
}

void TestListPainter::endOfLongListAndScrollStrip() {
  QFETCH(int, listTop);
  const Settings& s = state.settings;
  addBookmarks(100);
  state.ListTop = listTop;
  QImage image = listImage();
  DrawList(image, font, state);

  QCOMPARE(state.ListTop, 90);
  // Rows 91 to 100 at the top, background below.
  QCOMPARE(ColorAt(image, 0, y1(9)), s.ColorRow);
  QCOMPARE(ColorAt(image, 0, y1(10)), s.ColorMain);
  QVERIFY(OnlyColor(image, QRect(0, y1(9) + 1, lineRight(image), image.height()), s.ColorMain));

  const int W = image.width();
  const int H = image.height();
  const int strip = lineRight(image);
  QCOMPARE(ColorAt(image, strip, 0), s.ColorLine);
  QCOMPARE(ColorAt(image, strip, H - 1), s.ColorLine);
  QCOMPARE(ColorAt(image, strip - 1, H - 1), s.ColorMain);

  // The marker stands at 90 percent of the height, SizeLine + 1 pixels high.
  const int p = H * 90 / 100;
  QCOMPARE(ColorAt(image, strip + 1, p), s.ColorLine);
  QCOMPARE(ColorAt(image, W - 1, p), s.ColorLine);
  QCOMPARE(ColorAt(image, W - 1, p + 1), s.ColorLine);
  QCOMPARE(ColorAt(image, W - 1, p - 1), s.ColorMain);
  QCOMPARE(ColorAt(image, W - 1, p + 2), s.ColorMain);
}

void TestListPainter::shortListStaysAtTop_data() {
  QTest::addColumn<int>("listTop");
  QTest::newRow("below the end") << 2;
  QTest::newRow("past the end") << 5;
  QTest::newRow("negative") << -7;
}

void TestListPainter::shortListStaysAtTop() {
  QFETCH(int, listTop);
  addBookmarks(3);
  state.ListTop = listTop;
  QImage image = listImage();
  DrawList(image, font, state);
  QCOMPARE(state.ListTop, 0);
  // The marker at the top: the view starts at its first row.
  QCOMPARE(ColorAt(image, image.width() - 1, 0), state.settings.ColorLine);
  QCOMPARE(ColorAt(image, 0, y1(2)), state.settings.ColorRow);
}

void TestListPainter::sortColumnIsHighlighted_data() {
  QTest::addColumn<QString>("sortBy");
  QTest::addColumn<int>("column");  // index into the column regions, -1 for none
  QTest::newRow("path") << QStringLiteral("path") << 0;
  QTest::newRow("tag") << QStringLiteral("tag") << 1;
  QTest::newRow("count") << QStringLiteral("count") << 2;
  QTest::newRow("datea") << QStringLiteral("datea") << 3;
  QTest::newRow("datem") << QStringLiteral("datem") << 4;
  QTest::newRow("unknown key") << QStringLiteral("Path") << -1;
}

void TestListPainter::sortColumnIsHighlighted() {
  QFETCH(QString, sortBy);
  QFETCH(int, column);
  const Settings& s = state.settings;
  const Metrics& m = state.metrics;
  addBookmarks(1);
  state.SortBy = sortBy.toStdString();
  QImage image = listImage();
  DrawList(image, font, state);

  const int edges[] = {m.ColumnPathX,  m.ColumnTagX,   m.ColumnCountX,
                       m.ColumnDateAX, m.ColumnDateMX, lineRight(image)};
  for (int c = 0; c < 5; ++c) {
    const QRect region(edges[c], 0, edges[c + 1] - edges[c], 22);
    const Color wanted = c == column ? s.ColorTag : s.ColorMainText;
    const Color other = c == column ? s.ColorMainText : s.ColorTag;
    QVERIFY2(HasColor(image, region, wanted), qPrintable(QString::number(c)));
    QVERIFY2(!HasColor(image, region, other), qPrintable(QString::number(c)));
  }
  const QRect number(m.ColumnNumberX, 0, m.ColumnPathX - m.ColumnNumberX, 22);
  QVERIFY(HasColor(image, number, s.ColorNumber));
}

void TestListPainter::longPathIsCutAtTagColumn() {
  const Metrics& m = state.metrics;
  state.FavList.append("https://example.com/" + std::string(300, 'E') + "^news^3^^");
  state.ViewList = state.FavList;
  state.SortBy = "path";
  QImage image = listImage();
  DrawList(image, font, state);
  QVERIFY(
      HasColor(image, QRect(m.ColumnPathX, 0, m.ColumnTagX - m.ColumnPathX, 22), state.settings.ColorTag));
  // The cut reaches to 2 * UnitX + 8 before the right edge of the surface.
  const int cutRight = image.width() - 2 * m.UnitX - 8;
  QVERIFY(!HasColor(image, QRect(m.ColumnTagX, 0, cutRight - m.ColumnTagX, 22), state.settings.ColorTag));
}

// A field of a megabyte draws exactly as its first few thousand characters,
// which already reach past the right edge: the rest could never show.
void TestListPainter::hugeFieldsDrawAsTheirVisiblePart() {
  const auto lines = [](size_t length) {
    const std::string narrow = std::string(length, 'i');
    return std::vector<std::string>{
        "https://example.com/" + narrow + "^news^3^^",
        "https://example.com/^" + narrow + "^3^^",
        "/" + narrow + "/Music^.dir^0^^",
        "/home/" + narrow + "^.dir^0^^",
    };
  };
  const auto draw = [this](const std::vector<std::string>& texts) {
    state.FavList.clear();
    for (const std::string& text : texts) state.FavList.append(text);
    state.ViewList = state.FavList;
    QImage image = listImage();
    DrawList(image, font, state);
    return image;
  };
  const QImage whole = draw(lines(1'000'000));
  const QImage head = draw(lines(6000));
  QCOMPARE(whole, head);
  // Each long text still runs as far as it may: the path to the tag column,
  // the tag and the folder name to the scroll strip.
  const Metrics& m = state.metrics;
  const Settings& c = state.settings;
  const int strip = lineRight(whole);
  QVERIFY(HasColor(whole, QRect(m.ColumnTagX - 20, 0, 20, 22), c.ColorMainText));
  QVERIFY(HasColor(whole, QRect(strip - 20, m.RowHeight, 20, 22), c.ColorMainText));
  QVERIFY(HasColor(whole, QRect(strip - 20, 3 * m.RowHeight, 20, 22), c.ColorFolder));
}

void TestListPainter::folderRows_data() {
  const Settings s = DistinctColors();
  QTest::addColumn<QString>("path");
  QTest::addColumn<Color>("color");
  QTest::newRow("plain folder") << QStringLiteral("/home/user/Music") << s.ColorFolder;
  QTest::newRow("trailing slash") << QStringLiteral("/home/user/Music/") << s.ColorFolder;
  QTest::newRow("video") << QStringLiteral("/videos/clip.mp4") << s.ColorRed;
  QTest::newRow("extension over 5 characters") << QStringLiteral("/apps/setup.AppImage") << s.ColorFolder;
  QTest::newRow("extension of 6 characters") << QStringLiteral("/site/page.xhtml") << s.ColorFolder;
  QTest::newRow("audio, 5 characters") << QStringLiteral("/music/song.flac") << s.ColorOrange;
  QTest::newRow("image without dot in the list") << QStringLiteral("/pics/a.JPEG") << s.ColorGreen;
  QTest::newRow("document") << QStringLiteral("/docs/manual.pdf") << s.ColorLavender;
  QTest::newRow("archive") << QStringLiteral("/backup/old.tar.gz") << s.ColorPurple;
  QTest::newRow("other extension") << QStringLiteral("/src/project.cpp") << s.ColorWhite;
  QTest::newRow("hidden folder") << QStringLiteral("/home/user/.config") << s.ColorFolder;
}

void TestListPainter::folderRows() {
  QFETCH(QString, path);
  QFETCH(Color, color);
  state.FavList.append(path.toStdString() + "^.dir^0^23.04.01 12:00:00^");
  state.ViewList = state.FavList;
  QImage image = listImage();
  DrawList(image, font, state);

  const QRect row(0, 0, lineRight(image), 22);
  QVERIFY(HasColor(image, row, color));
  const Settings& s = state.settings;
  for (Color other :
       {s.ColorFolder, s.ColorRed, s.ColorOrange, s.ColorGreen, s.ColorLavender, s.ColorPurple, s.ColorWhite})
    if (other != color) QVERIFY(!HasColor(image, row, other));
}

void TestListPainter::folderRowIndentedByParentWidth() {
  const Settings& s = state.settings;
  state.FavList.append(std::string("/home/user/Music^.dir^0^^"));
  state.ViewList = state.FavList;
  QImage image = listImage();
  DrawList(image, font, state);

  const QFontMetrics metrics(font);
  const int x = state.metrics.FolderRowX + metrics.horizontalAdvance(QStringLiteral("/home/user/")) / 3;
  // The tree line just left of the name, and nothing left of it: no number,
  // no parent text.
  QCOMPARE(ColorAt(image, x - 4, 0), s.ColorNumber);
  QCOMPARE(ColorAt(image, x - 4, 21), s.ColorNumber);
  QVERIFY(OnlyColor(image, QRect(0, 0, x - 4, 22), s.ColorMain));
  QVERIFY(OnlyColor(image, QRect(x - 3, 0, 3, 22), s.ColorMain));
  // Only the name is drawn.
  const auto [first, last] = InkSpan(image, x, lineRight(image), 0, 22, s.ColorMain);
  QVERIFY(first >= x);
  QVERIFY(last <= x + metrics.horizontalAdvance(QStringLiteral("Music")) + 1);
}

void TestListPainter::onlyExactDirTagMakesFolderRow() {
  const Metrics& m = state.metrics;
  state.FavList.append(std::string("/home/user/Music^.Dir^0^^"));
  state.ViewList = state.FavList;
  QImage image = listImage();
  DrawList(image, font, state);
  QVERIFY(HasColor(image, QRect(m.ColumnNumberX, 0, m.ColumnPathX - m.ColumnNumberX, 22),
                   state.settings.ColorNumber));
  QVERIFY(HasColor(image, QRect(m.ColumnPathX, 0, m.ColumnTagX - m.ColumnPathX, 22),
                   state.settings.ColorMainText));
  QVERIFY(!HasColor(image, QRect(0, 0, lineRight(image), 22), state.settings.ColorFolder));
}

void TestListPainter::noticeBox() {
  const Settings& s = state.settings;
  QImage image = listImage();
  image.fill(ToQColor(s.ColorMain));
  const std::string text = "Undeletable settings line";
  DrawNotice(image, font, state, text);

  QFont noticeFont = font;
  noticeFont.setPixelSize(state.metrics.FontHeight + 2);
  const int w = QFontMetrics(noticeFont).horizontalAdvance(QString::fromStdString(text));
  const int b = RoundHalfEven(w * 1.4);
  const int left = (image.width() - b) / 2;
  const int right = (image.width() + b) / 2;
  const int top = image.height() / 2;
  const int bottom = top + 3 * state.metrics.RowHeight;

  const int mid = top + 10;
  QCOMPARE(ColorAt(image, left - 1, mid), s.ColorMain);
  QCOMPARE(ColorAt(image, left, mid), s.ColorLine);
  QCOMPARE(ColorAt(image, left + 1, mid), Color{0});
  QCOMPARE(ColorAt(image, right - 2, mid), Color{0});
  QCOMPARE(ColorAt(image, right - 1, mid), s.ColorLine);
  QCOMPARE(ColorAt(image, right, mid), s.ColorMain);
  QCOMPARE(ColorAt(image, left + 5, top - 1), s.ColorMain);
  QCOMPARE(ColorAt(image, left + 5, top), s.ColorLine);
  QCOMPARE(ColorAt(image, left + 5, bottom - 1), s.ColorLine);
  QCOMPARE(ColorAt(image, left + 5, bottom), s.ColorMain);
  QVERIFY(OnlyColor(image, QRect(left + 1, top + 1, b - 2, state.metrics.RowHeight - 1), 0));

  const int textX = left + (b - w) / 2;
  const auto [first, last] =
      InkSpan(image, left + 1, right - 1, top + state.metrics.RowHeight, bottom - 1, 0);
  QVERIFY(first >= textX - 1);
  QVERIFY(first <= textX + 3);
  QVERIFY(last <= textX + w);
  QVERIFY(HasColor(image, QRect(left, top, b, bottom - top), s.ColorMainText));
}

void TestListPainter::noticeOn600WideImage() {
  const Settings& s = state.settings;
  QFont noticeFont = font;
  noticeFont.setPixelSize(state.metrics.FontHeight + 2);
  const QFontMetrics metrics(noticeFont);
  // A text exactly 200 pixels wide in the notice font.
  QString text;
  for (int n = 1; n < 40 && text.isEmpty(); ++n)
    for (int i = 0; i < 12; ++i) {
      const QString candidate = QString(n, QLatin1Char('m')) + QString(i, QLatin1Char('i'));
      if (metrics.horizontalAdvance(candidate) == 200) {
        text = candidate;
        break;
      }
    }
  QVERIFY(!text.isEmpty());

  QImage image(600, 400, QImage::Format_RGB32);
  image.fill(ToQColor(s.ColorMain));
  DrawNotice(image, font, state, text.toStdString());

  // 280 pixels wide, from 160 up to 440.
  QCOMPARE(ColorAt(image, 159, 210), s.ColorMain);
  QCOMPARE(ColorAt(image, 160, 210), s.ColorLine);
  QCOMPARE(ColorAt(image, 161, 210), Color{0});
  QCOMPARE(ColorAt(image, 439, 210), s.ColorLine);
  QCOMPARE(ColorAt(image, 440, 210), s.ColorMain);
  QCOMPARE(ColorAt(image, 300, 200), s.ColorLine);
  QCOMPARE(ColorAt(image, 300, 200 + 3 * 24 - 1), s.ColorLine);
  QCOMPARE(ColorAt(image, 300, 200 + 3 * 24), s.ColorMain);
  const auto [first, last] = InkSpan(image, 161, 439, 224, 271, 0);
  QVERIFY(first >= 199 && first <= 203);
  QVERIFY(last <= 400);
}

void TestListPainter::selectionMoveRedrawsItsRows_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  QTest::addColumn<int>("rowHeight");  // 0: the usual
  QTest::newRow("next row") << 2 << 3 << 0;
  QTest::newRow("onto a line shown twice") << 0 << 6 << 0;
  QTest::newRow("to none") << 4 << -1 << 0;
  QTest::newRow("from none") << -1 << 0 << 0;
  QTest::newRow("rows lower than their text") << 2 << 3 << 9;
}

// The rows redrawn after a move of the selection give the very picture a
// whole drawing gives.
void TestListPainter::selectionMoveRedrawsItsRows() {
  QFETCH(int, from);
  QFETCH(int, to);
  QFETCH(int, rowHeight);
  if (rowHeight > 0) state.metrics.RowHeight = rowHeight;
  addBookmarks(8);
  state.FavList.append(Bookmark(6));  // line 6 shows on two rows
  state.ViewList = state.FavList;
  state.SelectedFav = from == 6 ? 8 : from;

  QImage image = listImage();
  ListPicture picture;
  QCOMPARE(DrawList(image, font, state, picture), QRegion(image.rect()));
  state.SelectedFav = to == 6 ? 8 : to;
  const QRegion changed = DrawList(image, font, state, picture);

  QImage whole = listImage();
  DrawList(whole, font, state);
  QVERIFY(image == whole);
  // Less than the whole list, and only where the pictures differ.
  QVERIFY(changed != QRegion(image.rect()));
  QImage before = listImage();
  state.SelectedFav = from == 6 ? 8 : from;
  DrawList(before, font, state);
  for (int y = 0; y < image.height(); ++y)
    if (before.copy(0, y, image.width(), 1) != image.copy(0, y, image.width(), 1))
      QVERIFY(changed.contains(QPoint(0, y)));
}

void TestListPainter::scrollByAFewRowsMovesThePicture_data() {
  QTest::addColumn<int>("fromTop");
  QTest::addColumn<int>("toTop");
  QTest::addColumn<int>("rowHeight");  // 0: the usual
  QTest::addColumn<int>("rows");
  QTest::newRow("Down past the last row") << 10 << 11 << 0 << 200;
  QTest::newRow("Up past the first row") << 11 << 10 << 0 << 200;
  QTest::newRow("three rows on") << 10 << 13 << 0 << 200;
  QTest::newRow("rows lower than their text") << 10 << 11 << 9 << 200;
  QTest::newRow("rows lower than their text, up") << 12 << 10 << 9 << 200;
  QTest::newRow("onto the end of the list") << 29 << 30 << 0 << 40;
}

// A Down key past the last row shown moves the picture by a row and draws
// the rows that come into view: the very picture a whole drawing gives.
void TestListPainter::scrollByAFewRowsMovesThePicture() {
  QFETCH(int, fromTop);
  QFETCH(int, toTop);
  QFETCH(int, rowHeight);
  QFETCH(int, rows);
  if (rowHeight > 0) state.metrics.RowHeight = rowHeight;
  addBookmarks(rows);
  state.ListTop = fromTop;
  state.SelectedFav = fromTop + 3;
  QImage image = listImage();
  ListPicture picture;
  QCOMPARE(DrawList(image, font, state, picture), QRegion(image.rect()));

  state.ListTop = toTop;
  state.SelectedFav = toTop + 4;
  const QRegion changed = DrawList(image, font, state, picture);
  QImage whole = listImage();
  DrawList(whole, font, state);
  QVERIFY(image == whole);
  QCOMPARE(changed, QRegion(image.rect()));  // every pixel moved on the screen
}

void TestListPainter::otherChangesRedrawTheWholeList() {
  addBookmarks(30);
  state.SelectedFav = 1;
  QImage image = listImage();
  ListPicture picture;
  DrawList(image, font, state, picture);
  QVERIFY(DrawList(image, font, state, picture).isEmpty());

  const auto expectWhole = [&](const char* what) {
    state.SelectedFav = state.SelectedFav == 1 ? 2 : 1;
    const QRegion changed = DrawList(image, font, state, picture);
    QImage whole = listImage();
    DrawList(whole, font, state);
    QVERIFY2(changed == QRegion(image.rect()), what);
    QVERIFY2(image == whole, what);
  };
  DrawNotice(image, font, state, "Saved");
  expectWhole("a notice over the list");
  state.ListTop = 20;
  expectWhole("scrolled by most of a page");
  state.settings.ColorTag = 0x123456;
  expectWhole("a colour setting");
  state.SortBy = "tag";
  expectWhole("another sort column");
  state.ViewList.remove(0);
  expectWhole("other rows");
  font.setPixelSize(font.pixelSize() + 1);
  expectWhole("another font");
}

void TestListPainter::drawingSharedWithHelperIsTheSame_data() {
  QTest::addColumn<int>("rows");
  QTest::addColumn<int>("rowHeight");  // 0: the usual
  QTest::addColumn<int>("listTop");
  QTest::addColumn<int>("selected");  // -1: none
  QTest::newRow("a page") << 60 << 0 << 0 << -1;
  QTest::newRow("selected on both sides of the cut") << 60 << 0 << 0 << 14;
  QTest::newRow("rows lower than their text") << 60 << 9 << 0 << 15;
  QTest::newRow("end of the list") << 60 << 0 << 45 << 50;
  QTest::newRow("too few rows to share") << 5 << 0 << 0 << 2;
}

// The lower rows drawn on the helper thread, beside the upper ones: the
// very picture of one thread, wherever a row's text reaches.
void TestListPainter::drawingSharedWithHelperIsTheSame() {
  QFETCH(int, rows);
  QFETCH(int, rowHeight);
  QFETCH(int, listTop);
  QFETCH(int, selected);
  if (rowHeight > 0) state.metrics.RowHeight = rowHeight;
  addMixedRows(rows);
  state.ListTop = listTop;
  state.SelectedFav = selected;

  HelperThread helper;
  QImage shared = listImage();
  ListPicture picture;
  DrawList(shared, font, state, picture, &helper);
  QImage whole = listImage();
  DrawList(whole, font, state);
  QVERIFY(shared == whole);
}

void TestListPainter::selectedDatesEndBeforeTheNextColumn_data() {
  QTest::addColumn<int>("field");  // 3: added, 4: accessed
  QTest::newRow("added") << 3;
  QTest::newRow("accessed") << 4;
}

// The selected row is bold, and its dates wider than the plain ones the
// columns are made for: each still ends before the next column (the date
// beside it left empty, so nothing covers what runs over) or the strip.
void TestListPainter::selectedDatesEndBeforeTheNextColumn() {
  QFETCH(int, field);
  const std::string date = "23.03.25 13:37:00";
  state.FavList.append("https://a.org/^maps^0^" + (field == 3 ? date + "^" : "^" + date));
  state.ViewList = state.FavList;
  state.SelectedFav = 0;
  QImage image = listImage();
  DrawList(image, font, state);

  const Metrics& m = state.metrics;
  QFont bold = font;
  bold.setBold(true);
  const int x = field == 3 ? m.ColumnDateAX : m.ColumnDateMX;
  const int next = field == 3 ? m.ColumnDateMX : lineRight(image);
  QVERIFY(QFontMetrics(bold).horizontalAdvance(QString::fromStdString(date)) > next - x);  // the case at hand
  const QRect text(x, 0, next - x, y1(0));
  QVERIFY(!OnlyColor(image, text, state.settings.ColorMain));
  QVERIFY(OnlyColor(image, QRect(next - 1, 0, field == 3 ? 12 : 1, y1(0)), state.settings.ColorMain));
}

void TestListPainter::keysThroughTheListDrawTheWholePicture_data() {
  QTest::addColumn<int>("rows");
  QTest::addColumn<int>("rowHeight");  // 0: the usual
  QTest::addColumn<int>("step");       // +1: Down, -1: Up
  QTest::addColumn<int>("keys");
  QTest::newRow("Down over two pages") << 120 << 0 << 1 << 70;
  QTest::newRow("Up from the end, round to the top") << 80 << 0 << -1 << 85;
  QTest::newRow("Down to the end and round") << 45 << 0 << 1 << 50;
  QTest::newRow("rows lower than their text") << 120 << 9 << 1 << 90;
}

// Down or Up pressed again and again, each key moving the selection and,
// past the rows shown, the list as the window does: after every key the
// image kept and redrawn in part is the very picture of a whole drawing.
void TestListPainter::keysThroughTheListDrawTheWholePicture() {
  QFETCH(int, rows);
  QFETCH(int, rowHeight);
  QFETCH(int, step);
  QFETCH(int, keys);
  if (rowHeight > 0) {
    state.metrics.RowHeight = rowHeight;
    state.metrics.RowsPerPage = 24 * state.metrics.UnitY / rowHeight - 2;
  }
  addMixedRows(rows);
  int row = step > 0 ? 0 : rows - 1;
  state.ListTop = ScrollTopForRow(row, 0, state.metrics.RowsPerPage);
  state.SelectedFav = row;
  QImage image = listImage();
  ListPicture picture;
  DrawList(image, font, state, picture);
  int partial = 0;
  for (int key = 0; key < keys; ++key) {
    row = WrapRow(row + step, rows);
    state.ListTop = ScrollTopForRow(row, state.ListTop, state.metrics.RowsPerPage);
    state.SelectedFav = row;
    const QRegion changed = DrawList(image, font, state, picture);
    if (changed != QRegion(image.rect())) ++partial;
    QImage whole = listImage();
    DrawList(whole, font, state);
    QVERIFY2(image == whole, qPrintable(QStringLiteral("after key %1, row %2").arg(key + 1).arg(row)));
  }
  QVERIFY(partial > keys / 2);  // most keys redraw a few rows only
}

QTEST_MAIN(TestListPainter)
#include "tst_listpainter.moc"
