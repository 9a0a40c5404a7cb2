// The window: start sequence, theme, title bar, resizing and the hot corner,
// driven offscreen through the scripted desktop.

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

#include "app/ui/Form1.h"
#include "app/ui/Layers.h"
#include "app/ui/WindowChrome.h"
#include "platform/fake/FakeDesktop.h"
#include "store/ui/LinksOps.h"
#include "view/ui/ViewOps.h"

namespace {

// Each line is one entry, split by "^" into a path or value, a tag, a count and two dates. Six set
// settings, three are web links and one is a folder, which gives the total of 10 checked after the
// start. The tests lean on the details: the two https links swap places between the date order and
// the path order, and a line added or removed changes the counts and the first rows they expect.
const char kLinks[] =
    "#20202A^-settings-Color-Main^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "#D0D0D0^-settings-Color-Main-Text^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "#505060^-settings-Color-Line^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "2^-settings-Size-Line^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "yes^-settings-Enable-Hot-Corner^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "DejaVu Sans^-settings-Font-Name^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "https://b.example/^news^3^23.03.02 10:00:00^23.03.05 10:00:00\n"
    "https://a.example/^docs^9^23.03.01 10:00:00^23.03.09 10:00:00\n"
    "http://plain.example/^old^1^23.03.03 10:00:00^23.03.03 10:00:00\n"
    "/home/user/Downloads^.dir^0^23.03.04 10:00:00^23.03.04 10:00:00\n";

// Lines of key=caption. The captions compared below come from here, so items-found=Found with two
// links shown gives "   Found: 2  ", and sort-by-path=Path gives "== Path ==" once that column
// sorts the list.
const char kLanguage[] =
    "sort-by-path=Path\nsort-by-tag=Tag\ndate-added=Added\ndate-accessed=Accessed\n"
    "items-found=Found\nfolders=Folders\nsettings=Settings\ndelete-link=Delete\n";

// A file that cannot be opened reads as empty, so a comparison with expected bytes that are not
// empty also fails when the file is gone.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content. The file closes as it leaves scope, so the bytes are on disk when
// the form loads them. QVERIFY returns from this helper only: a failed open marks the test as
// failed, but the calling test goes on.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

}  // namespace

// Each test gets its own folder, fake desktop and form. init() writes the two files but makes no
// form, so a test can first replace links.txt or change the fake; start() then builds the form and
// runs its start sequence. The tests call timer and mouse handlers directly where they need an
// exact moment, instead of waiting for the event loop.
class TestForm1 : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup();

  void loadingShowsUntilTheStartSequence();
  void startSequenceLoadsFilesAndSetsCaptions();
  void componentTreeHasEveryPart();
  void themeMetricsForTheConfiguredSize();
  void resizeButtonToggles();
  void handEditedSizeKeepsWindowUsable_data();
  void handEditedSizeKeepsWindowUsable();
  void hotCorner_data();
  void hotCorner();
  void stayOnTopEndsWhenActiveAgain();
  void titleBarDragsAndOpensFolder();
  void headersResort();
  void closingWritesNothing();
  void unreadableFileIsNeverSavedOver();
  void failedSaveIsReported();
  void longLineIsHeldWhole();

 private:
  void start();

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<FakeDesktop> fake_;
  // Declared last, and so destroyed first: it is built from the fake desktop and the path of the
  // folder above.
  std::unique_ptr<TForm1> form_;
};

// Qt Test runs this before every test function, and again for every data row, so nothing one row
// writes reaches the next.
void TestForm1::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  WriteAll(dir_->filePath(QStringLiteral("links.txt")), kLinks);
  WriteAll(dir_->filePath(QStringLiteral("language.txt")), kLanguage);
  fake_ = std::make_unique<FakeDesktop>();
}

// The form goes before the desktop it was given, and the folder last, so that the form's
// destructor still finds both.
void TestForm1::cleanup() {
  form_.reset();
  fake_.reset();
  dir_.reset();
}

// Anything the form is to read must be in place before this call. TimerStartTimer() is called by
// hand, so the files are loaded and the captions set when start() returns. The path ends in "/",
// the form in which the title bar test expects it back.
void TestForm1::start() {
  form_ = std::make_unique<TForm1>(fake_->desktop(), dir_->path().toStdString() + "/");
  form_->show();
  form_->TimerStartTimer();
}

