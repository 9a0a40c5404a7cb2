/*
 * Checks the decisions behind the file panel without a window: which buttons and captions an entry
 * gets, where the caret and the scroll position go, which entry is selected and what a row says.
 * The functions take plain values or lines of the form path?size?time, where the size -1 means a
 * folder, and return plain values. Apart from upListing, which builds a tree on disk, the tests
 * work on made-up paths. They share no state and can run in any order.
 */
#include <QtTest>

#include "../support/TreeFixture.h"
#include "explorer/ExplorerNav.h"
#include "explorer/FilePanel.h"
#include "explorer/SizeText.h"

class TestFilePanel : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void fileButtons_data();
  void fileButtons();
  void folderDeleteLimit_data();
  void folderDeleteLimit();
  void captions();
  void caret_data();
  void caret();
  void selection();
  void emptySelection();
  void scrollTop_data();
  void scrollTop();
  void upListing();
  void rowText();
};

void TestFilePanel::fileButtons_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("buttons");
  QTest::newRow("photo") << QStringLiteral("/p/a.jpg") << QStringLiteral("resize bookmarks delete md5");
  QTest::newRow("JPEG, any case") << QStringLiteral("/p/a.Jpeg")
                                  << QStringLiteral("resize bookmarks delete md5");
  QTest::newRow("text") << QStringLiteral("/p/a.txt") << QStringLiteral("bookmarks delete md5");
  // The point belongs to the folder "p.jpg", not to the name. An extension searched for in the
  // whole path would offer resizing here.
  QTest::newRow("no extension") << QStringLiteral("/p.jpg/README") << QStringLiteral("bookmarks delete md5");
}

void TestFilePanel::fileButtons() {
  QFETCH(QString, path);
  QFETCH(QString, buttons);
  QStringList names;
  for (PanelButton button : FileButtons(path.toStdString())) {
    // There is no default, so a button added to PanelButton would leave no name in the list until
    // it gets a case here. The names are joined in the order returned, which makes that order part
    // of the check.
    switch (button) {
      case PanelButton::ImgResize:
        names << QStringLiteral("resize");
        break;
      case PanelButton::ToBookmarks:
        names << QStringLiteral("bookmarks");
        break;
      case PanelButton::Del:
        names << QStringLiteral("delete");
        break;
      case PanelButton::MD:
        names << QStringLiteral("md5");
        break;
    }
  }
  QCOMPARE(names.join(QLatin1Char(' ')), buttons);
}

void TestFilePanel::folderDeleteLimit_data() {
  QTest::addColumn<qint64>("bytes");
  QTest::addColumn<bool>("cancelled");
  QTest::addColumn<bool>("deletable");
  QTest::newRow("empty") << qint64(0) << false << true;
  // The limit is inclusive. It does not fit into 32 bits, hence the qint64 column.
  QTest::newRow("exactly five billion") << qint64(5000000000) << false << true;
  QTest::newRow("one byte more") << qint64(5000000001) << false << false;
  // A count that was stopped gives only a lower bound, so even 10 bytes say nothing about the real
  // size and the button is withheld.
  QTest::newRow("count stopped early") << qint64(10) << true << false;
}

void TestFilePanel::folderDeleteLimit() {
  QFETCH(qint64, bytes);
  QFETCH(bool, cancelled);
  QFETCH(bool, deletable);
  FolderTotals totals;
  totals.Bytes = bytes;
  totals.Cancelled = cancelled;
  const auto buttons = FolderButtons(totals);
  QCOMPARE(buttons.size(), size_t(deletable ? 1 : 0));
  if (deletable) QCOMPARE(int(buttons[0]), int(PanelButton::Del));
}

void TestFilePanel::captions() {
  FolderTotals totals;
  totals.Bytes = 2500;
  totals.Files = 4;
  totals.Folders = 1;
  // SizeText is called for the expected text too, so this checks how the caption is put together,
  // not how sizes are rounded. The exact count has its thousands set apart by spaces.
  QCOMPARE(Q(FolderActionCaption(totals)),
           Q("   " + SizeText(2500) + "   /   2 500 bytes   /   Dirs: 1   /   Files: 4"));
  TFileInfo info;
  info.SizeInfo = "1.50 MB  /  1 500 000 bytes";
  info.DateText = "2023.03.02";
  info.AgeText = "3 days";
  QCOMPARE(Q(FileActionCaption(info)),
           QStringLiteral("   1.50 MB  /  1 500 000 bytes  /  2023.03.02  /  3 days"));
}

void TestFilePanel::caret_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("position");
  // The last point counts: "archive" takes 0 to 6, its point 7, "tar" 8 to 10, and the caret goes
  // before the point at 11.
  QTest::newRow("before the last extension") << QStringLiteral("archive.tar.gz") << 11;
  QTest::newRow("no point: at the end") << QStringLiteral("README") << 6;
  QTest::newRow("hidden file: at the end") << QStringLiteral(".profile") << 8;
  // Positions are counted in UTF-16 units, as in a QString: "ü" is one unit though two bytes in
  // UTF-8, so the result is 4 and not 5.
  QTest::newRow("non-ASCII counted as the box counts") << QStringLiteral("\u00fcber.txt") << 4;
  // "ß" becomes "SS" in upper case. A position worked out from the length of an upper-cased
  // extension would be off by one.
  QTest::newRow("upper-casing that grows") << QStringLiteral("x.stra\u00dfe") << 1;
  // The emoji is a surrogate pair and counts as two units, so the caret stands at 2.
  QTest::newRow("outside the basic plane") << QStringLiteral("\U0001F600.png") << 2;
}

