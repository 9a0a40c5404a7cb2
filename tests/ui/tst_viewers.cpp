// The viewers on the window: the Ctrl key opens the selected picture or text
// file and closes it again, the image viewer steps through the folder's
// pictures with the keys, the mouse and the wheel, and closing gives the
// window its size back.

#include <QImage>

#include "explorer/FileTime.h"
#include "explorer/SizeText.h"
#include "explorer/ui/FileListMouse.h"
#include "../support/HostilePictures.h"
#include "support/ExplorerWindow.h"
#include "viewers/TextViewer.h"
#include "viewers/ui/ImageViewerOps.h"
#include "viewers/ui/ViewerLoad.h"

namespace {

const QColor kMain(0x20, 0x20, 0x2A);  // ColorMain of ExplorerLinks

// A picture of one colour, written by its extension.
std::string Picture(const Tree& t, const std::string& name, int w, int h, QColor color = Qt::red) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  const std::string path = t.path(name);
  if (!image.save(Q(path))) qFatal("cannot write %s", path.c_str());
  return path;
}

// A JPEG keeps colours only nearly.
bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 12;
}

void Wheel(QWidget* widget, int delta) {
  QWheelEvent wheel(QPointF(50, 50), widget->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &wheel);
}

}  // namespace

class TestViewers : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup();

  void ctrlTogglesTheImageViewer();
  void ctrlOnEntry_data();
  void ctrlOnEntry();
  void middleClickOpensAPicture();
  void stepping_data();
  void stepping();
  void steppingScrollsAsRowByRow();
  void twoRowsOrNoPictureStayPut();
  void randomImage();
  void captionOfTheThirdOfTwelve();
  void undecodableFileShowsTheCaption();
  void textViewerShowsReplacedText();
  void textViewerShowsTheStartOfALargeFile();
  void loadingOffTheWindow_data();
  void loadingOffTheWindow();
  void steppingOnDropsThePictureLoading();

 private:
  ExplorerWindow& w() { return *w_; }
  TForm1& f() { return w_->f(); }
  Tree& t() { return w_->tree; }
  // A folder of pictures and other entries, listed, with `select` selected.
  void listFolder(const std::string& select);
  // The Ctrl key alone, as X11 reports it: one press, with the modifier
  // already set. (QTest would press Ctrl once more as the modifier.)
  // Waits for what it opened to be shown, unless `settle` is false.
  void pressCtrl(bool settle = true) {
    QWidget* target = f().focusWidget() ? f().focusWidget() : &f();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    if (settle) loaded();
  }
  // The picture or text asked for is decoded off the window's thread.
  void loaded() { QTRY_VERIFY_WITH_TIMEOUT(!ViewerLoading(f()), 60000); }
  QColor viewerPixel(int x, int y) const { return w_->form->ImageViewer->image().pixelColor(x, y); }
  std::unique_ptr<ExplorerWindow> w_;
};

void TestViewers::init() { w_ = std::make_unique<ExplorerWindow>(); }

void TestViewers::cleanup() { w_.reset(); }

// Rows: "pics.png" (a folder), a.png, b.txt, book.pdf, c.jpg, e.md.
void TestViewers::listFolder(const std::string& select) {
  t().folder("pics.png");
  Picture(t(), "a.png", 40, 30);
  t().file("b.txt", "bee\n");
  t().file("book.pdf", "%PDF");
  Picture(t(), "c.jpg", 30, 40, Qt::blue);
  t().file("e.md", "# e\n");
  w().startWith({});
  w().list(t().root(), t().path(select));
  QCOMPARE(w().names(), L({"pics.png", "a.png", "b.txt", "book.pdf", "c.jpg", "e.md"}));
}

