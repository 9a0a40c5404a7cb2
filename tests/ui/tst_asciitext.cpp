// Plain ASCII text drawn from a glyph table must be what drawText draws:
// the list mixes the two, row by row.

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <functional>
#include <string>
#include <thread>

#include "widgets/AsciiText.h"

namespace {

// Every printable ASCII character, for the pairs kerning acts on.
std::string AllPrintable() {
  std::string text;
  // Runs from 0x20 to 0x7E, 95 characters; the last ++c gives 127, which still fits a signed char,
  // so the loop ends.
  for (char c = ' '; c <= '~'; ++c) text += c;
  return text;
}

// The size is in pixels, so it does not vary with the screen's resolution. Shaping is turned off
// because DrawAsciiText() is expected to turn down a font that allows it, as the "shaped font" row
// checks.
QFont ListFont(int pixelSize, bool bold) {
  QFont font;
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

// An image drawn on as the list draws: opaque text on its own background,
// shapes not antialiased. The painter may be moved, as it is for a band of
// the list drawn apart.
QImage Drawn(const QFont& font, QPointF shift, bool antialiased,
             const std::function<void(QPainter&, int baseline)>& draw) {
  QImage image(900, 40, QImage::Format_RGB32);
  image.fill(QColor(0x20, 0x30, 0x40));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, antialiased);
  painter.setFont(font);
  painter.setPen(QColor(0xE0, 0xD0, 0x50));
  // Opaque mode fills the box behind the text as well, so comparing two images also compares how
  // far that background reaches.
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(QColor(0x10, 0x60, 0x20));
  painter.translate(shift);
  // Takes the vertical shift back out, so the text lands at the same height on the 40-pixel image:
  // for a shift of -120 the baseline is 124 + ascent, which the translation turns into 4 + ascent.
  // The horizontal shift is not undone and does move the text.
  draw(painter, 4 - static_cast<int>(shift.y()) + painter.fontMetrics().ascent());
  return image;
}

}  // namespace

class TestAsciiText : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void drawsWhatDrawTextDraws_data();
  void drawsWhatDrawTextDraws();
  void leavesOtherTextsToDrawText_data();
  void leavesOtherTextsToDrawText();
  void drawsAlikeOnEveryThread();
};

// In each of these rows DrawAsciiText() has to accept the text and match drawText() pixel for
// pixel. The rows vary what could set the two apart: size, weight, kerning, hinting, a moved
// origin and the edge of the image.
void TestAsciiText::drawsWhatDrawTextDraws_data() {
  QTest::addColumn<QFont>("font");
  QTest::addColumn<int>("x");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QPointF>("shift");
  QTest::addColumn<bool>("antialiased");
  const QString address = QStringLiteral("https://www.example.com/AVAST/Tower?To=Wa&y=1#LT");
  QTest::newRow("address") << ListFont(15, false) << 7 << address << QPointF() << false;
  QTest::newRow("address, bold") << ListFont(15, true) << 7 << address << QPointF() << false;
  QTest::newRow("every character") << ListFont(15, false) << 0 << QString::fromStdString(AllPrintable())
                                   << QPointF() << false;
  QTest::newRow("every character, bold, larger")
      << ListFont(22, true) << 13 << QString::fromStdString(AllPrintable()) << QPointF() << false;
  QTest::newRow("date") << ListFont(13, false) << 600 << QStringLiteral("23.04.01 12:00:00") << QPointF()
                        << false;
  QTest::newRow("count") << ListFont(13, false) << 3 << QStringLiteral("7") << QPointF() << false;
  QTest::newRow("spaces around") << ListFont(15, false) << 5 << QStringLiteral("  two  words  ") << QPointF()
                                 << false;
  QFont unkerned = ListFont(15, false);
  unkerned.setKerning(false);
  QTest::newRow("kerning off") << unkerned << 7 << address << QPointF() << false;
  // Both parts of the shift are used: the text starts at 7 + 3 = 10, while the -9 is made up for
  // by the baseline.
  QTest::newRow("moved painter") << ListFont(15, false) << 7 << address << QPointF(3, -9) << false;
  QTest::newRow("moved painter, bold") << ListFont(15, true) << 0 << address << QPointF(0, -120) << false;
  // The default advances put glyphs at fractions of a pixel; fully hinted
  // ones at whole pixels.
  QFont hinted = ListFont(15, false);
  hinted.setHintingPreference(QFont::PreferFullHinting);
  QTest::newRow("full hinting") << hinted << 7 << QString::fromStdString(AllPrintable()) << QPointF()
                                << false;
  QTest::newRow("antialiased painter") << ListFont(15, false) << 7 << address << QPointF() << true;
  // Running off the right edge.
  QTest::newRow("cut by the edge") << ListFont(15, false) << 850 << address << QPointF() << false;
}

