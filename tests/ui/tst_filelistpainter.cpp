// The drawn file list: columns, colours by kind, separators and the mark of
// the selected entry, clamping and the scroll strip.

#include <QFont>
#include <QImage>
#include <QTextLayout>
#include <QtTest>
#include <string>

#include "app/AppState.h"
#include "explorer/ExplorerNav.h"
#include "explorer/FileRecord.h"
#include "explorer/ui/FileListPainter.h"
#include "support/PaintProbe.h"

namespace {

constexpr int kWidth = 983;  // the explorer of a 1536 x 864 window
constexpr int kHeight = 864;
constexpr int kShown = 791;  // below its folder line and top bar
constexpr std::int64_t kNow = 1'700'000'000'000;

std::string File(const std::string& name, std::int64_t size = 1500) {
  return FileLine("/data/", name, size, 1'690'000'000);
}

}  // namespace

class TestFileListPainter : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void emptyListIsPlainBackground();
  void separatorsAndSelectionMark_data();
  void separatorsAndSelectionMark();
  void colourByKind_data();
  void colourByKind();
  void selectedEntryIsBold();
  void textColumnMovesForFourDigitNumbers();
  void endOfLongListAndScrollStrip();
  void nameDirectionStaysInTheName_data();
  void nameDirectionStaysInTheName();

 private:
  QImage draw(int shown = kShown);
  void addFiles(int count);
  int rowBottom(int k) const { return (k + 1) * state.metrics.RowHeight; }

  AppState state;
  QFont font;
};

void TestFileListPainter::init() {
  // A fresh state for each test.
  std::destroy_at(&state);
  std::construct_at(&state);
  state.settings = DistinctColors();
  // Off the grey line, where the edge of white text on the dark background
  // could take its shade.
  state.settings.ColorMainText = 0x30E0A0;
  state.metrics = TestMetrics();
  font = QFont(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(state.metrics.FontHeight);
}

QImage TestFileListPainter::draw(int shown) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(QColor(1, 2, 3));
  DrawFileList(image, font, state, shown, kNow);
  return image;
}

void TestFileListPainter::addFiles(int count) {
  for (int i = 0; i < count; ++i) state.FileList.push_back(File("f" + std::to_string(1000 + i)));
}

void TestFileListPainter::emptyListIsPlainBackground() {
  const QImage image = draw();
  QVERIFY(OnlyColor(image, image.rect(), state.settings.ColorMain));
}

void TestFileListPainter::separatorsAndSelectionMark_data() {
  QTest::addColumn<bool>("rowColourIsMain");
  QTest::newRow("separators") << false;
  QTest::newRow("no separators when ColorRow is ColorMain") << true;
}

void TestFileListPainter::separatorsAndSelectionMark() {
  QFETCH(bool, rowColourIsMain);
  Settings& s = state.settings;
  if (rowColourIsMain) s.ColorRow = s.ColorMain;
  addFiles(5);
  state.ExplorerPath = "/data/f1002";
  const QImage image = draw();

  // Separators 2 pixels above each row's end (round(37 × 0.05)), up to
  // W - 2 × UnitX - 2; the mark 3 pixels above (round(37 × 0.08)), up to the
  // scroll strip.
  const int separatorEnd = kWidth - 2 * 36 - 2;
  for (int k : {0, 1, 3}) {
    const QRect line(0, rowBottom(k) - 2, separatorEnd, 1);
    QVERIFY(OnlyColor(image, line, rowColourIsMain ? s.ColorMain : s.ColorRow));
    QCOMPARE(ColorAt(image, separatorEnd, rowBottom(k) - 2), s.ColorMain);
    QVERIFY(!HasColor(image, QRect(0, rowBottom(k) - 3, kWidth - 36, 1), s.ColorLine));
  }
  QVERIFY(OnlyColor(image, QRect(0, rowBottom(2) - 3, kWidth - 36, 1), s.ColorLine));
  QCOMPARE(ColorAt(image, kWidth - 35, rowBottom(2) - 3), s.ColorMain);
}

