// The explorer on the window: a folder bookmark opens in it, rows are listed,
// selected, sorted and entered with the keys and the mouse, and a file search
// fills it from every folder bookmark.

#include <sys/stat.h>
#include <unistd.h>

#include "app/JobRunner.h"
#include "app/ui/Layers.h"
#include "explorer/FileInfo.h"
#include "explorer/ui/FileListMouse.h"
#include "platform/fake/FakeFileSystem.h"
#include "store/FavRecord.h"
#include "support/ExplorerWindow.h"
#include "view/ui/ViewOps.h"

class TestExplorer : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup();

  void folderBookmarkOpensOnLeftPress();
  void exploreSelectedFav_data();
  void exploreSelectedFav();
  void listingOrderAndCaption();
  void listedFolderBecomesBookmark();
  void keysMoveTheSelection();
  void enterAndBackspace();
  void enterOnFileOpensItWithoutCounting();
  void emptyFolderAndUp();
  void sortButtons();
  void mouseOnTheList();
  void wheelAndScrollStrip();
  void findFilesOverFolderBookmarks();
  void findFilesNeedsMoreThanTenLines();
  void closeKeepsTheList();
  void readingNeverHoldsTheWindow_data();
  void readingNeverHoldsTheWindow();
  void listingShowsWhenReadNewestOnly();
  void unreadableFolderSaysSo_data();
  void unreadableFolderSaysSo();
  void folderBookmarkedOnceByItsRealPath();

 private:
  // Lets whatever the explorer's dropped readings delivered arrive.
  void deliverDropped();
  ExplorerWindow& w() { return *w_; }
  TForm1& f() { return w_->f(); }
  std::unique_ptr<ExplorerWindow> w_;
};

void TestExplorer::init() { w_ = std::make_unique<ExplorerWindow>(); }

void TestExplorer::cleanup() { w_.reset(); }

void TestExplorer::folderBookmarkOpensOnLeftPress() {
  Tree& t = w().tree;
  t.folder("docs");
  t.file("notes.txt", "x");
  w().startWith({t.root()});
  QVERIFY(!f().PanelFiles->isVisible());

  // The folder view (F5) lists the folder bookmark; a left press on it opens it.
  PanelShowDirsMouseDown(f());
  int row = -1;
  for (int i = 0; i < f().state.ViewList.count(); ++i)
    if (GetViewFav(f().state.ViewList, i).Path == t.root()) row = i;
  QVERIFY(row >= 0);
  w().pressRow(row, Qt::LeftButton);

  QVERIFY(f().PanelFiles->isVisible());
  QCOMPARE(f().PanelFilesDir->caption(), Q(t.root()));
  QCOMPARE(w().names(), L({"docs", "notes.txt"}));
  QCOMPARE(Q(w().state().ExplorerPath), Q(t.path("docs")));
  QCOMPARE(Q(w().state().SelectedDir), Q(t.root() + "/"));
}

void TestExplorer::exploreSelectedFav_data() {
  QTest::addColumn<QString>("bookmark");  // relative to the tree; "-" for a web bookmark
  QTest::addColumn<bool>("shown");
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("selected");
  QTest::newRow("folder") << "sub" << true << "sub"
                          << "a.txt";
  QTest::newRow("file: its folder with it selected") << "sub/b.txt" << true << "sub"
                                                     << "b.txt";
  QTest::newRow("vanished path: nothing happens") << "gone" << false << QString() << QString();
  QTest::newRow("not a folder bookmark: the explorer closes") << "-" << false << QString() << QString();
}