void TestAsciiText::drawsWhatDrawTextDraws() {
  QFETCH(QFont, font);
  QFETCH(int, x);
  QFETCH(QString, text);
  QFETCH(QPointF, shift);
  QFETCH(bool, antialiased);
  // Both images come from Drawn() with the same arguments, so only the call that draws the text
  // differs between them.
  const QImage expected = Drawn(font, shift, antialiased, [&](QPainter& painter, int baseline) {
    painter.drawText(QPointF(x, baseline), text);
  });
  bool drawn = false;
  const QImage image = Drawn(font, shift, antialiased, [&](QPainter& painter, int baseline) {
    drawn = DrawAsciiText(painter, x, baseline, text.toStdString());
  });
  // Checked before the images, so that a text turned down is reported as such and not as a
  // difference in pixels.
  QVERIFY(drawn);
  QCOMPARE(image, expected);
}

// In each of these rows DrawAsciiText() has to decline. Either the font or text is the reason,
// with the painter column empty, or that column names a change read() of the row makes to the
// painter.
void TestAsciiText::leavesOtherTextsToDrawText_data() {
  QTest::addColumn<QFont>("font");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("painter");
  QTest::newRow("letter outside ASCII") << ListFont(15, false) << QStringLiteral("café") << QString();
  QTest::newRow("tab") << ListFont(15, false) << QStringLiteral("a\tb") << QString();
  QTest::newRow("empty") << ListFont(15, false) << QString() << QString();
  QFont shaped = ListFont(15, false);
  shaped.setStyleStrategy(QFont::PreferDefault);
  // "office" holds the letters ffi, which a shaping font may join into one glyph, so drawing it
  // letter by letter could differ from drawText().
  QTest::newRow("shaped font") << shaped << QStringLiteral("office") << QString();
  QFont underlined = ListFont(15, false);
  underlined.setUnderline(true);
  QTest::newRow("underlined") << underlined << QStringLiteral("plain") << QString();
  QFont spaced = ListFont(15, false);
  spaced.setLetterSpacing(QFont::AbsoluteSpacing, 2);
  QTest::newRow("letter spacing") << spaced << QStringLiteral("plain") << QString();
  // The row's name is also its painter value, which the test compares with the same strings. A
  // name added here needs its branch there, or the painter stays plain and the text gets drawn.
  for (const char* painter : {"scaled", "clipped", "faint pen", "other composition"})
    QTest::newRow(painter) << ListFont(15, false) << QStringLiteral("plain") << QString::fromLatin1(painter);
}

void TestAsciiText::leavesOtherTextsToDrawText() {
  QFETCH(QFont, font);
  QFETCH(QString, text);
  QFETCH(QString, painter);
  // The background alone, with no text on it.
  const QImage untouched = Drawn(font, QPointF(), false, [](QPainter&, int) {});
  // Starts as true so that the check below passes only if the call really returned false.
  bool drawn = true;
  const QImage image = Drawn(font, QPointF(), false, [&](QPainter& p, int baseline) {
    if (painter == QLatin1String("scaled")) p.scale(2, 2);
    if (painter == QLatin1String("clipped")) p.setClipRect(0, 0, 100, 40);
    // The usual pen colour at about half opacity (0x80 of 0xFF), so only the transparency can be
    // the reason to decline.
    if (painter == QLatin1String("faint pen")) p.setPen(QColor(0xE0, 0xD0, 0x50, 0x80));
    if (painter == QLatin1String("other composition")) p.setCompositionMode(QPainter::CompositionMode_Plus);
    drawn = DrawAsciiText(p, 5, baseline, text.toStdString());
  });
  QVERIFY(!drawn);
  // Declining must leave no trace, neither glyphs nor background, so that the caller can still
  // draw the text with drawText() on the same spot.
  QCOMPARE(image, untouched);
}

// Each thread keeps glyphs of its own; what each draws is drawText's.
void TestAsciiText::drawsAlikeOnEveryThread() {
  const QFont font = ListFont(15, false);
  const QString address = QStringLiteral("https://www.example.com/AVAST/Tower?To=Wa&y=1#LT");
  // The result of DrawAsciiText() is not checked here: had it declined, the image would lack the
  // text and differ from the expected one.
  const auto fast = [&] {
    return Drawn(font, QPointF(), false, [&](QPainter& painter, int baseline) {
      DrawAsciiText(painter, 7, baseline, address.toStdString());
    });
  };
  const QImage expected = Drawn(font, QPointF(), false, [&](QPainter& painter, int baseline) {
    painter.drawText(QPointF(7, baseline), address);
  });
  QImage here = fast();
  QImage there;
  // The second thread starts after this one has drawn, so its glyphs are made anew while another
  // thread already has its own. Joining at once keeps the captured references valid and makes sure
  // the image is complete before it is compared.
  std::thread([&] { there = fast(); }).join();
  QCOMPARE(here, expected);
  QCOMPARE(there, expected);
}

// Creates the application object that fonts and text drawing need.
QTEST_MAIN(TestAsciiText)
#include "tst_asciitext.moc"