void TestViewers::ctrlTogglesTheImageViewer() {
  listFolder("a.png");
  const QSize before = f().size();
  QCOMPARE(before, QSize(1536, 864));

  pressCtrl();
  QVERIFY(f().PanelImageViewer->isVisible());
  // The window takes the whole work area, and the picture all of it.
  QCOMPARE(f().geometry(), QRect(0, 0, 1920, 1080));
  QCOMPARE(f().ImageViewer->size(), QSize(1920, 1080));
  QCOMPARE(f().ImageViewer->image().size(), QSize(1920, 1080));
  // 40 × 30 grows to 1440 × 1080, centred: x from 240 to 1679.
  QCOMPARE(viewerPixel(239, 540), kMain);
  QCOMPARE(viewerPixel(240, 540), QColor(Qt::red));
  QCOMPARE(viewerPixel(1679, 540), QColor(Qt::red));
  QCOMPARE(viewerPixel(1680, 540), kMain);
  // The caption's band at the top left.
  QCOMPARE(viewerPixel(2, 2), kMain);

  pressCtrl();
  QVERIFY(!f().PanelImageViewer->isVisible());
  QCOMPARE(f().size(), before);
  QVERIFY(f().ImageViewer->image().isNull());
  // The explorer is as it was.
  QVERIFY(f().PanelFiles->isVisible());
  QCOMPARE(w().selectedName(), QStringLiteral("a.png"));

  // Opened again after closing, the picture is drawn afresh at full size.
  pressCtrl();
  QCOMPARE(f().ImageViewer->image().size(), QSize(1920, 1080));
  QCOMPARE(viewerPixel(960, 540), QColor(Qt::red));
  // Resizing the window (F11) with the viewer open shows the picture at
  // the new size.
  w().pressKey(Qt::Key_F11);
  loaded();
  QCOMPARE(f().size(), before);
  QVERIFY(f().PanelImageViewer->isVisible());
  QCOMPARE(f().ImageViewer->image().size(), before);
  QCOMPARE(viewerPixel(before.width() / 2, before.height() / 2), QColor(Qt::red));
  // Escape closes it too.
  w().pressKey(Qt::Key_Escape);
  QVERIFY(!f().PanelImageViewer->isVisible());
  QCOMPARE(f().size(), before);
}

void TestViewers::ctrlOnEntry_data() {
  QTest::addColumn<QString>("entry");
  QTest::addColumn<bool>("filePanel");  // the file panel open over the list
  QTest::addColumn<QString>("opens");   // "image", "text" or ""
  QTest::newRow("picture: image viewer") << "a.png" << false << "image";
  QTest::newRow("text file: text viewer") << "b.txt" << false << "text";
  QTest::newRow("markdown is no text file: nothing") << "e.md" << false << "";
  QTest::newRow("pdf: nothing") << "book.pdf" << false << "";
  QTest::newRow("folder named like a picture: nothing") << "pics.png" << false << "";
  QTest::newRow("file panel open: nothing") << "a.png" << true << "";
}

void TestViewers::ctrlOnEntry() {
  QFETCH(QString, entry);
  QFETCH(bool, filePanel);
  QFETCH(QString, opens);
  listFolder(entry.toStdString());
  if (filePanel) w().run(Command::ShowFileInfo);
  QCOMPARE(f().PanelFilesBottom->isVisible(), filePanel);

  pressCtrl();
  QCOMPARE(f().PanelImageViewer->isVisible(), opens == QLatin1String("image"));
  QCOMPARE(f().PanelTextViewer->isVisible(), opens == QLatin1String("text"));
  QCOMPARE(f().size(), QSize(opens == QLatin1String("image") ? QSize(1920, 1080) : QSize(1536, 864)));
}

void TestViewers::middleClickOpensAPicture() {
  listFolder("b.txt");
  w().pressFileRow(4, Qt::MiddleButton);
  loaded();
  QVERIFY(f().PanelImageViewer->isVisible());
  QCOMPARE(w().selectedName(), QStringLiteral("c.jpg"));
  // 30 × 40 is limited by the height: 810 × 1080 at x = 555.
  QCOMPARE(viewerPixel(554, 540), kMain);
  QVERIFY(Near(viewerPixel(555, 540), Qt::blue));
  QVERIFY(w().fake.opener.paths.empty());
  // The middle button on the viewer closes it.
  QTest::mousePress(f().ImageViewer, Qt::MiddleButton, {}, QPoint(900, 500));
  QVERIFY(!f().PanelImageViewer->isVisible());
  QCOMPARE(f().size(), QSize(1536, 864));
}

