// The file panel and the file operations on the window: rename, the two-click
// delete of files and folder trees, add to bookmarks, MD5, new text file and
// folder, moving a file (Alt+Z), and the folder count in the background.

#include <cerrno>

#include "app/JobRunner.h"
#include "app/ui/Layers.h"
#include "explorer/FileInfo.h"
#include "explorer/FileTime.h"
#include "explorer/SizeText.h"
#include "explorer/ui/EntryOps.h"
#include "explorer/ui/FileInfoPanel.h"
#include "platform/fake/FakeFileSystem.h"
#include "support/ExplorerWindow.h"
#include "view/ui/ListPainter.h"

// Drives the explorer's file panel in a real window over a temporary tree, then checks both the
// screen (captions, rows, notices) and the disk. A test first builds files in the tree, starts the
// window with startWith, and lists a folder, mostly through openPanel; after that it clicks
// buttons or runs commands. Tests that need a refused operation, a missing trash or a count of
// removals put a FakeFileSystem in the window's files pointer. A folder's panel is filled in two
// stages, the second when a background count ends, so tests that delete a folder wait for the
// Delete button or for the count before they click.
class TestExplorerOps : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup();

  void fileButtons_data();
  void fileButtons();
  void caretBeforeExtension_data();
  void caretBeforeExtension();
  void renameSucceeds();
  void renameFails_data();
  void renameFails();
  void deleteFileTakesTwoClicks();
  void deletedEntryGoesToTheTrash();
  void renameWhileTheWindowIsInactive();
  void deleteTreeStaysInside();
  void deleteFailureSays();
  void folderCountedInBackground();
  void deleteOnlyForFoldersUpToFiveBillionBytes_data();
  void deleteOnlyForFoldersUpToFiveBillionBytes();
  void countStopsWhenPanelCloses();
  void addToBookmarks();
  void md5Message();
  void newTextFile();
  void newFolder();
  void moveSelectedFile();

 private:
  // Lists the tree's root with `name` selected and opens its file panel.
  void openPanel(const std::string& name);
  ExplorerWindow& w() { return *w_; }
  TForm1& f() { return w_->f(); }
  Tree& t() { return w_->tree; }
  // Set just between init() and cleanup(). Qt Test calls the _data functions before init(), so
  // they must not use w(), f() or t().
  std::unique_ptr<ExplorerWindow> w_;
};

// Runs before each test and before each data row, so no row sees files left by another. The
// language file is written here because the tests start the window later, and the "Delete" caption
// they compare has its text in it.
void TestExplorerOps::init() {
  w_ = std::make_unique<ExplorerWindow>();
  QFile language(w_->dir.filePath(QStringLiteral("language.txt")));
  QVERIFY(language.open(QIODevice::WriteOnly));
  language.write("delete=Delete\nerror-renaming=Cannot rename\n");
}

// Qt Test calls this after a failed test too, so the window and its tree go even when a check
// returned early.
void TestExplorerOps::cleanup() { w_.reset(); }

// A failing check in here returns from this helper only; the calling test is marked failed but
// runs on. For a folder the panel is already visible on return while its size may still be being
// counted, so the buttons can be missing.
void TestExplorerOps::openPanel(const std::string& name) {
  w().list(t().root(), t().path(name));
  QCOMPARE(w().selectedName(), Q(name));
  QVERIFY(w().run(Command::ShowFileInfo));
  QVERIFY(f().PanelFilesBottom->isVisible());
}

// The picture's extension is in capitals, so recognising it must not depend on case. Only the
// picture has the resize button; the others keep the same order in both rows.
void TestExplorerOps::fileButtons_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QStringList>("buttons");  // left to right
  QTest::newRow("picture") << "photo.JPEG"
                           << L({"PanelImgResize", "PanelFilesToBookmarks", "PanelFilesDel", "PanelMD"});
  QTest::newRow("text") << "notes.txt" << L({"PanelFilesToBookmarks", "PanelFilesDel", "PanelMD"});
}

