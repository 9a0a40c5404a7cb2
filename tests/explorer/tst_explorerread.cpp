// What the explorer reads when it moves: by the kind of request and what
// its path turns out to be, the folder listed or what to do instead.

#include <QtTest>
#include <stop_token>

#include "../support/TreeFixture.h"
#include "explorer/ExplorerNav.h"
#include "explorer/ExplorerRead.h"

Q_DECLARE_METATYPE(ReadKind)
Q_DECLARE_METATYPE(ReadThen)

class TestExplorerRead : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void byKindAndPath_data();
  void byKindAndPath();
  void stopped();
  void folderOfTheSelection();
};

void TestExplorerRead::byKindAndPath_data() {
  QTest::addColumn<ReadKind>("kind");
  QTest::addColumn<QString>("path");  // in the tree: "dir" a folder, "dir/f.txt" a file, "gone"
  QTest::addColumn<ReadThen>("then");
  QTest::addColumn<QString>("folder");  // listed, in the tree
  QTest::addColumn<QString>("selected");

  const ReadThen show = ReadThen::Show;
  QTest::newRow("list a folder") << ReadKind::List << "dir" << show << "dir"
                                 << "f.txt";
  // Listed whatever it is: the listing says why nothing could be read.
  QTest::newRow("list what is gone") << ReadKind::List << "gone" << show << "gone" << QString();
  QTest::newRow("bookmark of a folder") << ReadKind::Bookmark << "dir" << show << "dir"
                                        << "f.txt";
  QTest::newRow("bookmark of a file: its folder") << ReadKind::Bookmark << "dir/f.txt" << show << "dir"
                                                  << "f.txt";
  QTest::newRow("bookmark gone: nothing")
      << ReadKind::Bookmark << "gone" << ReadThen::Nothing << QString() << QString();
  QTest::newRow("enter a folder") << ReadKind::Enter << "dir" << show << "dir" << QString();
  QTest::newRow("enter a file") << ReadKind::Enter << "dir/f.txt" << ReadThen::OpenDocument << QString()
                                << QString();
  QTest::newRow("enter what is gone")
      << ReadKind::Enter << "gone" << ReadThen::OpenSelectedFav << QString() << QString();
  QTest::newRow("double click on a file")
      << ReadKind::Open << "dir/f.txt" << ReadThen::OpenDocument << QString() << QString();
  QTest::newRow("double click on what is gone")
      << ReadKind::Open << "gone" << ReadThen::Nothing << QString() << QString();
  QTest::newRow("up to a folder") << ReadKind::Up << "dir" << show << "dir"
                                  << "f.txt";
  QTest::newRow("up to what is gone")
      << ReadKind::Up << "gone" << ReadThen::Nothing << QString() << QString();
}

void TestExplorerRead::byKindAndPath() {
  QFETCH(ReadKind, kind);
  QFETCH(QString, path);
  QFETCH(ReadThen, then);
  QFETCH(QString, folder);
  QFETCH(QString, selected);
  Tree tree;
  tree.folder("dir");
  tree.file("dir/a.txt");
  tree.file("dir/f.txt");
  // The entry to select, as the window asks: the file itself for a file
  // bookmark, else the previous selection.
  const std::string select = tree.path(
      kind == ReadKind::Bookmark && path.endsWith(QLatin1String(".txt")) ? path.toStdString() : "dir/f.txt");
  const ReadOutcome outcome = ReadForExplorer({kind, tree.path(path.toStdString()), select}, {});
  QCOMPARE(outcome.Then, then);
  if (then != ReadThen::Show) return;
  QCOMPARE(Q(outcome.Folder), Q(tree.path(folder.toStdString())));
  const FileLines& rows = outcome.Listing.Lines;
  const int row = outcome.Listing.SelectRow;
  QCOMPARE(Q(row < int(rows.size()) ? std::string(NamePart(SplitFileLine(rows[size_t(row)]).Path)) : ""),
           selected.isEmpty() && !rows.empty() ? QStringLiteral("a.txt") : selected);
}

void TestExplorerRead::stopped() {
  Tree tree;
  tree.folder("dir");
  std::stop_source stop;
  stop.request_stop();
  ListingContext context;
  context.stop = stop.get_token();
  for (ReadKind kind : {ReadKind::List, ReadKind::Bookmark, ReadKind::Enter, ReadKind::Up})
    QCOMPARE(ReadForExplorer({kind, tree.path("dir"), {}}, context).Then, ReadThen::Nothing);
}

void TestExplorerRead::folderOfTheSelection() {
  // Told by the row, never by the disk: these paths do not exist.
  const FileLines rows{"/x/sub?-1?1", "/x/f.txt?3?1"};
  QVERIFY(EntryIsFolder(rows, "/x/sub", "/x"));
  QVERIFY(!EntryIsFolder(rows, "/x/f.txt", "/x"));
  // No row: the selection of an empty listing is the folder shown.
  QVERIFY(EntryIsFolder({}, "/x/empty", "/x/empty"));
  QVERIFY(!EntryIsFolder(rows, "/x/other", "/x"));
}

QTEST_APPLESS_MAIN(TestExplorerRead)
#include "tst_explorerread.moc"
