// The folder box of Alt+D and the file box of Alt+F: their listing off the
// window's thread, so that a folder that does not answer leaves the box
// answering, and their keys.

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "../support/TreeFixture.h"
#include "app/JobRunner.h"
#include "platform/fake/FakeFileSystem.h"
#include "widgets/FolderChooser.h"

namespace {

QListWidget* ListOf(FolderChooser& box) { return box.findChild<QListWidget*>(QStringLiteral("FolderChooserList")); }
QLineEdit* PathOf(FolderChooser& box) { return box.findChild<QLineEdit*>(QStringLiteral("FolderChooserPath")); }

QStringList Rows(FolderChooser& box) {
  const QListWidget* list = ListOf(box);
  QStringList rows;
  for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
  return rows;
}

}  // namespace

class TestFolderChooser : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void aFolderThatDoesNotAnswerLeavesTheBoxAnswering();
  void goingElsewhereDropsTheReading();
  void keysGoInAndUpAndChoose();
  void chooseTakesThePathTyped();
  void aFileIsChosenInTheFileBox();
};

// Until the folder answers, the list says it is reading it; the box takes
// keys all the while, and Esc closes it with nothing chosen.
void TestFolderChooser::aFolderThatDoesNotAnswerLeavesTheBoxAnswering() {
  Tree tree;
  tree.folder("hung");
  tree.folder("hung/inside");
  FakeFileSystem files;
  files.hold(tree.path("hung"));
  JobRunner reader;
  {
    FolderChooser box(files, reader, tree.path("hung"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTRY_COMPARE(files.held(), 1);
    QCOMPARE(Rows(box), QStringList{QStringLiteral("Reading hung …")});
    QTest::keyClick(PathOf(box), Qt::Key_End);
    QTest::keyClicks(PathOf(box), QStringLiteral("/x"));
    QCOMPARE(PathOf(box)->text(), Q(tree.path("hung")) + QStringLiteral("/x"));
    QTest::keyClick(ListOf(box), Qt::Key_Escape);
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QDialog::Rejected));
  }
  files.release();
  QTRY_VERIFY(reader.idle());
}

// Another folder asked for while one is read: the late listing never shows.
void TestFolderChooser::goingElsewhereDropsTheReading() {
  Tree tree;
  tree.folder("hung");
  tree.folder("hung/late");
  tree.folder("fine");
  tree.folder("fine/b");
  tree.folder("fine/a");
  FakeFileSystem files;
  files.hold(tree.path("hung"));
  JobRunner reader;
  FolderChooser box(files, reader, tree.path("hung"));
  QTRY_COMPARE(files.held(), 1);
  box.goTo(tree.path("fine"));
  QTRY_COMPARE(Rows(box), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  files.release();
  QTRY_VERIFY(reader.idle());
  QCoreApplication::processEvents();
  QCOMPARE(Rows(box), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  QCOMPARE(box.folder(), tree.path("fine"));
}

// Enter goes into the folder selected, Backspace up (the folder come from
// selected), Ctrl+Enter chooses the folder shown; Backspace in the path line
// edits it.
void TestFolderChooser::keysGoInAndUpAndChoose() {
  Tree tree;
  tree.folder("top");
  tree.folder("top/Beta");
  tree.folder("top/Beta/deep");
  tree.folder("top/alpha");
  tree.file("top/file");
  FakeFileSystem files;
  JobRunner reader;
  FolderChooser box(files, reader, tree.path("top") + "/");
  box.show();
  QCOMPARE(box.folder(), tree.path("top"));
  QTRY_COMPARE(Rows(box), (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta")}));
  QListWidget* list = ListOf(box);
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  QCOMPARE(box.folder(), tree.path("top/Beta"));
  QCOMPARE(PathOf(box)->text(), Q(tree.path("top/Beta")));
  QTRY_COMPARE(Rows(box), QStringList{QStringLiteral("deep")});
  QTest::keyClick(list, Qt::Key_Backspace);
  QCOMPARE(box.folder(), tree.path("top"));
  QTRY_COMPARE(Rows(box), (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta")}));
  QCOMPARE(list->currentRow(), 1);

  QTest::keyClick(PathOf(box), Qt::Key_Backspace);
  QCOMPARE(box.folder(), tree.path("top"));
  QCOMPARE(PathOf(box)->text(), Q(tree.path("top")).chopped(1));
  PathOf(box)->setText(Q(tree.path("top")));
  QTest::keyClick(list, Qt::Key_Return, Qt::ControlModifier);
  QCOMPARE(box.result(), int(QDialog::Accepted));
  QCOMPARE(box.chosen(), tree.path("top"));
}

// A path typed over the line is what "Choose" gives, also before it is
// listed; one typed without its start is taken from the folder shown.
void TestFolderChooser::chooseTakesThePathTyped() {
  Tree tree;
  tree.folder("top");
  tree.folder("top/sub");
  FakeFileSystem files;
  JobRunner reader;
  FolderChooser box(files, reader, tree.path("top"));
  box.show();
  PathOf(box)->setText(QStringLiteral("sub/"));
  QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("FolderChooserChoose")), Qt::LeftButton);
  QCOMPARE(box.result(), int(QDialog::Accepted));
  QCOMPARE(box.chosen(), tree.path("top/sub"));
}

// Asked for a file, the box lists the files after the folders, which end in
// "/": Enter goes into a folder and chooses a file, and the folder shown is
// no choice.
void TestFolderChooser::aFileIsChosenInTheFileBox() {
  Tree tree;
  tree.folder("top");
  tree.folder("top/sub");
  tree.file("top/b.txt");
  tree.file("top/A.txt");
  tree.file("top/sub/inner.txt");
  FakeFileSystem files;
  JobRunner reader;
  FolderChooser box(files, reader, tree.path("top"), nullptr, FolderChooser::Pick::File);
  box.show();
  QTRY_COMPARE(Rows(box), (QStringList{QStringLiteral("sub/"), QStringLiteral("A.txt"), QStringLiteral("b.txt")}));
  QListWidget* list = ListOf(box);
  QTest::keyClick(list, Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(box.isVisible());
  QTest::keyClick(list, Qt::Key_Return);
  QCOMPARE(box.folder(), tree.path("top/sub"));
  QTRY_COMPARE(Rows(box), QStringList{QStringLiteral("inner.txt")});
  QTest::keyClick(list, Qt::Key_Return);
  QCOMPARE(box.result(), int(QDialog::Accepted));
  QCOMPARE(box.chosen(), tree.path("top/sub/inner.txt"));
}

QTEST_MAIN(TestFolderChooser)
#include "tst_folderchooser.moc"