void TestExplorerOps::fileButtons() {
  QFETCH(QString, name);
  QFETCH(QStringList, buttons);
  t().file("notes.txt", "hello");
  t().file("photo.JPEG", "xyz", 1'600'000'000);
  w().startWith({});
  // The picture's panel first, so that the text file's must hide its button.
  openPanel("photo.JPEG");
  // In the picture row this opens the same panel a second time, which must leave its buttons as
  // they were.
  openPanel(name.toStdString());

  QList<Panel*> shown;
  for (Panel* p : {f().PanelImgResize, f().PanelFilesToBookmarks, f().PanelFilesDel, f().PanelMD})
    if (p->isVisible()) shown << p;
  // Sorted by position on screen, so the comparison is about the layout the user sees and not
  // about the order of the array above.
  std::sort(shown.begin(), shown.end(), [](Panel* a, Panel* b) { return a->x() < b->x(); });
  QStringList names;
  for (Panel* p : shown) names << p->objectName();
  QCOMPARE(names, buttons);
  // Packed against the right edge, clear of the list's scroll strip.
  QCOMPARE(shown.last()->geometry().right(), f().PanelFilesAction->width() - 1);
  QCOMPARE(f().PanelFilesBottom->width(), f().ImageFiles->width() - f().PanelTop->height());
  // QRect's bottom() is top + height - 1, so a panel flush with the lower edge of a parent 400
  // high ends at 399.
  QCOMPARE(f().PanelFilesBottom->geometry().bottom(), f().PanelFiles->height() - 1);
  QCOMPARE(f().PanelFilesDel->caption(), QStringLiteral("Delete"));

  // The expected line is built with GetFileInfo itself, so this pins the order of size, date and
  // age and the separators between them, not how each one is formatted.
  const TFileInfo info = GetFileInfo(t().path(name.toStdString()), NowMs());
  QCOMPARE(f().PanelFilesAction->caption(),
           Q("   " + info.SizeInfo + "  /  " + info.DateText + "  /  " + info.AgeText));
}

// The caret belongs before the last point: in "archive.tar.gz" that point has index 11. With no
// point, or just a leading one as in ".profile", the whole name counts and the caret goes to its
// end, 6 and 8. Folders follow the same rule, so "my.d" gives 2.
void TestExplorerOps::caretBeforeExtension_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("caret");
  QTest::newRow("two extensions") << "archive.tar.gz" << 11;
  QTest::newRow("no extension") << "README" << 6;
  QTest::newRow("hidden file") << ".profile" << 8;
  QTest::newRow("folder with a point") << "my.d" << 2;
}

void TestExplorerOps::caretBeforeExtension() {
  QFETCH(QString, name);
  QFETCH(int, caret);
  if (name == QLatin1String("my.d"))
    t().folder(name.toStdString());
  else
    t().file(name.toStdString());
  w().startWith({});
  openPanel(name.toStdString());
  // The name box must have the focus as soon as the panel opens, so that typing edits the name
  // without a click first.
  QVERIFY(f().MemoRenameFile->hasFocus());
  QCOMPARE(f().MemoRenameFile->toPlainText(), name);
  QCOMPARE(f().MemoRenameFile->textCursor().position(), caret);
}

void TestExplorerOps::renameSucceeds() {
  t().file("a.txt", "A");
  t().file("z.txt", "Z");
  w().startWith({});
  openPanel("a.txt");
  const QColor white = ToQColor(f().state.settings.ColorWhite);
  const QColor lavender = ToQColor(f().state.settings.ColorLavender);
  QCOMPARE(f().MemoRenameFile->palette().color(QPalette::Text), white);

  // Typing turns the name lavender; typed back to what it was, white again.
  QTest::keyClick(f().MemoRenameFile, Qt::Key_X);
  // The caret stood at 1 in "a.txt", before the point, so the typed x lands in the stem and not
  // after the extension.
  QCOMPARE(f().MemoRenameFile->toPlainText(), QStringLiteral("ax.txt"));
  QCOMPARE(f().MemoRenameFile->palette().color(QPalette::Text), lavender);
  QTest::keyClick(f().MemoRenameFile, Qt::Key_Backspace);
  QCOMPARE(f().MemoRenameFile->palette().color(QPalette::Text), white);

  f().MemoRenameFile->setPlainText(QStringLiteral("m.txt"));
  QVERIFY(w().run(Command::RenameSelected));
  // The old name gone and the old content under the new one together show a rename, not a copy or
  // a new empty file.
  QVERIFY(!Tree::exists(t().path("a.txt")));
  QCOMPARE(Tree::read(t().path("m.txt")), std::string("A"));
  QCOMPARE(w().names(), L({"m.txt", "z.txt"}));
  QCOMPARE(w().selectedName(), QStringLiteral("m.txt"));
  QVERIFY(!f().PanelFilesBottom->isVisible());
}