// Does not use start(), since it has to look at the window between show() and the start sequence.
void TestForm1::loadingShowsUntilTheStartSequence() {
  form_ = std::make_unique<TForm1>(fake_->desktop(), dir_->path().toStdString() + "/");
  // Named before it first shows: a task list may read the name at once.
  QCOMPARE(form_->windowTitle(), QStringLiteral("Tagvane"));
  form_->show();
  TForm1& f = *form_;
  QVERIFY(f.PanelImageViewer->isVisible());
  QCOMPARE(f.PanelImageViewer->caption(), QStringLiteral("Loading"));
  // Text stands out from the background in the middle of the window, and
  // nothing else is drawn.
  const QImage shot = f.grab().toImage();
  const int background = qGray(f.PanelImageViewer->palette().color(QPalette::Window).rgb());
  // Counts the pixels whose grey differs from the background by more than 100, so faint edges of
  // letters are left out: on a background of grey 33 a lighter pixel counts from 134 up.
  const auto inkIn = [&shot, background](const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        count += std::abs(qGray(shot.pixel(x, y)) - background) > 100;
    return count;
  };
  QVERIFY(inkIn(QRect(shot.width() / 2 - 60, shot.height() / 2 - 15, 120, 30)) > 20);
  QCOMPARE(inkIn(QRect(0, 0, 100, 100)), 0);

  f.TimerStartTimer();
  QVERIFY(f.PanelImageViewer->isHidden());
}

void TestForm1::startSequenceLoadsFilesAndSetsCaptions() {
  start();
  TForm1& f = *form_;
  // All ten lines of kLinks are held, settings included; only the view leaves some out.
  QCOMPARE(f.state.FavList.count(), 10);
  QCOMPARE(f.state.SortBy, std::string("datea"));
  // The normal view: the two https lines and no others.
  QCOMPARE(f.state.ViewList.count(), 2);
  QCOMPARE(f.PanelSearchClose->caption(), QStringLiteral("   Found: 2  "));
  QCOMPARE(f.PanelCompareFavDateA->caption(), QStringLiteral("== Added =="));
  QCOMPARE(f.PanelCompareFavPath->caption(), QStringLiteral("Path"));
  QCOMPARE(f.PanelCompareFavCount->caption(), QStringLiteral("N."));
  QCOMPARE(f.MemoSearch->toPlainText(), QStringLiteral("Search"));
  QCOMPARE(f.PanelShowDirs->caption(), QStringLiteral("F5"));
  QCOMPARE(f.PanelShowDirs->toolTip(), QStringLiteral("Folders"));
  QCOMPARE(f.PanelShowText->toolTip(), QStringLiteral(".text"));
  QCOMPARE(f.PanelSite->caption(), QStringLiteral("Tagvane 2023.04"));
  QCOMPARE(f.windowTitle(), QStringLiteral("Tagvane"));
  // A display name would be appended to the caption on the desktop.
  QVERIFY(!QGuiApplication::applicationDisplayName().contains(QStringLiteral("2023.04")));
  // The start timer has done its work and must not load the files again, while the two periodic
  // ones run on.
  QVERIFY(!f.TimerStart->isActive());
  QVERIFY(f.TimerClip->isActive());
  QCOMPARE(f.TimerClip->interval(), 800);
  QVERIFY(f.TimerResize->isActive());
  QCOMPARE(f.TimerResize->interval(), 100);
  QVERIFY(f.PanelImageViewer->isHidden());
  QVERIFY(f.PanelFiles->isHidden());
  QVERIFY(f.PanelMinimize->isHidden());
  // From the line "2^-settings-Size-Line"; the separators are checked against the same 2 pixels.
  QCOMPARE(f.state.settings.SizeLine, 2);
  // The newest line first, selected, and its fields in the edit boxes.
  QCOMPARE(f.MemoPath->rawText(), QStringLiteral("https://b.example/"));
  QCOMPARE(f.MemoTag->rawText(), QStringLiteral("news"));
}