void TestViewers::stepping_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<QString>("action");  // a key, "left"/"right" half, "wheel+"/"wheel-", "x,y" left press
  QTest::addColumn<QString>("shown");   // the picture shown after; "" when the viewer closed
  QTest::newRow("Down skips a text file and a pdf") << "a.png"
                                                    << "Down"
                                                    << "c.jpg";
  QTest::newRow("Down wraps past text and a folder") << "c.jpg"
                                                     << "Down"
                                                     << "a.png";
  QTest::newRow("Up wraps at the top") << "a.png"
                                       << "Up"
                                       << "c.jpg";
  QTest::newRow("Up skips a pdf and a text file") << "c.jpg"
                                                  << "Up"
                                                  << "a.png";
  QTest::newRow("left half steps back") << "c.jpg"
                                        << "left"
                                        << "a.png";
  QTest::newRow("right half steps on") << "a.png"
                                       << "right"
                                       << "c.jpg";
  QTest::newRow("wheel away steps back") << "c.jpg"
                                         << "wheel+"
                                         << "a.png";
  QTest::newRow("wheel towards steps on") << "a.png"
                                          << "wheel-"
                                          << "c.jpg";
  QTest::newRow("top-right corner closes") << "a.png"
                                           << "1900,10"
                                           << "";
  QTest::newRow("just left of the corner steps on") << "a.png"
                                                    << "1860,10"
                                                    << "c.jpg";
  QTest::newRow("just below the corner steps on") << "a.png"
                                                  << "1900,60"
                                                  << "c.jpg";
}

void TestViewers::stepping() {
  QFETCH(QString, start);
  QFETCH(QString, action);
  QFETCH(QString, shown);
  listFolder(start.toStdString());
  pressCtrl();
  QVERIFY(f().PanelImageViewer->isVisible());
  ImageSurface* viewer = f().ImageViewer;

  if (action == QLatin1String("Down"))
    w().pressKey(Qt::Key_Down);
  else if (action == QLatin1String("Up"))
    w().pressKey(Qt::Key_Up);
  else if (action == QLatin1String("left"))
    QTest::mousePress(viewer, Qt::LeftButton, {}, QPoint(viewer->width() / 2 - 1, 500));
  else if (action == QLatin1String("right"))
    QTest::mousePress(viewer, Qt::LeftButton, {}, QPoint(viewer->width() / 2, 500));
  else if (action.startsWith(QLatin1String("wheel")))
    Wheel(viewer, action.endsWith(u'+') ? 120 : -120);
  else
    QTest::mousePress(viewer, Qt::LeftButton, {},
                      QPoint(action.section(u',', 0, 0).toInt(), action.section(u',', 1, 1).toInt()));
  loaded();

  QCOMPARE(f().PanelImageViewer->isVisible(), !shown.isEmpty());
  if (shown.isEmpty()) {
    QCOMPARE(w().selectedName(), start);
    QCOMPARE(f().size(), QSize(1536, 864));
    return;
  }
  // The explorer's selection follows the picture shown.
  QCOMPARE(w().selectedName(), shown);
  const QColor colour = shown == QLatin1String("a.png") ? QColor(Qt::red) : QColor(Qt::blue);
  QVERIFY(Near(viewerPixel(960, 540), colour));
}

// Stepping over many rows draws the list once, and leaves it scrolled as
// stepping row by row with the explorer's keys would.
void TestViewers::steppingScrollsAsRowByRow() {
  Picture(t(), "a.png", 8, 8);
  for (int i = 0; i < 150; ++i) t().file("t" + std::to_string(100 + i) + ".txt");
  Picture(t(), "z.png", 8, 8);
  w().startWith({});
  w().list(t().root(), t().path("a.png"));

  w().run(Command::SelectNextFile);
  for (int i = 0; i < 150; ++i) w().run(Command::SelectNextFile);
  QCOMPARE(w().selectedName(), QStringLiteral("z.png"));
  const int rowByRow = f().state.FileTop;
  QVERIFY(rowByRow > 0);

  w().list(t().root(), t().path("a.png"));
  f().state.FileTop = 0;
  NextImage(f());
  QCOMPARE(w().selectedName(), QStringLiteral("z.png"));
  QVERIFY(f().PanelImageViewer->isVisible());
  QCOMPARE(f().state.FileTop, rowByRow);
}

void TestViewers::twoRowsOrNoPictureStayPut() {
  Picture(t(), "a.png", 8, 8);
  Picture(t(), "b.png", 8, 8);
  w().startWith({});
  w().list(t().root(), t().path("a.png"));
  pressCtrl();
  QVERIFY(f().PanelImageViewer->isVisible());
  // Two rows are not stepped through.
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
    w().pressKey(key);
    QCOMPARE(w().selectedName(), QStringLiteral("a.png"));
  }
  w().pressKey(Qt::Key_M, Qt::AltModifier);
  QCOMPARE(w().selectedName(), QStringLiteral("a.png"));
  w().pressKey(Qt::Key_Escape);

  // Three rows without a picture: the selection goes round once and comes
  // back where it began; nothing opens.
  Tree other;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) other.file(name);
  w().list(other.root(), other.path("b.txt"));
  NextImage(f());
  PrevImage(f());
  QCOMPARE(w().selectedName(), QStringLiteral("b.txt"));
  QVERIFY(!f().PanelImageViewer->isVisible());
}