// A renameError of 0 sets no error in the fake, so those rows have to fail because of the name
// typed. In the EXDEV row the name "c.txt" is free, so there the failure comes from the file
// system alone.
void TestExplorerOps::renameFails_data() {
  QTest::addColumn<QString>("boxText");
  QTest::addColumn<int>("renameError");
  QTest::newRow("unchanged") << "a.txt" << 0;
  QTest::newRow("onto an existing file") << "b.txt" << 0;
  QTest::newRow("onto an existing folder") << "sub" << 0;
  QTest::newRow("empty") << QString() << 0;
  QTest::newRow("refused by the system") << "c.txt" << EXDEV;
  // The box takes a name, not a path: a notice says so.
  QTest::newRow("a path out of the folder") << "../moved-out.txt" << 0;
  QTest::newRow("dot dot") << ".." << 0;
}

void TestExplorerOps::renameFails() {
  QFETCH(QString, boxText);
  QFETCH(int, renameError);
  t().file("a.txt", "A");
  t().file("b.txt", "B");
  t().folder("sub");
  FakeFileSystem fs;
  fs.renameError = renameError;
  w().startWith({});
  f().files = &fs;
  openPanel("a.txt");
  // Draws the list once with no rename tried, so that the notice checked further down can only
  // come from the rename.
  w().redrawFiles();
  QVERIFY(!w().filesNoticeShown());

  f().MemoRenameFile->setPlainText(boxText);
  QVERIFY(w().run(Command::RenameSelected));
  QVERIFY(w().filesNoticeShown());
  QCOMPARE(Tree::read(t().path("a.txt")), std::string("A"));
  // A plain POSIX rename silently replaces an existing file, so the content of the target is
  // checked and not just that it exists.
  QCOMPARE(Tree::read(t().path("b.txt")), std::string("B"));
  QVERIFY(!Tree::exists(t().path("c.txt")));
  QVERIFY(!Tree::exists(t().root() + "/../moved-out.txt"));
  // After a failure the panel stays open, while a successful rename closes it.
  QVERIFY(f().PanelFilesBottom->isVisible());
}

void TestExplorerOps::deleteFileTakesTwoClicks() {
  for (const char* name : {"a", "b", "c"}) t().file(name);
  w().startWith({});
  openPanel("a");

  // The first click only arms the button: its caption turns into the question and nothing on disk
  // changes yet.
  w().click(f().PanelFilesDel);
  QCOMPARE(f().PanelFilesDel->caption(), QStringLiteral("You sure?"));
  QVERIFY(Tree::exists(t().path("a")));

  w().click(f().PanelFilesDel);
  QVERIFY(!Tree::exists(t().path("a")));
  QVERIFY(w().filesNoticeShown());
  QCOMPARE(f().PanelFilesDel->caption(), QStringLiteral("Delete"));
  // The first row went: the former last entry is selected.
  QCOMPARE(w().names(), L({"b", "c"}));
  QCOMPARE(w().selectedName(), QStringLiteral("c"));
  QVERIFY(!f().PanelFilesBottom->isVisible());

  // Armed, then the panel reopened: disarmed again. F8 presses the button.
  openPanel("c");
  QVERIFY(w().run(Command::DeleteFile));
  QCOMPARE(f().PanelFilesDel->caption(), QStringLiteral("You sure?"));
  openPanel("c");
  QCOMPARE(f().PanelFilesDel->caption(), QStringLiteral("Delete"));
  QVERIFY(w().run(Command::DeleteFile));
  QVERIFY(w().run(Command::DeleteFile));
  QVERIFY(!Tree::exists(t().path("c")));
  // "c" was the last of two rows, so the selection moves to the row above it, unlike the deletion
  // of the first row earlier.
  QCOMPARE(w().selectedName(), QStringLiteral("b"));
}