void TestForm1::componentTreeHasEveryPart() {
  start();
  TForm1& f = *form_;
  // Exact counts: a separator or hover panel added to the window needs its number changed here.
  QCOMPARE(f.separators.size(), size_t(36));
  QCOMPARE(f.hoverPanels.size(), size_t(27));
  // The file panel is sized when it opens; give its buttons room as it will.
  f.PanelFilesBottom->resize(1000, 200);
  f.relayoutAll();
  for (Panel* strip : f.separators) {
    const QString name = strip->objectName();
    // The end of the object name tells how a strip lies. LineR, LineL and LL are vertical, the
    // rest count as horizontal, so a new strip has to follow this naming to be checked along the
    // right edge.
    const bool vertical = name.endsWith(QLatin1String("LineR")) || name.endsWith(QLatin1String("LineL")) ||
                          name.endsWith(QLatin1String("LL"));
    QVERIFY2((vertical ? strip->width() : strip->height()) == 2, qPrintable(name));
    QCOMPARE(strip->background(), QColor(0x50, 0x50, 0x60));
    // Each strip runs along the whole edge of its panel, side panels or not.
    const QSize parent = strip->parentWidget()->size();
    // QRect::right() and bottom() give the last pixel inside, hence the "- 1" in the comparisons
    // with the parent's size.
    const QRect r = strip->geometry();
    if (vertical) {
      QVERIFY2(r.top() == 0 && r.height() == parent.height(), qPrintable(name));
      const bool right = name.endsWith(QLatin1String("LineR"));
      QVERIFY2(right ? r.right() == parent.width() - 1 : r.left() == 0, qPrintable(name));
    } else {
      QVERIFY2(r.left() == 0 && r.width() == parent.width(), qPrintable(name));
      const bool bottom = name.endsWith(QLatin1String("LB")) || name.endsWith(QLatin1String("LB2")) ||
                          name.endsWith(QLatin1String("LineB"));
      // A horizontal strip without one of these endings is checked for its full width only, not
      // for its height in the panel.
      if (bottom) QVERIFY2(r.bottom() == parent.height() - 1, qPrintable(name));
    }
  }
  // The title-bar buttons stand on the title bar's strip, not beside it.
  QCOMPARE(f.PanelClose->geometry().bottom(), f.PanelTopLB->y() - 1);
  QCOMPARE(f.PanelTopLB->width(), f.width());
  for (const char* name : {"PanelLinks", "PanelMain", "PanelTop", "ImageSearch", "MemoSearch",
                           "PanelSortMenu", "PanelInfo", "MemoTag", "MemoPath", "PanelFilesBottom",
                           "MemoRenameFile", "ImageViewer", "MemoTextViewer", "TimerStart"})
    QVERIFY2(f.findChild<QObject*>(QString::fromLatin1(name)), name);
  // The title bar reads F5, F6, F7 from the left and ?, +, X to the right edge.
  QVERIFY(f.PanelShowDirs->x() < f.PanelShowSettings->x());
  QVERIFY(f.PanelShowSettings->x() < f.PanelShowText->x());
  QVERIFY(f.PanelAbout->x() < f.PanelResize->x());
  QVERIFY(f.PanelResize->x() < f.PanelClose->x());
  QCOMPARE(f.PanelClose->geometry().right(), f.PanelTop->width() - 1);
  // The list lies below the search row and the sort header.
  QVERIFY(f.PanelSearch->y() < f.PanelSortMenu->y());
  QVERIFY(f.PanelSortMenu->y() < f.ImageSearch->y());
}

// The numbers belong together. The window is 80 % of a 1920 x 1080 screen, 1536 x 864, centred at
// (1920 - 1536) / 2 = 192 and (1080 - 864) / 2 = 108. Several sizes are multiples of UnitX: 72 is
// 2 × 36, 54 is 1.5 × 36 and the tag column at 756 is 21 × 36.
void TestForm1::themeMetricsForTheConfiguredSize() {
  start();
  TForm1& f = *form_;
  QCOMPARE(f.geometry(), QRect(192, 108, 1536, 864));
  const Metrics& m = f.state.metrics;
  QCOMPARE(m.UnitX, 36);
  QCOMPARE(m.UnitY, 37);
  QCOMPARE(m.FontHeight, 18);
  QCOMPARE(m.TitleHeight, 36);
  QCOMPARE(m.ColumnTagX, 756);
  QCOMPARE(m.ScrollBarWidth, 36);
  QCOMPARE(f.PanelTop->height(), 36);
  QCOMPARE(f.PanelSearch->height(), 51);
  QCOMPARE(f.PanelShowDirs->width(), 72);
  QCOMPARE(f.PanelAbout->width(), 54);
  // 553 + 983 = 1536: the file panel ends at the window's right edge and takes its full height.
  QCOMPARE(f.PanelFiles->geometry(), QRect(553, 0, 983, 864));
  // 43 × 36 by 24 × 37, whole units that reach a little past the window on both sides.
  QCOMPARE(f.ImageSearch->image().size(), QSize(1548, 888));
  QCOMPARE(f.PanelCompareFavPath->width(), 756);
}