void TestFilePanel::caret() {
  QFETCH(QString, name);
  QTEST(RenameCaretPosition(name.toStdString()), "position");
}

void TestFilePanel::selection() {
  // The second path holds a "?" of its own; the size and the time are the last two fields, so the
  // path is "/home/u/a?.txt".
  const FileLines list{"/home/u/Music?-1?1", "/home/u/a?.txt?3?1", "/home/u/b?5?1"};
  const ExplorerSelection first = SelectionForRow(list, 1, "");
  QCOMPARE(first.Row, 1);
  QCOMPARE(Q(first.ExplorerPath), QStringLiteral("/home/u/a?.txt"));
  QCOMPARE(Q(first.ExplorerFolder), QStringLiteral("/home/u"));
  QCOMPARE(Q(first.SelectedDir), QStringLiteral("/home/u/"));
  QCOMPARE(Q(first.RenameText), QStringLiteral("a?.txt"));
  // Past either end wraps.
  QCOMPARE(SelectionForRow(list, -1, "").Row, 2);
  QCOMPARE(SelectionForRow(list, 3, "").Row, 0);
  // An entry of the root: the root is shown as "".
  const ExplorerSelection root = SelectionForRow({"/bin?-1?1"}, 0, "");
  QCOMPARE(Q(root.ExplorerFolder), QString());
  QCOMPARE(Q(root.SelectedDir), QStringLiteral("/"));
}

void TestFilePanel::emptySelection() {
  // Without rows the row is -1 and the folder shown stands in as the selection: path and folder
  // are equal, and SelectedDir is its parent. UpListing is given this same pair for an empty
  // folder.
  const ExplorerSelection empty = SelectionForRow({}, 0, "/home/u/empty");
  QCOMPARE(empty.Row, -1);
  QCOMPARE(Q(empty.ExplorerPath), QStringLiteral("/home/u/empty"));
  QCOMPARE(Q(empty.ExplorerFolder), QStringLiteral("/home/u/empty"));
  QCOMPARE(Q(empty.SelectedDir), QStringLiteral("/home/u/"));
  QCOMPARE(Q(empty.RenameText), QStringLiteral("empty"));
}

void TestFilePanel::scrollTop_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("fileTop");
  QTest::addColumn<int>("newTop");
  QTest::newRow("row 5 stays") << 5 << 0 << 0;
  QTest::newRow("row 27 is the last kept") << 27 << 0 << 0;
  QTest::newRow("row 28 scrolls") << 28 << 0 << 20;
  QTest::newRow("row 40 lands eight below the top") << 40 << 0 << 32;
  // Scrolling puts the row eight below the top, 28 - 8 = 20 and 40 - 8 = 32 above. Here that gives
  // 3 - 8 = -5: the result is not held at zero, so a caller has to expect negative values.
  QTest::newRow("back above the top") << 3 << 32 << -5;
}

void TestFilePanel::scrollTop() {
  QFETCH(int, row);
  QFETCH(int, fileTop);
  // With 30 rows in view and the top at 0, rows up to 27 leave the position alone and 28 is the
  // first to move it, before it reaches the lower edge.
  QTEST(FileScrollTop(row, fileTop, 30), "newTop");
}

void TestFilePanel::upListing() {
  Tree tree;
  tree.folder("a");
  tree.folder("a/empty");
  tree.file("a/f");
  // From an entry: its folder's parent, with that folder selected.
  const ListRequest fromEntry = UpListing(tree.path("a/f"), tree.path("a"));
  QCOMPARE(Q(fromEntry.Folder), Q(tree.root()));
  QCOMPARE(Q(fromEntry.Select), Q(tree.path("a")));
  // From an empty folder (the selection is the folder itself).
  const ListRequest fromEmpty = UpListing(tree.path("a/empty"), tree.path("a/empty"));
  QCOMPARE(Q(fromEmpty.Folder), Q(tree.path("a")));
  QCOMPARE(Q(fromEmpty.Select), Q(tree.path("a/empty")));
  // At the root the root is listed again.
  QCOMPARE(Q(UpListing("/bin", "").Folder), QStringLiteral("/"));
}

void TestFilePanel::rowText() {
  // The clock is in milliseconds while the lines hold seconds. The 64-bit factor matters, as the
  // product does not fit into an int; three days are added to give the age "3 days".
  const std::int64_t now = (1677747907 + 3 * 86400) * std::int64_t{1000};
  const FileLines list{"/d/song.mp3?1500?1677747907", "/d/Music?-1?1677747907"};
  const FileFields file = SplitFileLine(list[0]);
  const FileFields folder = SplitFileLine(list[1]);
  QCOMPARE(Q(FileRowText(file, now)), Q("song.mp3   |   " + SizeText(1500) + "   |   3 days"));
  // A folder has the size -1, and its row leaves the size out rather than showing it.
  QCOMPARE(Q(FileRowText(folder, now)), QStringLiteral("Music   |   3 days"));
  QCOMPARE(int(FileRowKind(file)), int(FileKind::Audio));
  QCOMPARE(int(FileRowKind(folder)), int(FileKind::Folder));
}

QTEST_APPLESS_MAIN(TestFilePanel)
#include "tst_filepanel.moc"