void TestExplorerOps::deletedEntryGoesToTheTrash() {
  // The desktop's trash of this test: where every file manager finds it.
  const QString data = w_->dir.filePath(QStringLiteral("data-home"));
  const QByteArray before = qgetenv("XDG_DATA_HOME");
  // The desktop trash lies in "Trash" under this folder, so pointing the variable into the test's
  // own directory keeps the user's real trash out of it.
  qputenv("XDG_DATA_HOME", data.toUtf8());
  t().folder("album");
  t().file("album/photo.jpg", "JPEG");
  t().file("b");
  FakeFileSystem fs;
  w().startWith({});
  f().files = &fs;
  openPanel("album");
  // A folder's Delete button appears only once its size has been counted, so clicking straight
  // after openPanel would hit a hidden button.
  QTRY_VERIFY(f().PanelFilesDel->isVisible());
  w().click(f().PanelFilesDel);
  w().click(f().PanelFilesDel);
  // Put back before the checks below, since a failing check returns from the test. A variable that
  // was unset comes back empty, which the XDG rules treat the same way.
  qputenv("XDG_DATA_HOME", before);
  QVERIFY(!Tree::exists(t().path("album")));
  // One call moves the whole folder, not one per entry, and no removals means nothing was deleted
  // for good along the way.
  QCOMPARE(fs.trashed, 1);
  QCOMPARE(fs.removals, 0);
  QVERIFY(w().filesNoticeShown());
  // Trashed whole, beside the note a file manager restores it by (the
  // test's folders lie on the drive of its data folder).
  const QString trash = data + QStringLiteral("/Trash");
  QCOMPARE(Tree::read((trash + QStringLiteral("/files/album/photo.jpg")).toStdString()), std::string("JPEG"));
  QVERIFY(QFile::exists(trash + QStringLiteral("/info/album.trashinfo")));
}

void TestExplorerOps::renameWhileTheWindowIsInactive() {
  t().file("a.txt", "A");
  w().startWith({});
  openPanel("a.txt");
  // Another window takes the activation; the keys still reach ours, as
  // they do without a window manager.
  QWidget other;
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  // focusWidget() names the child that would get the focus once the window is active again.
  // hasFocus() would be false here, because the window is inactive.
  QCOMPARE(f().focusWidget(), static_cast<QWidget*>(f().MemoRenameFile));
  f().MemoRenameFile->setPlainText(QStringLiteral("b.txt"));
  // Sends the key straight to the name box whichever window is active; Return there has to start
  // the rename.
  QTest::keyClick(f().MemoRenameFile, Qt::Key_Return);
  QVERIFY(w().settle());
  QCOMPARE(Tree::read(t().path("b.txt")), std::string("A"));
}

void TestExplorerOps::deleteTreeStaysInside() {
  t().folder("outside");
  t().file("outside/keep.txt", "keep");
  t().file("keep-too.txt", "keep");
  t().folder("victim");
  t().folder("victim/sub");
  t().file("victim/sub/x", "x");
  t().file("victim/y", "y");
  // One link leads to a folder and one, a level deeper, to a file, both outside the victim.
  // Deleting must remove the links themselves; a walk that followed them would take
  // "outside/keep.txt" with it.
  t().link("victim/to-folder", t().path("outside"));
  t().link("victim/sub/to-file", t().path("keep-too.txt"));
  t().file("z");
  // A file system without a trash: the tree is deleted for good.
  FakeFileSystem fs;
  fs.noTrash = true;
  w().startWith({});
  f().files = &fs;
  openPanel("victim");
  QTRY_VERIFY(f().PanelFilesDel->isVisible());

  w().click(f().PanelFilesDel);
  w().click(f().PanelFilesDel);
  QVERIFY(!Tree::exists(t().path("victim")));
  QVERIFY(w().filesNoticeShown());
  QCOMPARE(Tree::read(t().path("outside/keep.txt")), std::string("keep"));
  QCOMPARE(Tree::read(t().path("keep-too.txt")), std::string("keep"));
  // The listing follows: the row above the deleted folder is selected.
  QCOMPARE(w().names(), L({"outside", "keep-too.txt", "z"}));
  // The rows were outside, victim, keep-too.txt, z. Deleting row 1 selects row 0.
  QCOMPARE(w().selectedName(), QStringLiteral("outside"));
}