void TestForm1::resizeButtonToggles() {
  start();
  TForm1& f = *form_;
  // The button and F11 switch the same state: the click enlarges the window and the key brings it
  // back.
  QTest::mouseClick(f.PanelResize, Qt::LeftButton);
  QCOMPARE(f.geometry(), QRect(0, 0, 1920, 1080));
  // A key arrives at the focused box, as from the keyboard.
  QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_F11);
  QCOMPARE(f.geometry(), QRect(192, 108, 1536, 864));

  // A work area below a top panel is centred as if it began at the top.
  fake_->screen.work = {0, 30, 1920, 1050};
  // 80 % of 1050 is 840, and (1050 - 840) / 2 = 105. Adding the work area's own top of 30 would
  // give 135.
  ApplyWindowSize(f, 0.8f);
  QCOMPARE(f.geometry(), QRect(192, 105, 1536, 840));
}

// The value is held between 40 and 100 percent. 99999 and 150 become 100, the whole screen; 0 and
// -5 become 40, which is 768 x 432 at (1920 - 768) / 2 = 576 and (1080 - 432) / 2 = 324.
void TestForm1::handEditedSizeKeepsWindowUsable_data() {
  QTest::addColumn<QByteArray>("value");
  QTest::addColumn<QRect>("window");
  QTest::newRow("99999") << QByteArray("99999") << QRect(0, 0, 1920, 1080);
  QTest::newRow("150") << QByteArray("150") << QRect(0, 0, 1920, 1080);
  QTest::newRow("0") << QByteArray("0") << QRect(576, 324, 768, 432);
  QTest::newRow("-5") << QByteArray("-5") << QRect(576, 324, 768, 432);
}

void TestForm1::handEditedSizeKeepsWindowUsable() {
  QFETCH(QByteArray, value);
  QFETCH(QRect, window);
  // kLinks has no line for this setting and ends in a newline, so the added text is a line of its
  // own.
  const QByteArray links =
      QByteArray(kLinks) + value + "^-settings-Size-Main-Window^0^23.04.01 10:00:00^23.04.01 10:00:00\n";
  WriteAll(dir_->filePath(QStringLiteral("links.txt")), links);
  start();
  TForm1& f = *form_;
  QCOMPARE(f.state.settings.SizeMainWindow, std::clamp(value.toInt(), 40, 100));
  QCOMPARE(f.geometry(), window);
  // The drawn surfaces follow the window, not the number.
  QVERIFY(f.ImageSearch->image().width() <= 43 * (1920 / 42));
  QCOMPARE(f.PanelClose->geometry().right(), f.PanelTop->width() - 1);
  QVERIFY(f.PanelClose->width() >= 16);
  QVERIFY(f.PanelTop->height() >= 15);
  // F11 still goes to the whole screen and back.
  QTest::keyClick(&f, Qt::Key_F11);
  QTest::keyClick(&f, Qt::Key_F11);
  QCOMPARE(f.geometry(), window);
  // The limits apply in memory only; the number typed by hand stays in the file as it was.
  QCOMPARE(ReadAll(dir_->filePath(QStringLiteral("links.txt"))), links);
}

// The zone is the top of the screen without 15 % at either side: x strictly between 288 and 1632,
// since 1920 × 0.15 = 288 and 1920 - 288 = 1632. Rows 0 to 2 count, and so does a pointer above
// the screen. The bounds themselves, row 3 and a program that is already active leave the window
// unpinned.
void TestForm1::hotCorner_data() {
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("y");
  QTest::addColumn<bool>("active");
  QTest::addColumn<bool>("pinned");
  QTest::newRow("left edge inside") << 289 << 2 << false << true;
  QTest::newRow("right edge inside") << 1631 << 0 << false << true;
  QTest::newRow("above the screen") << 960 << -5 << false << true;
  QTest::newRow("left bound") << 288 << 2 << false << false;
  QTest::newRow("right bound") << 1632 << 2 << false << false;
  QTest::newRow("fourth row") << 960 << 3 << false << false;
  QTest::newRow("program active") << 960 << 0 << true << false;
  QTest::newRow("Wayland: never asked for") << 960 << 0 << false << false;
}