void TestExplorer::exploreSelectedFav() {
  QFETCH(QString, bookmark);
  QFETCH(bool, shown);
  QFETCH(QString, folder);
  QFETCH(QString, selected);
  Tree& t = w().tree;
  t.folder("sub");
  t.file("sub/a.txt");
  t.file("sub/b.txt");
  const std::string path = bookmark == QLatin1String("-") ? std::string() : t.path(bookmark.toStdString());
  w().startWith(path.empty() ? std::vector<std::string>{} : std::vector<std::string>{path});
  // The explorer open on another folder beforehand, to see it close.
  if (bookmark == QLatin1String("-")) {
    w().list(t.root());
    QVERIFY(f().PanelFiles->isVisible());
  }
  f().state.SelectedFav =
      path.empty() ? FindFavByTag(f().state.FavList, "web") : FindFavByPath(f().state.FavList, path);

  ExploreSelectedFav(f());
  QVERIFY(w().settle());
  QCOMPARE(f().PanelFiles->isVisible(), shown);
  if (!shown) return;
  QCOMPARE(Q(w().state().ExplorerFolder), Q(t.path(folder.toStdString())));
  QCOMPARE(w().selectedName(), selected);
}

void TestExplorer::listingOrderAndCaption() {
  Tree& t = w().tree;
  for (const char* name : {"b", "A", "a.txt"}) t.file(name);
  t.folder("B");
  t.folder("a");
  t.file(".profile");
  w().startWith({});
  w().list(t.root());
  // Folders first; letters folded, and "." sorts before the "?" that ends a name.
  QCOMPARE(w().names(), L({"a", "B", ".profile", "a.txt", "A", "b"}));
  QCOMPARE(w().selectedRow(), 0);
  QVERIFY2(ExplorerWindow::matches(f().PanelFilesTop->caption(), "^   6 items   /   \\d+ ms to load   $"),
           qPrintable(f().PanelFilesTop->caption()));

  // Listing with an entry to select selects it.
  w().list(t.root(), t.path("A"));
  QCOMPARE(w().selectedName(), QStringLiteral("A"));
  QCOMPARE(Q(w().state().ExplorerFolder), Q(t.root()));
}

void TestExplorer::listedFolderBecomesBookmark() {
  Tree& t = w().tree;
  t.folder("new");
  w().startWith({t.path("vanished")});
  w().list(t.path("new"));
  const QByteArray links = w().links();
  QVERIFY(links.contains(QByteArray::fromStdString(t.path("new") + "^.dir^0^")));
  // Folder bookmarks whose folder is gone go at the same time.
  QVERIFY(!links.contains("vanished"));
}

void TestExplorer::keysMoveTheSelection() {
  Tree& t = w().tree;
  for (const char* name : {"a", "b", "c"}) t.file(name);
  w().startWith({});
  w().list(t.root());
  QVERIFY(w().run(Command::SelectNextFile));
  QCOMPARE(w().selectedRow(), 1);
  QVERIFY(w().run(Command::SelectLastFile));
  QCOMPARE(w().selectedRow(), 2);
  QVERIFY(w().run(Command::SelectNextFile));  // wraps to the first
  QCOMPARE(w().selectedRow(), 0);
  QVERIFY(w().run(Command::SelectPrevFile));  // and back to the last
  QCOMPARE(w().selectedRow(), 2);
  QVERIFY(w().run(Command::SelectFirstFile));
  QCOMPARE(w().selectedRow(), 0);
  QVERIFY(w().run(Command::CloseExplorer));
  QVERIFY(!f().PanelFiles->isVisible());
  QVERIFY(!w().run(Command::SelectNextRow));  // a bookmark command is not the explorer's
}

void TestExplorer::enterAndBackspace() {
  Tree& t = w().tree;
  t.folder("sub");
  t.folder("sub/inner");
  t.file("sub/x.txt");
  t.file("z.txt");
  w().startWith({});
  w().list(t.root());
  QCOMPARE(w().selectedName(), QStringLiteral("sub"));

  QVERIFY(w().run(Command::OpenExplorerEntry));
  QCOMPARE(Q(w().state().ExplorerFolder), Q(t.path("sub")));
  QCOMPARE(w().names(), L({"inner", "x.txt"}));
  QCOMPARE(w().selectedRow(), 0);

  // Up: the parent, with the folder just left selected.
  QVERIFY(w().run(Command::FolderUp));
  QCOMPARE(Q(w().state().ExplorerFolder), Q(t.root()));
  QCOMPARE(w().selectedName(), QStringLiteral("sub"));

  // A double click enters the folder under the pointer.
  w().doubleClickFileRow(0);
  QCOMPARE(Q(w().state().ExplorerFolder), Q(t.path("sub")));
  w().click(f().PanelFilesUp);
  QCOMPARE(Q(w().state().ExplorerFolder), Q(t.root()));
}