void TestExplorerOps::deleteFailureSays() {
  t().folder("victim");
  t().file("victim/stuck");
  t().file("file");
  FakeFileSystem fs;
  fs.noTrash = true;
  // Without a trash the tree has to be removed entry by entry, so a single file that cannot go is
  // enough to make the whole folder fail.
  fs.refuseRemoving = "stuck";
  fs.removeError = EACCES;
  w().startWith({});
  f().files = &fs;

  openPanel("victim");
  QTRY_VERIFY(f().PanelFilesDel->isVisible());
  w().click(f().PanelFilesDel);
  w().click(f().PanelFilesDel);
  QCOMPARE(w().fake.prompts.messages, std::vector<std::string>{"Error deleting directory"});
  QVERIFY(Tree::exists(t().path("victim/stuck")));
  // A failure disarms the button as well, so another try takes two clicks again.
  QCOMPARE(f().PanelFilesDel->caption(), QStringLiteral("Delete"));

  fs.refuseRemoving = "file";
  openPanel("file");
  // No wait is needed here: a file's panel has its buttons at once, as nothing has to be counted.
  w().click(f().PanelFilesDel);
  w().click(f().PanelFilesDel);
  // The folder's message is still in the list, so only the newest one is compared. Files and
  // folders have different texts.
  QCOMPARE(w().fake.prompts.messages.back(), std::string("Error deleting file"));
  QVERIFY(Tree::exists(t().path("file")));
}

void TestExplorerOps::folderCountedInBackground() {
  t().folder("tree");
  t().folder("tree/sub");
  t().file("tree/a", std::string(1000, 'a'));
  t().file("tree/sub/b", std::string(1500, 'b'));
  t().file("tree/sub/c");
  t().file("tree/sub/d");
  t().file("z");
  w().startWith({});
  openPanel("tree");

  // Until the count arrives from its thread: the counting line, no buttons.
  QCOMPARE(f().PanelFilesAction->caption(), QStringLiteral("   counting ..."));
  for (Panel* p : {f().PanelImgResize, f().PanelFilesToBookmarks, f().PanelFilesDel, f().PanelMD})
    QVERIFY(!p->isVisible());
  QVERIFY(f().FolderScan->running());
  // F8 cannot delete a folder whose size is not known yet.
  QVERIFY(w().run(Command::DeleteFile));
  // Two presses would delete if the button were in use, so the tree still being there shows that
  // neither press counted.
  QVERIFY(w().run(Command::DeleteFile));
  QVERIFY(Tree::exists(t().path("tree")));

  QTRY_VERIFY(f().PanelFilesDel->isVisible());
  // 1000 + 1500 bytes from "a" and "b" give 2500, and "c" and "d" add nothing. The one folder is
  // "sub": the counted folder itself is left out.
  QCOMPARE(f().PanelFilesAction->caption(),
           Q("   " + SizeText(2500) + "   /   2 500 bytes   /   Dirs: 1   /   Files: 4"));
  // An MD5 is offered for files only, so this button stays hidden even after the count.
  QVERIFY(!f().PanelMD->isVisible());
  QVERIFY(!f().FolderScan->running());
}