void TestForm1::hotCorner() {
  QFETCH(int, x);
  QFETCH(int, y);
  QFETCH(bool, active);
  QFETCH(bool, pinned);
  start();
  TForm1& f = *form_;
  fake_->screen.active = active;
  fake_->screen.pointer = {x, y};
  // The tag of the row decides this, so its name must go on beginning with "Wayland". Its position
  // would pin the window otherwise; only seenOutside differs.
  const bool wayland = QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("Wayland"));
  fake_->screen.seenOutside = !wayland;
  // Set back after start(), so that only reads made by the one tick below are counted.
  fake_->screen.pointerReads = 0;
  f.TimerResizeTimer();
  QCOMPARE(f.state.StayOnTop, pinned);
  // Where the desktop never tells, the pointer is not polled for nothing.
  if (wayland) QCOMPARE(fake_->screen.pointerReads, 0);
  QCOMPARE(f.PanelClose->caption(), pinned ? QStringLiteral("XX") : QStringLiteral("X"));
}

void TestForm1::stayOnTopEndsWhenActiveAgain() {
  start();
  TForm1& f = *form_;
  fake_->screen.active = false;
  fake_->screen.pointer = {960, 0};
  f.TimerResizeTimer();
  QVERIFY(f.state.StayOnTop);
  // The tick notes that the program was inactive; becoming active after that is what ends the
  // pinning.
  QVERIFY(f.state.WasInactive);
  fake_->screen.active = true;
  // Well outside the zone, as a pointer that has moved into the window would be.
  fake_->screen.pointer = {960, 540};
  f.TimerResizeTimer();
  QVERIFY(!f.state.StayOnTop);
  QVERIFY(!f.state.WasInactive);
  QCOMPARE(f.PanelClose->caption(), QStringLiteral("X"));

  // With the corner switched off by any other text, nothing happens.
  f.state.settings.EnableHotCorner = "Yes";
  fake_->screen.active = false;
  fake_->screen.pointer = {960, 0};
  f.TimerResizeTimer();
  QVERIFY(!f.state.StayOnTop);
}

void TestForm1::titleBarDragsAndOpensFolder() {
  start();
  TForm1& f = *form_;
  const QPoint before = f.pos();
  // The right button opens the folder the form was started with and begins no drag.
  QTest::mousePress(f.PanelTop, Qt::RightButton, {}, QPoint(400, 10));
  QCOMPARE(fake_->opener.paths.size(), size_t(1));
  QCOMPARE(fake_->opener.paths[0], dir_->path().toStdString() + "/");
  QVERIFY(!f.state.DragActive);

  f.PanelTop->setCaption(QStringLiteral("status"));
  // The left button starts the drag and clears the status text shown in the title bar.
  PanelTopMouseDown(f, Qt::LeftButton, QPoint(400, 10));
  QVERIFY(f.state.DragActive);
  QVERIFY(f.PanelTop->caption().isEmpty());
  PanelTopMouseMove(f, QPoint(430, 15));
  // The window moves by the distance from the point pressed: (430, 15) - (400, 10) = (30, 5).
  QCOMPARE(f.pos(), before + QPoint(30, 5));
  PanelTopMouseUp(f);
  // After the release the same handler must leave the window where it is.
  PanelTopMouseMove(f, QPoint(500, 50));
  QCOMPARE(f.pos(), before + QPoint(30, 5));
}

void TestForm1::headersResort() {
  start();
  TForm1& f = *form_;
  // The clicked header takes the marks on both sides and the former one loses them. By path
  // a.example comes before b.example, the reverse of the order at start.
  QTest::mouseClick(f.PanelCompareFavPath, Qt::LeftButton);
  QCOMPARE(f.state.SortBy, std::string("path"));
  QCOMPARE(f.PanelCompareFavPath->caption(), QStringLiteral("== Path =="));
  QCOMPARE(f.PanelCompareFavDateA->caption(), QStringLiteral("Added"));
  QCOMPARE(f.state.ViewList[0].substr(0, 18), std::string("https://a.example/"));
  // The right button marks the header on its left side only, "= N." instead of "== ... ==". The
  // docs link, with a count of 9 against 3, is the one in the edit box.
  QTest::mouseClick(f.PanelCompareFavCount, Qt::RightButton);
  QCOMPARE(f.PanelCompareFavCount->caption(), QStringLiteral("= N."));
  QCOMPARE(f.MemoPath->rawText(), QStringLiteral("https://a.example/"));

  // The folders view picks the Downloads folder.
  QTest::mouseClick(f.PanelShowDirs, Qt::LeftButton);
  QCOMPARE(f.MemoSearch->toPlainText(), QStringLiteral(".dir"));
  QCOMPARE(f.MemoPath->rawText(), QStringLiteral("/home/user/Downloads"));
}