void TestFileListPainter::colourByKind_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("colour");  // the Settings member
  const auto file = [](const char* name) { return QString::fromStdString(File(name)); };
  QTest::newRow("audio") << file("song.FLAC") << "Orange";
  QTest::newRow("image by JPEG without a dot") << file("photo.jpeg") << "Green";
  QTest::newRow("video") << file("clip.mkv") << "Red";
  QTest::newRow("document") << file("paper.pdf") << "Lavender";
  QTest::newRow("archive") << file("backup.tar.gz") << "Purple";
  QTest::newRow("package") << file("tool.AppImage") << "White";
  QTest::newRow("anything else") << file("data.bin") << "MainText";
  QTest::newRow("hidden file") << file(".profile") << "MainText";
  QTest::newRow("folder") << QString::fromStdString(FolderLine("/data/", "music.mp3", 1'690'000'000))
                          << "Folder";
}

void TestFileListPainter::colourByKind() {
  QFETCH(QString, line);
  QFETCH(QString, colour);
  const Settings& s = state.settings;
  const std::map<QString, Color> colours{
      {QStringLiteral("Orange"), s.ColorOrange},     {QStringLiteral("Green"), s.ColorGreen},
      {QStringLiteral("Red"), s.ColorRed},           {QStringLiteral("Lavender"), s.ColorLavender},
      {QStringLiteral("Purple"), s.ColorPurple},     {QStringLiteral("White"), s.ColorWhite},
      {QStringLiteral("MainText"), s.ColorMainText}, {QStringLiteral("Folder"), s.ColorFolder}};
  state.FileList.push_back(line.toStdString());
  const QImage image = draw();
  const QRect text(54, 0, kWidth - 54 - 36, state.metrics.RowHeight - 3);
  QVERIFY(HasColor(image, text, colours.at(colour)));
  for (const auto& [name, other] : colours)
    if (other != colours.at(colour)) QVERIFY2(!HasColor(image, text, other), qPrintable(name));
  // The number in its own colour at UnitX / 4.
  QVERIFY(HasColor(image, QRect(9, 0, 40, 20), s.ColorNumber));
}

void TestFileListPainter::selectedEntryIsBold() {
  state.FileList.push_back(File("same-name.txt"));
  const Color background = state.settings.ColorMain;
  const QImage plain = draw();
  state.ExplorerPath = "/data/same-name.txt";
  const QImage bold = draw();
  const auto span = [&](const QImage& image) { return InkSpan(image, 40, kWidth - 40, 0, 20, background); };
  QVERIFY(span(bold).second - span(bold).first > span(plain).second - span(plain).first);
}

void TestFileListPainter::textColumnMovesForFourDigitNumbers() {
  addFiles(999);
  const Color background = state.settings.ColorMain;
  // Past the row number "1", the name begins at round(1.5 × 36) = 54.
  int first = InkSpan(draw(), 30, 200, 0, 20, background).first;
  QVERIFY2(first >= 54 && first < 60, qPrintable(QString::number(first)));
  addFiles(1);  // 1000 rows: round(1.9 × 36) = 68
  first = InkSpan(draw(), 30, 200, 0, 20, background).first;
  QVERIFY2(first >= 68 && first < 74, qPrintable(QString::number(first)));
}

void TestFileListPainter::endOfLongListAndScrollStrip() {
  addFiles(100);
  state.FileTop = 95;
  const Settings& s = state.settings;
  const QImage image = draw();
  // Ten rows stay at the top: FileTop is clamped to 90 and kept.
  QCOMPARE(state.FileTop, 90);
  QVERIFY(HasColor(image, QRect(0, rowBottom(9) - 20, 200, 18), s.ColorMainText));
  QVERIFY(!HasColor(image, QRect(0, rowBottom(10), kWidth, kHeight - rowBottom(10)), s.ColorMainText));

  // The strip spans the shown height; its marker stands at 90 % of it.
  const int x = kWidth - 36;
  QVERIFY(OnlyColor(image, QRect(x, 0, 1, kShown), s.ColorLine));
  QVERIFY(!HasColor(image, QRect(x, kShown, 1, kHeight - kShown), s.ColorLine));
  const int p = kShown * 90 / 100;
  QVERIFY(OnlyColor(image, QRect(x + 1, p, 35, s.SizeLine + 1), s.ColorLine));
  QCOMPARE(ColorAt(image, x + 1, p - 1), s.ColorMain);
  QCOMPARE(ColorAt(image, x + 1, p + s.SizeLine + 1), s.ColorMain);

  // Without a shown height, the whole image.
  state.FileTop = 50;
  const QImage whole = draw(0);
  QVERIFY(OnlyColor(whole, QRect(x, 0, 1, kHeight), s.ColorLine));
  QCOMPARE(ColorAt(whole, x + 1, kHeight * 50 / 100), s.ColorLine);
}

void TestFileListPainter::nameDirectionStaysInTheName_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("plain") << QStringLiteral("report.txt");
  QTest::newRow("right-to-left override") << QStringLiteral("invoice\u202Etxt.exe");
  QTest::newRow("Hebrew name") << QStringLiteral("\u05E9\u05DC\u05D5\u05DD.txt");
  QTest::newRow("Arabic then override") << QStringLiteral("\u0645\u0644\u0641\u202E.pdf");
}

// Whatever direction a name's own letters take, the size and the age after
// it read left to right in their places: the first separator stands right
// of the name and "days" right of the size.
void TestFileListPainter::nameDirectionStaysInTheName() {
  QFETCH(QString, name);
  const FileLines list{FileLine("/data/", name.toStdString(), 1500, 1'690'000'000)};
  const QString row = QString::fromStdString(FileRowText(SplitFileLine(list[0]), kNow));
  QTextLayout layout(row, font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  const int bar = row.indexOf(QLatin1Char('|'));
  const int secondBar = row.indexOf(QLatin1Char('|'), bar + 1);
  const int days = row.indexOf(QStringLiteral("days"));
  QVERIFY(bar > 0 && secondBar > bar && days > secondBar);
  QVERIFY(line.cursorToX(bar) < line.cursorToX(secondBar));
  QVERIFY(line.cursorToX(secondBar) < line.cursorToX(days));
  QVERIFY(line.cursorToX(days) < line.cursorToX(days + 4));
}

QTEST_MAIN(TestFileListPainter)
#include "tst_filelistpainter.moc"