// The limit is inclusive: exactly 5 000 000 000 bytes can still be deleted, one byte more cannot.
void TestExplorerOps::deleteOnlyForFoldersUpToFiveBillionBytes_data() {
  QTest::addColumn<qint64>("bytes");
  QTest::addColumn<bool>("deletable");
  QTest::newRow("exactly five billion") << qint64(5'000'000'000) << true;
  QTest::newRow("one byte more") << qint64(5'000'000'001) << false;
}

void TestExplorerOps::deleteOnlyForFoldersUpToFiveBillionBytes() {
  QFETCH(qint64, bytes);
  QFETCH(bool, deletable);
  t().folder("big");
  t().sparse("big/part1", 2'000'000'000);
  // Sparse files have the length without filling the disk. The second holds the rest, 3 000 000
  // 000 or 3 000 000 001 bytes, so neither file alone passes the limit and only the sum decides.
  t().sparse("big/part2", bytes - 2'000'000'000);
  w().startWith({});
  openPanel("big");
  // Waits for the count and not for the Delete button, because in the second row that button never
  // appears.
  QTRY_VERIFY(!f().FolderScan->running());
  QVERIFY(f().PanelFilesAction->caption().contains(QStringLiteral("Files: 2")));
  QCOMPARE(f().PanelFilesDel->isVisible(), deletable);
  w().click(f().PanelFilesDel);
  w().click(f().PanelFilesDel);
  // The row that allows deleting expects the file gone; the other expects it to remain although
  // the hidden button was clicked twice.
  QVERIFY(Tree::exists(t().path("big/part1")) != deletable);
}

void TestExplorerOps::countStopsWhenPanelCloses() {
  t().folder("tree");
  t().file("tree/a", "abc");
  t().file("other");
  w().startWith({});

  // Another row selected: the count is dropped, its result never shown.
  openPanel("tree");
  QVERIFY(w().run(Command::SelectNextFile));
  QVERIFY(!f().FolderScan->running());
  // That something does not happen can only be checked by waiting: this gives a dropped result
  // time to turn up and reopen or fill the panel.
  QTest::qWait(50);
  QVERIFY(!f().PanelFilesBottom->isVisible());

  // Escape closes the panel: the same.
  openPanel("tree");
  QVERIFY(f().FolderScan->running());
  CloseViewers(f());
  QVERIFY(!f().FolderScan->running());
  QTest::qWait(50);
  // The caption still reads as it did when the panel closed, so the late result was not written
  // into it.
  QCOMPARE(f().PanelFilesAction->caption(), QStringLiteral("   counting ..."));

  // Opened on a file meanwhile: the file's line stays.
  openPanel("tree");
  openPanel("other");
  QTest::qWait(50);
  QVERIFY(f().PanelFilesAction->caption().contains(QStringLiteral("days")));
  // Folders have no MD5 button, so seeing it shows that the folder's late result did not change
  // the buttons of the file's panel either.
  QVERIFY(f().PanelMD->isVisible());
}

void TestExplorerOps::addToBookmarks() {
  const std::string file = t().file("keep.pdf");
  w().startWith({});
  openPanel("keep.pdf");
  w().click(f().PanelFilesToBookmarks);
  // A bookmarked file gets the same ".dir" record as a bookmarked folder, with its own path in
  // front.
  QVERIFY(w().links().contains(QByteArray::fromStdString(file + "^.dir^0^")));
  QVERIFY(!f().PanelFilesBottom->isVisible());
}

void TestExplorerOps::md5Message() {
  const std::string file = t().file("abc.txt", "abc");
  t().folder("sub");
  w().startWith({});
  openPanel("abc.txt");
  w().click(f().PanelMD);
  // Hashed in the background: the button says so until the message comes.
  QVERIFY(w().fake.prompts.messages.empty());
  QCOMPARE(f().PanelMD->caption(), QStringLiteral("MD5 …"));
  // The digest is the published MD5 test value for the three bytes "abc". QTRY_COMPARE keeps the
  // event loop running, so the result of the background job can be delivered.
  QTRY_COMPARE(w().fake.prompts.messages,
               std::vector<std::string>{file + "\n\nMD5: 900150983cd24fb0d6963f7d28e17f72"});
  QCOMPARE(f().PanelMD->caption(), QStringLiteral("MD5"));

  // A folder has no digest.
  openPanel("sub");
  // The handler is called directly, because the button is hidden for a folder and a click would
  // not test the handler's own check.
  PanelMDMouseDown(f());
  QTest::qWait(20);
  QCOMPARE(w().fake.prompts.messages.size(), size_t(1));
}

void TestExplorerOps::newTextFile() {
  t().file("a");
  t().file("taken.txt", "mine");
  w().startWith({});
  w().list(t().root());
  FakePrompts& prompts = w().fake.prompts;

  // One answer for each of the three clicks below, in this order; nullopt stands for a cancelled
  // prompt.
  prompts.textAnswers = {std::string("notes.txt"), std::string("taken"), std::nullopt};
  w().click(f().PanelNewFile);
  QCOMPARE(prompts.textCalls.size(), size_t(1));
  QCOMPARE(Q(prompts.textCalls[0].prompt), QStringLiteral("New file:"));
  // The offered name is made of changing digits, so its shape is compared and not its value.
  QVERIFY(ExplorerWindow::matches(Q(prompts.textCalls[0].value),
                                  "^text-\\d{4}\\.\\d\\d\\.\\d\\d - \\d\\d-\\d\\d-\\d\\d$"));
  // ".txt" is always added.
  QCOMPARE(Tree::read(t().path("notes.txt.txt")), std::string("123456789\n"));
  QCOMPARE(w().selectedName(), QStringLiteral("notes.txt.txt"));

  // A name in use: a notice, and the file stays as it was.
  w().click(f().PanelNewFile);
  // The answer "taken" becomes "taken.txt", which exists, so the clash is found only with the
  // extension added.
  QVERIFY(w().filesNoticeShown());
  QCOMPARE(Tree::read(t().path("taken.txt")), std::string("mine"));

  // Cancelled: nothing.
  const QStringList before = w().names();
  w().click(f().PanelNewFile);
  QCOMPARE(w().names(), before);
}

void TestExplorerOps::newFolder() {
  t().file("a");
  w().startWith({});
  w().list(t().root());
  FakePrompts& prompts = w().fake.prompts;
  prompts.textAnswers = {std::string("Folder1"), std::string("Folder1")};

  w().click(f().PanelNewFolder);
  QCOMPARE(Q(prompts.textCalls[0].value), QStringLiteral("Folder1"));
  QCOMPARE(Q(prompts.textCalls[0].prompt), QStringLiteral("New folder:"));
  // PathSize gives -1 for a folder, so this checks that a folder was made and not an empty file.
  QCOMPARE(PathSize(t().path("Folder1")), std::int64_t{-1});
  QCOMPARE(w().selectedName(), QStringLiteral("Folder1"));
  // Redrawn to show that success leaves no notice; the one expected below then belongs to the
  // second click, which asks for the same name again.
  w().redrawFiles();
  QVERIFY(!w().filesNoticeShown());

  w().click(f().PanelNewFolder);
  QVERIFY(w().filesNoticeShown());
}

void TestExplorerOps::moveSelectedFile() {
  t().folder("up");
  t().folder("up/docs");
  t().file("up/docs/a.txt", "new");
  t().file("up/docs/b.txt", "b");
  t().file("up/a.txt", "old");
  w().startWith({});
  w().list(t().path("up/docs"), t().path("up/docs/a.txt"));
  FakePrompts& prompts = w().fake.prompts;

  // The parent of the file's folder is offered; a file of that name is there.
  prompts.textAnswers = {t().path("up")};
  QVERIFY(w().run(Command::MoveSelectedFile));
  QCOMPARE(Q(prompts.textCalls.back().title), QStringLiteral("a.txt"));
  QCOMPARE(Q(prompts.textCalls.back().value), Q(t().path("up")));
  QVERIFY(w().filesNoticeShown());
  // Both files keep their content: a move onto a name in use must neither replace the target nor
  // remove the source.
  QCOMPARE(Tree::read(t().path("up/a.txt")), std::string("old"));
  QCOMPARE(Tree::read(t().path("up/docs/a.txt")), std::string("new"));

  // Into a folder where the name is free: moved, the folder listed again.
  t().folder("elsewhere");
  prompts.textAnswers = {t().path("elsewhere")};
  // The refused move left "a.txt" selected, so the command works on the same file again without a
  // new listing.
  QVERIFY(w().run(Command::MoveSelectedFile));
  QCOMPARE(Tree::read(t().path("elsewhere/a.txt")), std::string("new"));
  QCOMPARE(w().names(), L({"b.txt"}));
  QVERIFY(w().filesNoticeShown());

  // Refused by the system: a message, nothing moved.
  FakeFileSystem fs;
  // EXDEV is the error for a rename across file systems. The file now selected is "b.txt", the
  // only one left in the list, and it must stay where it is.
  fs.renameError = EXDEV;
  f().files = &fs;
  prompts.textAnswers = {t().path("elsewhere")};
  QVERIFY(w().run(Command::MoveSelectedFile));
  QCOMPARE(w().fake.prompts.messages, std::vector<std::string>{"Error moving file."});
  QVERIFY(Tree::exists(t().path("up/docs/b.txt")));

  // A folder entry is not offered for moving.
  w().list(t().path("up"), t().path("up/docs"));
  const size_t asked = prompts.textCalls.size();
  // The command is still accepted, hence the true result, but it ends before the prompt, so the
  // number of prompts does not change.
  QVERIFY(w().run(Command::MoveSelectedFile));
  QCOMPARE(prompts.textCalls.size(), asked);
}

QTEST_MAIN(TestExplorerOps)
#include "tst_explorerops.moc"