void TestExplorer::enterOnFileOpensItWithoutCounting() {
  Tree& t = w().tree;
  const std::string file = t.file("z.txt");
  w().startWith({t.root()});
  w().list(t.root(), file);
  const QByteArray before = w().links();
  QVERIFY(w().run(Command::OpenExplorerEntry));
  QCOMPARE(w().fake.opener.paths, std::vector<std::string>{file});
  QCOMPARE(w().links(), before);

  // A double click opens it too.
  w().doubleClickFileRow(0);
  QCOMPARE(w().fake.opener.paths.size(), size_t(2));
}

void TestExplorer::emptyFolderAndUp() {
  Tree& t = w().tree;
  t.folder("empty");
  t.file("z.txt");
  w().startWith({});
  w().list(t.root());
  QVERIFY(w().run(Command::OpenExplorerEntry));
  QVERIFY(f().state.FileList.empty());
  QCOMPARE(Q(w().state().ExplorerFolder), Q(t.path("empty")));
  QCOMPARE(Q(w().state().ExplorerPath), Q(t.path("empty")));
  QCOMPARE(f().PanelFilesDir->caption(), Q(t.path("empty")));
  QVERIFY(f().PanelFilesTop->caption().startsWith(QStringLiteral("   0 items")));

  QVERIFY(w().run(Command::FolderUp));
  QCOMPARE(Q(w().state().ExplorerFolder), Q(t.root()));
  QCOMPARE(w().selectedName(), QStringLiteral("empty"));
}

