// The desktop's trash: an entry goes to files/ beside a note in info/ that a
// file manager restores it by; names never clash; a link goes itself; and
// an entry with no trash to go to stays where it is.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "../support/TreeFixture.h"
#include "explorer/Trash.h"

class TestTrash : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup();
  void fileWithItsNote();
  void namesNeverClash();
  void folderAndLink();
  void noTrashLeavesTheEntry();
  void infoPath_data();
  void infoPath();

 private:
  std::unique_ptr<QTemporaryDir> data_;
  QByteArray saved_;
};

namespace {
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}
}  // namespace

void TestTrash::init() {
  // The test's trash: on the drive of the temporary folders, as the user's
  // own trash is on the drive of their home.
  data_ = std::make_unique<QTemporaryDir>();
  saved_ = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", (data_->path() + QStringLiteral("/share")).toUtf8());
}

void TestTrash::cleanup() {
  qputenv("XDG_DATA_HOME", saved_);
  data_.reset();
}

void TestTrash::fileWithItsNote() {
  Tree tree;
  tree.file("a b é.txt", "text");
  std::tm when{};
  when.tm_year = 124;
  when.tm_mday = 2;
  when.tm_hour = 3;
  when.tm_min = 4;
  when.tm_sec = 5;
  when.tm_isdst = -1;
  const TrashResult result = MoveToTrash(tree.path("a b é.txt"), std::mktime(&when));
  QVERIFY2(result.ok, result.error.c_str());
  QVERIFY(!Tree::exists(tree.path("a b é.txt")));
  const QString share = data_->path() + QStringLiteral("/share/Trash");
  QCOMPARE(QString::fromStdString(result.trashed), share + QStringLiteral("/files/a b é.txt"));
  QCOMPARE(Tree::read(result.trashed), std::string("text"));
  QCOMPARE(ReadAll(share + QStringLiteral("/info/a b é.txt.trashinfo")),
           "[Trash Info]\nPath=" + QByteArray::fromStdString(TrashInfoPath(tree.path("a b é.txt"))) +
               "\nDeletionDate=2024-01-02T03:04:05\n");
}

void TestTrash::namesNeverClash() {
  Tree tree;
  tree.folder("one");
  tree.folder("two");
  tree.file("one/x", "1");
  tree.file("two/x", "2");
  const TrashResult first = MoveToTrash(tree.path("one/x"), 0);
  const TrashResult second = MoveToTrash(tree.path("two/x"), 0);
  QVERIFY(first.ok && second.ok);
  QVERIFY(first.trashed != second.trashed);
  QCOMPARE(Tree::read(first.trashed), std::string("1"));
  QCOMPARE(Tree::read(second.trashed), std::string("2"));
  QCOMPARE(QDir(data_->path() + QStringLiteral("/share/Trash/info")).entryList(QDir::Files).size(), 2);
}

void TestTrash::folderAndLink() {
  Tree tree;
  tree.folder("album");
  tree.file("album/photo.jpg", "JPEG");
  tree.file("kept.txt", "kept");
  tree.link("link", tree.path("kept.txt"));
  QVERIFY(MoveToTrash(tree.path("album"), 0).ok);
  QVERIFY(MoveToTrash(tree.path("link"), 0).ok);
  QVERIFY(!Tree::exists(tree.path("album")));
  QCOMPARE(Tree::read(tree.path("kept.txt")), std::string("kept"));
  const QString files = data_->path() + QStringLiteral("/share/Trash/files/");
  QCOMPARE(Tree::read((files + QStringLiteral("album/photo.jpg")).toStdString()), std::string("JPEG"));
  QVERIFY(QFileInfo(files + QStringLiteral("link")).isSymLink());
}

void TestTrash::noTrashLeavesTheEntry() {
  Tree tree;
  tree.file("x", "x");
  // A data folder that cannot be made: a file stands in its way.
  QFile blocker(data_->path() + QStringLiteral("/blocker"));
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  qputenv("XDG_DATA_HOME", (data_->path() + QStringLiteral("/blocker/share")).toUtf8());
  const TrashResult result = MoveToTrash(tree.path("x"), 0);
  QVERIFY(!result.ok);
  QVERIFY(!result.error.empty());
  QCOMPARE(Tree::read(tree.path("x")), std::string("x"));
  // Nor anything made in the current folder.
  QVERIFY(!QFileInfo::exists(QStringLiteral("files")));
  QVERIFY(!QFileInfo::exists(QStringLiteral("info")));
  // A path that names nothing, or is not absolute.
  QVERIFY(!MoveToTrash(tree.path("missing"), 0).ok);
  QVERIFY(!MoveToTrash("relative", 0).ok);
}

void TestTrash::infoPath_data() {
  QTest::addColumn<QByteArray>("path");
  QTest::addColumn<QByteArray>("recorded");
  QTest::newRow("plain") << QByteArray("/home/u/a.txt") << QByteArray("/home/u/a.txt");
  QTest::newRow("space and percent") << QByteArray("/a b/100%") << QByteArray("/a%20b/100%25");
  QTest::newRow("UTF-8 and odd bytes") << QByteArray("/caf\xC3\xA9\n\xFF") << QByteArray("/caf%C3%A9%0A%FF");
}

void TestTrash::infoPath() {
  QFETCH(QByteArray, path);
  QFETCH(QByteArray, recorded);
  QCOMPARE(QByteArray::fromStdString(TrashInfoPath(path.toStdString())), recorded);
}

QTEST_APPLESS_MAIN(TestTrash)
#include "tst_trash.moc"