void TestViewers::randomImage() {
  for (int i = 0; i < 4; ++i) t().file("t" + std::to_string(i) + ".txt");
  Picture(t(), "only.png", 8, 8);
  w().startWith({});
  w().list(t().root(), t().path("t0.txt"));
  // Drawing as many rows as the list has, a single picture among five rows
  // may be missed; a few tries find it.
  for (int tries = 0; tries < 50 && !f().PanelImageViewer->isVisible(); ++tries)
    w().pressKey(Qt::Key_M, Qt::AltModifier);
  QVERIFY(f().PanelImageViewer->isVisible());
  QCOMPARE(w().selectedName(), QStringLiteral("only.png"));
  // The right button draws again: the only picture, or a miss that keeps
  // the viewer open on the last row drawn.
  QTest::mousePress(f().ImageViewer, Qt::RightButton, {}, QPoint(10, 500));
  QVERIFY(f().PanelImageViewer->isVisible());
}

void TestViewers::captionOfTheThirdOfTwelve() {
  const long long time = 1680343200;  // 2023-04-01 10:00 UTC
  for (int i = 0; i < 12; ++i) {
    const std::string name = std::string(1, static_cast<char>('a' + i));
    if (i == 2)
      Tree::touch(Picture(t(), name + ".png", 64, 48), time);
    else
      t().file(name + ".txt", "x", time);
  }
  w().startWith({});
  w().list(t().root(), t().path("c.png"));
  pressCtrl();

  const std::string path = t().path("c.png");
  const std::string caption = ImageViewerCaption(f(), path, QSize(64, 48));
  const std::string expected = "  c.png    /    64x48    /    " + SizeText(QFileInfo(Q(path)).size()) +
                               "    /    " + LocalDateText(time) + "  =  " +
                               std::to_string(WholeDaysBetween(NowMs(), time)) + " days ago    /    3 of 12 ";
  QCOMPARE(Q(caption), Q(expected));
  // Drawn in the text colour over the top left.
  bool text = false;
  for (int x = 0; x < 300 && !text; ++x)
    for (int y = 0; y < 20 && !text; ++y) text = qGray(viewerPixel(x, y).rgb()) > 150;
  QVERIFY(text);

  // A path that is not a row of the list gets no caption.
  f().state.ExplorerPath = t().path("gone.png");
  QCOMPARE(ImageViewerCaption(f(), t().path("gone.png"), QSize(1, 1)), std::string());
}

void TestViewers::undecodableFileShowsTheCaption() {
  t().file("broken.png", "not a picture");
  t().file("b.txt");
  t().file("c.txt");
  w().startWith({});
  w().list(t().root(), t().path("broken.png"));
  pressCtrl();
  QVERIFY(f().PanelImageViewer->isVisible());
  QCOMPARE(viewerPixel(960, 540), kMain);
  QVERIFY(Q(ImageViewerCaption(f(), t().path("broken.png"), QSize())).contains(QLatin1String("0x0")));
}

void TestViewers::textViewerShowsReplacedText() {
  const std::string path = t().file("notes.txt", "caf\xE9 ok\n\xC3\xA9t\xC3\xA9\n");
  t().file("empty.txt");
  w().startWith({});
  w().list(t().root(), path);

  pressCtrl();
  QVERIFY(f().PanelTextViewer->isVisible());
  QVERIFY(f().PanelFiles->isVisible());
  QCOMPARE(f().PanelTextViewerTop->caption(), Q(path));
  QCOMPARE(f().MemoTextViewer->toPlainText(), QStringLiteral("caf\uFFFD ok\n\u00E9t\u00E9\n"));
  QVERIFY(f().MemoTextViewer->isReadOnly());
  // The window keeps its size.
  QCOMPARE(f().size(), QSize(1536, 864));

  // Ctrl again closes it, and nothing is kept.
  pressCtrl();
  QVERIFY(!f().PanelTextViewer->isVisible());
  QVERIFY(f().MemoTextViewer->toPlainText().isEmpty());
  QVERIFY(f().PanelFiles->isVisible());

  // The "X" of its top bar closes it too; an empty file shows no text.
  w().list(t().root(), t().path("empty.txt"));
  pressCtrl();
  QVERIFY(f().PanelTextViewer->isVisible());
  QVERIFY(f().MemoTextViewer->toPlainText().isEmpty());
  w().click(f().PanelTextClose);
  QVERIFY(!f().PanelTextViewer->isVisible());
  QVERIFY(f().PanelFiles->isVisible());
}