void TestExplorer::sortButtons() {
  Tree& t = w().tree;
  t.folder("dir", 1'500'000'000);
  t.file("small", "1", 1'600'000'000);
  t.file("big", "12345", 1'400'000'000);
  t.file("mid", "123", 1'700'000'000);
  w().startWith({});
  w().list(t.root(), t.path("small"));

  w().click(f().PanelSortSize);
  QCOMPARE(w().names(), L({"big", "mid", "small", "dir"}));
  QCOMPARE(w().selectedName(), QStringLiteral("small"));

  w().click(f().PanelSortTime);
  QCOMPARE(w().names(), L({"mid", "small", "dir", "big"}));
  QCOMPARE(w().selectedName(), QStringLiteral("small"));

  // The keys press the same buttons; any later listing is in name order.
  QVERIFY(w().run(Command::SortFilesBySize));
  QCOMPARE(w().names(), L({"big", "mid", "small", "dir"}));
  QVERIFY(w().run(Command::ReloadFolder));
  QCOMPARE(w().names(), L({"dir", "big", "mid", "small"}));
  QCOMPARE(w().selectedName(), QStringLiteral("small"));
}

void TestExplorer::mouseOnTheList() {
  Tree& t = w().tree;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) t.file(name);
  w().startWith({});
  w().list(t.root());

  w().pressFileRow(1);
  QCOMPARE(w().selectedRow(), 1);
  QVERIFY(!f().PanelFilesBottom->isVisible());

  // Right: the file panel of that row.
  w().pressFileRow(2, Qt::RightButton);
  QCOMPARE(w().selectedRow(), 2);
  QVERIFY(f().PanelFilesBottom->isVisible());
  QCOMPARE(f().MemoRenameFile->toPlainText(), QStringLiteral("c.txt"));
  QCOMPARE(f().PanelFilePath->caption(), Q(t.path("c.txt")));

  // Middle: a text file opens as a bookmark does.
  w().pressFileRow(0, Qt::MiddleButton);
  QCOMPARE(w().fake.opener.paths, std::vector<std::string>{t.path("a.txt")});
  QVERIFY(!f().PanelFilesBottom->isVisible());

  // Below the last row: the folder read again, its first row selected.
  w().pressFileRow(1);
  t.file("0-new.txt");
  w().pressFileRow(10);
  QCOMPARE(w().names(), L({"0-new.txt", "a.txt", "b.txt", "c.txt"}));
  QCOMPARE(w().selectedRow(), 0);
}

void TestExplorer::wheelAndScrollStrip() {
  Tree& t = w().tree;
  for (int i = 0; i < 12; ++i) t.file("f" + std::to_string(10 + i));
  w().startWith({});
  w().list(t.root());
  AppState& s = w().state();

  // Twelve rows scroll at most to row 2, so that ten stay in view.
  QWheelEvent wheel(QPointF(50, 50), f().ImageFiles->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(f().ImageFiles, &wheel);
  QCOMPARE(s.FileTop, 2);
  QCOMPARE(w().selectedRow(), 0);
  ShowLayer(f(), Layer::FilePanel, true);
  QWheelEvent back(QPointF(50, 50), f().ImageFiles->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(f().ImageFiles, &back);
  QCOMPARE(s.FileTop, 0);
  QVERIFY(!f().PanelFilesBottom->isVisible());

  // A press in the scroll strip scrolls without selecting.
  const int x = f().ImageFiles->width() - 2;
  QTest::mousePress(f().ImageFiles, Qt::LeftButton, {}, QPoint(x, f().ImageFiles->height() / 4));
  QCOMPARE(s.FileTop, 2);
  QCOMPARE(w().selectedRow(), 0);
}

void TestExplorer::findFilesOverFolderBookmarks() {
  Tree& t = w().tree;
  t.folder("one");
  t.folder("two");
  t.file("one/Report.pdf");
  t.file("two/Report.pdf");
  t.file("two/other.txt");
  t.folder("two/sub");
  t.file("two/sub/report.txt");  // below a bookmarked folder: not searched
  w().startWith({t.path("one"), t.path("two/"), t.path("missing")});
  const int bookmarks = f().state.FavList.count();

  f().MemoSearch->setPlainText(QStringLiteral("report-f"));
  RunSearch(f(), "report-f");
  QVERIFY(f().PanelFiles->isVisible());
  QVERIFY(w().settle());
  QCOMPARE(f().state.FileList.size(), size_t(2));
  QCOMPARE(Q(GetFileRec(f().state.FileList, 0).Path), Q(t.path("one/Report.pdf")));
  QCOMPARE(Q(GetFileRec(f().state.FileList, 1).Path), Q(t.path("two/Report.pdf")));
  QCOMPARE(Q(w().state().ExplorerPath), Q(t.path("one/Report.pdf")));
  QVERIFY2(ExplorerWindow::matches(f().PanelFilesTop->caption(), "^   2 items   /   \\d+ ms to find   $"),
           qPrintable(f().PanelFilesTop->caption()));
  // A file search adds no bookmark, nor removes the dead one.
  QCOMPARE(f().state.FavList.count(), bookmarks);

  // Entering a found entry's folder lists it as usual.
  QVERIFY(w().run(Command::ReloadFolder));
  QCOMPARE(w().names(), L({"Report.pdf"}));
}

void TestExplorer::findFilesNeedsMoreThanTenLines() {
  Tree& t = w().tree;
  t.file("Report.pdf");
  const std::string line = t.root() + "^.dir^0^23.03.02 10:00:00^23.03.02 10:00:00\n";
  w().start(QByteArray::fromStdString(line + line + line + line + line + line + line + line + line + line));
  QCOMPARE(f().state.FavList.count(), 10);
  FindFiles(f(), "report");
  QVERIFY(!f().PanelFiles->isVisible());
  QVERIFY(f().state.FileList.empty());
}

void TestExplorer::closeKeepsTheList() {
  Tree& t = w().tree;
  t.file("a");
  t.file("b");
  w().startWith({});
  w().list(t.root(), t.path("b"));
  w().click(f().PanelFilesClose);
  QVERIFY(!f().PanelFiles->isVisible());
  QCOMPARE(w().names(), L({"a", "b"}));
  QCOMPARE(w().selectedName(), QStringLiteral("b"));
  // Up does nothing while the explorer is closed.
  PanelFilesUpMouseDown(f());
  QCOMPARE(Q(w().state().ExplorerFolder), Q(t.root()));
}

void TestExplorer::deliverDropped() {
  QTRY_VERIFY(f().ExplorerReader->idle());
  QCoreApplication::processEvents();
}

void TestExplorer::readingNeverHoldsTheWindow_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("listing") << "list";
  QTest::newRow("a folder bookmark, the explorer closed") << "bookmark";
  QTest::newRow("Enter on the folder") << "enter";
  QTest::newRow("up from inside") << "up";
  QTest::newRow("file search over the bookmarks") << "find";
  QTest::newRow("listing, the explorer closed meanwhile") << "list, then close";
}

void TestExplorer::readingNeverHoldsTheWindow() {
  // A folder whose listing blocks, as on a network mount gone away: the
  // window goes on, the top bar says so, Esc drops the reading and goes
  // back to what was shown, and the rows read later never show.
  QFETCH(QString, how);
  Tree& t = w().tree;
  t.folder("slow");
  t.folder("slow/inner");
  t.file("slow/report.txt");
  t.file("a.txt");
  t.file("b.txt");
  w().startWith({t.path("slow")});
  FakeFileSystem fs;
  f().files = &fs;
  if (how == QLatin1String("up"))
    w().list(t.path("slow/inner"));
  else if (how != QLatin1String("bookmark"))
    w().list(t.root(), t.path("slow"));
  const QStringList before = w().names();
  const QString captionBefore = f().PanelFilesTop->caption();
  const bool shownBefore = f().PanelFiles->isVisible();
  fs.hold(t.path("slow"));

  const bool closing = how == QLatin1String("list, then close");
  if (how == QLatin1String("list") || closing) {
    ListFolder(f(), t.path("slow"), std::string());
  } else if (how == QLatin1String("bookmark")) {
    f().state.SelectedFav = FindFavByPath(f().state.FavList, t.path("slow"));
    ExploreSelectedFav(f());
  } else if (how == QLatin1String("enter")) {
    RunExplorerCommand(f(), Command::OpenExplorerEntry);
  } else if (how == QLatin1String("up")) {
    RunExplorerCommand(f(), Command::FolderUp);
  } else {
    RunSearch(f(), "report-f");
  }
  QTRY_COMPARE(fs.held(), 1);
  QVERIFY(ExplorerReading(f()));
  QVERIFY(f().PanelFiles->isVisible());
  QVERIFY2(f().PanelFilesTop->caption().startsWith(
               how == QLatin1String("find") ? QStringLiteral("   Searching") : QStringLiteral("   Reading")),
           qPrintable(f().PanelFilesTop->caption()));
  // What was shown stays, and answers the keys.
  QCOMPARE(w().names(), before);
  if (!before.isEmpty()) {
    QVERIFY(RunExplorerCommand(f(), Command::SelectLastFile));
    QCOMPARE(w().selectedRow(), int(before.size()) - 1);
  }

  if (closing) {
    // Closed, the reading is dropped; opened again by another reading, Esc
    // goes back to what was shown before either: the explorer closed now.
    QVERIFY(RunExplorerCommand(f(), Command::CloseExplorer));
    QVERIFY(!ExplorerReading(f()));
    QVERIFY(!f().PanelFiles->isVisible());
    ListFolder(f(), t.path("slow"), std::string());
    QTRY_COMPARE(fs.held(), 2);
    QVERIFY(f().PanelFiles->isVisible());
  }
  CloseViewers(f());
  QVERIFY(!ExplorerReading(f()));
  QCOMPARE(f().PanelFiles->isVisible(), shownBefore && !closing);
  QCOMPARE(f().PanelFilesTop->caption(), captionBefore);
  fs.release();
  deliverDropped();
  QCOMPARE(w().names(), before);
  QCOMPARE(f().PanelFilesTop->caption(), captionBefore);
}

void TestExplorer::listingShowsWhenReadNewestOnly() {
  Tree& t = w().tree;
  t.folder("slow");
  t.file("slow/late.txt");
  t.folder("fast");
  t.file("fast/quick.txt");
  w().startWith({});
  FakeFileSystem fs;
  f().files = &fs;

  // Released, the listing shows as any other.
  fs.hold(t.path("slow"));
  ListFolder(f(), t.path("slow"), std::string());
  QTRY_COMPARE(fs.held(), 1);
  fs.release();
  QTRY_COMPARE(w().names(), L({"late.txt"}));
  QVERIFY(f().PanelFilesTop->caption().startsWith(QStringLiteral("   1 items   /   ")));
  QVERIFY(w().links().contains(QByteArray::fromStdString(t.path("slow") + "^.dir^")));

  // Another folder entered meanwhile: it shows, and the older one never does.
  fs.hold(t.path("slow"));
  ListFolder(f(), t.path("slow"), std::string());
  QTRY_COMPARE(fs.held(), 1);
  w().list(t.path("fast"));
  QCOMPARE(w().names(), L({"quick.txt"}));
  fs.release();
  deliverDropped();
  QCOMPARE(w().names(), L({"quick.txt"}));
  QCOMPARE(Q(w().state().ExplorerFolder), Q(t.path("fast")));
}

void TestExplorer::unreadableFolderSaysSo_data() {
  QTest::addColumn<bool>("bySeam");
  QTest::newRow("refused by the file system") << true;
  QTest::newRow("mode 000") << false;
}

void TestExplorer::unreadableFolderSaysSo() {
  QFETCH(bool, bySeam);
  if (!bySeam && ::geteuid() == 0) QSKIP("root reads a folder of mode 000");
  Tree& t = w().tree;
  const std::string locked = t.folder("locked");
  t.file("locked/inside");
  w().startWith({});
  FakeFileSystem fs;
  f().files = &fs;
  if (bySeam)
    fs.refuseFolder = locked;
  else
    QVERIFY(::chmod(locked.c_str(), 0) == 0);
  w().list(locked);
  ::chmod(locked.c_str(), 0755);
  QVERIFY(f().state.FileList.empty());
  QCOMPARE(f().PanelFilesDir->caption(), Q(locked));
  QVERIFY2(f().PanelFilesTop->caption().startsWith(QStringLiteral("   0 items   /   cannot be read: ")),
           qPrintable(f().PanelFilesTop->caption()));
  // A folder that is gone says so too.
  w().list(t.path("gone"));
  QVERIFY(f().PanelFilesTop->caption().contains(QStringLiteral("cannot be read")));
}

void TestExplorer::folderBookmarkedOnceByItsRealPath() {
  Tree& t = w().tree;
  t.folder("loop");
  t.link("loop/self", ".");
  t.folder("real");
  t.link("alias", t.path("real"));
  w().startWith({});
  const auto bookmarks = [&](const std::string& path) {
    const QByteArray start = QByteArray::fromStdString(path + "^.dir^");
    int count = 0;
    for (const QByteArray& line : w().links().split('\n')) count += line.startsWith(start) ? 1 : 0;
    return count;
  };
  const std::string loop = RealPathOf(t.path("loop"));
  w().list(t.path("loop"));
  for (int i = 0; i < 3; ++i) {
    QVERIFY(RunExplorerCommand(f(), Command::OpenExplorerEntry));  // into "self", again and again
    QVERIFY(w().settle());
  }
  QCOMPARE(Q(w().state().ExplorerFolder), Q(t.path("loop/self/self/self")));
  QCOMPARE(bookmarks(loop), 1);
  QVERIFY(!w().links().contains("/self^"));

  // Alt+D bookmarks the folder chosen by its real path too, once.
  w().fake.prompts.folderAnswers = {t.path("alias"), t.path("loop/self/self")};
  w().pressKey(Qt::Key_D, Qt::AltModifier);
  w().pressKey(Qt::Key_D, Qt::AltModifier);
  QCOMPARE(bookmarks(RealPathOf(t.path("real"))), 1);
  QVERIFY(!w().links().contains("/alias^"));
  QCOMPARE(bookmarks(loop), 1);
}

QTEST_MAIN(TestExplorer)
#include "tst_explorer.moc"