void TestForm1::closingWritesNothing() {
  const QString path = dir_->filePath(QStringLiteral("links.txt"));
  start();
  // Sorting reordered FavList in memory; the file must not follow on close.
  QTest::mouseClick(form_->PanelCompareFavPath, Qt::LeftButton);
  form_->close();
  QCOMPARE(ReadAll(path), QByteArray(kLinks));
  // close() empties the list but leaves the form object alive until cleanup(), so its state can
  // still be read here.
  QVERIFY(form_->state.FavList.empty());
}

// A folder named links.txt stands in the file's place: it exists but cannot be opened as a file,
// whatever rights the user running the test has. The start reports it once, and the save must then
// refuse with a second message and leave the folder there.
void TestForm1::unreadableFileIsNeverSavedOver() {
  const QString path = dir_->filePath(QStringLiteral("links.txt"));
  QVERIFY(QFile::remove(path));
  QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("links.txt")));
  start();
  QCOMPARE(fake_->prompts.messages.size(), size_t(1));
  QVERIFY(fake_->prompts.messages[0].find("links.txt") != std::string::npos);
  form_->state.FavList.append("https://new.example/^tag1^0^23.04.01 10:00:00^23.04.01 10:00:00");
  QVERIFY(!SaveLinks(*form_));
  QCOMPARE(fake_->prompts.messages.size(), size_t(2));
  QVERIFY(QFileInfo(path).isDir());
}

void TestForm1::failedSaveIsReported() {
  start();
  TForm1& f = *form_;
  // Copied before Links is replaced and put back afterwards, so the list holds its ten lines
  // whatever the replacement does to it; with the new one that makes 11.
  LineList lines = f.state.FavList;
  // The folder "missing" does not exist, so the save has nowhere to write.
  f.state.Links = LinksDocument(dir_->filePath(QStringLiteral("missing/links.txt")).toStdString());
  f.state.FavList = std::move(lines);
  f.state.FavList.append("https://new.example/^tag1^0^23.04.01 10:00:00^23.04.01 10:00:00");
  f.MemoTag->setPlainText(QStringLiteral("kept"));
  QVERIFY(!SaveLinks(f));
  QCOMPARE(fake_->prompts.messages.size(), size_t(1));
  QVERIFY(fake_->prompts.messages[0].find("missing/links.txt") != std::string::npos);
  // A failed save must lose nothing: the lines stay in memory and the text being edited stays in
  // its box.
  QCOMPARE(f.state.FavList.count(), 11);
  QCOMPARE(f.MemoTag->rawText(), QStringLiteral("kept"));
}

// The path grows one character at a time to exactly 1,000,000. The index runs from 0 to 11 over
// the twelve letters: the start has 21 characters, so 21 % 12 = 9 adds "j" first. None of them is
// "^", which would split the line into more fields. Its first date, 23.04.30, is the newest, so it
// becomes row 0 and b.example moves to row 1.
void TestForm1::longLineIsHeldWhole() {
  // The newest bookmark, selected at start: a path of a megabyte.
  std::string path = "https://long.example/";
  while (path.size() < 1'000'000) path += "abcdefghij+/"[path.size() % 12];
  QByteArray links(kLinks);
  links += QByteArray::fromStdString(path + "^long^0^23.04.30 10:00:00^23.04.30 10:00:00\n");
  WriteAll(dir_->filePath(QStringLiteral("links.txt")), links);
  start();
  TForm1& f = *form_;
  QCOMPARE(f.MemoPath->rawText(), QString::fromStdString(path));
  QCOMPARE(f.MemoTag->rawText(), QStringLiteral("long"));
  // Nothing is laid out while the edit panel is closed, even on a resize.
  QVERIFY(f.MemoPath->document()->isEmpty());
  PanelResizeMouseDown(f);
  QVERIFY(f.MemoPath->document()->isEmpty());

  ShowLayer(f, Layer::EditPanel, true);
  QVERIFY(!f.MemoPath->document()->isEmpty());
  QCOMPARE(f.MemoPath->rawText(), QString::fromStdString(path));
  // Another selection while the panel is open replaces the text at once.
  SelectViewRow(f, 1);
  QCOMPARE(f.MemoPath->toPlainText(), QStringLiteral("https://b.example/"));
  QCOMPARE(ReadAll(dir_->filePath(QStringLiteral("links.txt"))), links);
}

// The class with Q_OBJECT stands in this .cpp, so the output of moc has to be included below it;
// without that the test's meta-object would be missing at link time.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