void TestViewers::textViewerShowsTheStartOfALargeFile() {
  std::string bytes;
  const std::string line = "a line of an ordinary log file, long enough to fill some room\n";
  while (bytes.size() < 3 * kTextViewerLimit) bytes += line;
  const std::string path = t().file("big.log", bytes);
  w().startWith({});
  w().list(t().root(), path);
  pressCtrl();
  QVERIFY(f().PanelTextViewer->isVisible());
  const QString shown = f().MemoTextViewer->toPlainText();
  QVERIFY(shown.size() <= static_cast<qsizetype>(kTextViewerLimit));
  QVERIFY(shown.size() > static_cast<qsizetype>(kTextViewerLimit) - 100);
  QVERIFY(shown.endsWith(QLatin1Char('\n')));
  const QString caption = f().PanelTextViewerTop->caption();
  QVERIFY2(caption.startsWith(Q(path + "    /    first ")), qPrintable(caption));
  QVERIFY2(caption.endsWith(Q(" of " + SizeText(static_cast<std::int64_t>(bytes.size())))),
           qPrintable(caption));
}

void TestViewers::loadingOffTheWindow_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("shown");  // a picture is drawn in the end
  QTest::newRow("a pipe named like a picture") << QStringLiteral("pipe") << false;
  QTest::newRow("PNG holding 4096 x 4096") << QStringLiteral("png") << true;
  QTest::newRow("JPEG claiming 65500 x 65500") << QStringLiteral("jpeg") << true;
  QTest::newRow("a pipe named like a text file") << QStringLiteral("text pipe") << false;
}

// The Ctrl key comes back at once, the viewer saying "Loading"; the file
// is opened and decoded off the window's thread, and what it gives is drawn
// when it is ready. A pipe never blocks: it is no regular file.
void TestViewers::loadingOffTheWindow() {
  QFETCH(QString, kind);
  QFETCH(bool, shown);
  const bool text = kind == QLatin1String("text pipe");
  const std::string name = text ? "odd.txt" : "odd.png";
  const QString path = Q(t().path(name));
  if (kind.endsWith(QLatin1String("pipe"))) QVERIFY(MakePipe(path));
  if (kind == QLatin1String("png")) QVERIFY(WriteHugePng(path, 4096));
  if (kind == QLatin1String("jpeg")) QVERIFY(WriteJpegClaiming(path, 65500, false));
  t().file("b.txt");
  t().file("c.txt");
  w().startWith({});
  w().list(t().root(), t().path(name));

  pressCtrl(false);
  if (text) {
    QVERIFY(f().PanelTextViewer->isVisible());
    loaded();
    QCOMPARE(f().PanelTextViewerTop->caption(), path);
    QVERIFY(f().MemoTextViewer->toPlainText().isEmpty());
    return;
  }
  QVERIFY(f().PanelImageViewer->isVisible());
  if (kind != QLatin1String("pipe")) QVERIFY(ViewerLoading(f()));
  QCOMPARE(viewerPixel(960, 540), kMain);
  loaded();
  // Black pixels (the PNG) or the grey of a cut-off JPEG, else the background.
  QCOMPARE(viewerPixel(960, 540) != kMain, shown);
}

// A picture still decoding when the viewer steps on is dropped: the next
// one shows, and the first never replaces it.
void TestViewers::steppingOnDropsThePictureLoading() {
  QVERIFY(WriteHugePng(Q(t().path("a.png")), 4096));
  t().file("b.txt");
  Picture(t(), "c.png", 40, 30, Qt::blue);
  w().startWith({});
  w().list(t().root(), t().path("a.png"));
  pressCtrl(false);
  QVERIFY(ViewerLoading(f()));
  w().pressKey(Qt::Key_Down);
  loaded();
  QCOMPARE(w().selectedName(), QStringLiteral("c.png"));
  // The first load's thread ended before the second began, so a result it
  // sent would have come first: the second is the picture shown.
  QCOMPARE(viewerPixel(960, 540), QColor(Qt::blue));
  // Escape during a load closes the viewer; nothing is drawn after.
  w().pressKey(Qt::Key_Up);
  QVERIFY(ViewerLoading(f()));
  w().pressKey(Qt::Key_Escape);
  QVERIFY(!f().PanelImageViewer->isVisible());
  QVERIFY(!ViewerLoading(f()));
}

QTEST_MAIN(TestViewers)
#include "tst_viewers.moc"
