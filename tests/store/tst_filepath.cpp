// The pieces of a path, cut the same way everywhere: the root, trailing
// slashes and a path without any "/" are where the cuts differ.

#include <QtTest>
#include <string>

#include "store/FilePath.h"

// Runs the path-cutting functions over tables of paths and compares every piece with an expected
// text. Qt Test calls each `_data` method first, then runs the method of the same name without the
// suffix once per row. Paths and answers are held as QString in the tables, become std::string for
// the call, and come back through Q for the comparison. Two families are covered: the pieces,
// whose folder keeps its trailing slash, and the FolderOf and NameOf pair, whose folder drops it
// except for the root.
class TestFilePath : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void pieces_data();
  void pieces();
  void folderAndName_data();
  void folderAndName();
  void extension_data();
  void extension();
};

namespace {
// QTEST compares a result with a column of the same type, so every answer has to become a QString
// first. An empty answer equals the QString() in the tables, because Qt treats null and empty
// strings as equal when comparing.
QString Q(std::string_view text) { return QString::fromStdString(std::string(text)); }
}  // namespace

// Values are streamed into a row in the order the columns were added, so a new column needs a
// value at the same position in every row.
void TestFilePath::pieces_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("parent");
  QTest::addColumn<QString>("parentFolder");
  QTest::addColumn<QString>("withSlash");
  QTest::addColumn<QString>("withoutSlash");
  QTest::addColumn<QString>("trimmed");
  // path, FolderPart, NamePart, ParentOf, ParentFolderOf, WithTrailingSlash,
  // WithoutTrailingSlash, TrimTrailingSlashes
  QTest::newRow("file") << "/a/b/c.txt"
                        << "/a/b/"
                        << "c.txt"
                        << "/a/b"
                        << "/a/b/"
                        << "/a/b/c.txt/"
                        << "/a/b/c.txt"
                        << "/a/b/c.txt";
  // ParentOf only cuts at the last slash, so "/a/b/" gives "/a/b" and not "/a". ParentFolderOf
  // goes up a level and gives "/a/".
  QTest::newRow("folder with a trailing slash") << "/a/b/"
                                                << "/a/b/" << QString() << "/a/b"
                                                << "/a/"
                                                << "/a/b/"
                                                << "/a/b"
                                                << "/a/b";
  QTest::newRow("in the root") << "/bin"
                               << "/"
                               << "bin"
                               << "/"
                               << "/"
                               << "/bin/"
                               << "/bin"
                               << "/bin";
  // The one row where the last two columns differ: WithoutTrailingSlash leaves nothing of "/",
  // while TrimTrailingSlashes keeps the root.
  QTest::newRow("root") << "/"
                        << "/" << QString() << "/"
                        << "/"
                        << "/" << QString() << "/";
  QTest::newRow("empty is the root") << QString() << QString() << QString() << QString() << QString() << "/"
                                     << QString() << QString();
  // ParentOf takes off one slash and leaves "/a/", but both functions that strip trailing slashes
  // remove the pair and give "/a". WithTrailingSlash adds no third one.
  QTest::newRow("trailing slashes") << "/a//"
                                    << "/a//" << QString() << "/a/"
                                    << "/"
                                    << "/a//"
                                    << "/a"
                                    << "/a";
  // Without a slash the folder and both parents are empty. FolderOf answers "." for the same kind
  // of path, so the two are not interchangeable.
  QTest::newRow("no slash") << "notes.txt" << QString() << "notes.txt" << QString() << QString()
                            << "notes.txt/"
                            << "notes.txt"
                            << "notes.txt";
  QTest::newRow("relative folder") << "a/b/"
                                   << "a/b/" << QString() << "a/b"
                                   << "a/"
                                   << "a/b/"
                                   << "a/b"
                                   << "a/b";
}

void TestFilePath::pieces() {
  QFETCH(QString, path);
  const std::string p = path.toStdString();
  QTEST(Q(FolderPart(p)), "folder");
  QTEST(Q(NamePart(p)), "name");
  QTEST(Q(ParentOf(p)), "parent");
  QTEST(Q(ParentFolderOf(p)), "parentFolder");
  QTEST(Q(WithTrailingSlash(p)), "withSlash");
  QTEST(Q(WithoutTrailingSlash(p)), "withoutSlash");
  QTEST(Q(TrimTrailingSlashes(p)), "trimmed");
}

// FolderOf gives a folder without its trailing slash, but "/links.txt" must still give "/", since
// an empty text would no longer name the root.
void TestFilePath::folderAndName_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("name");
  QTest::newRow("file") << "/home/u/links.txt"
                        << "/home/u"
                        << "links.txt";
  QTest::newRow("in the root") << "/links.txt"
                               << "/"
                               << "links.txt";
  QTest::newRow("no slash") << "links.txt"
                            << "."
                            << "links.txt";
  QTest::newRow("trailing slash") << "/home/u/"
                                  << "/home/u" << QString();
}

void TestFilePath::folderAndName() {
  QFETCH(QString, path);
  const std::string p = path.toStdString();
  QTEST(Q(FolderOf(p)), "folder");
  QTEST(Q(NameOf(p)), "name");
}

// The extension starts at the last dot of the name, includes that dot and keeps its case.
void TestFilePath::extension_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("extension");
  QTest::newRow("picture") << "/p/cat.JPG"
                           << ".JPG";
  QTest::newRow("last dot") << "/p/a.tar.gz"
                            << ".gz";
  QTest::newRow("no dot") << "/p/README" << QString();
  // A dot that opens the name starts no extension; in "/p/.config.old" the second dot does.
  QTest::newRow("hidden file") << "/p/.bashrc" << QString();
  QTest::newRow("hidden file with one") << "/p/.config.old"
                                        << ".old";
  QTest::newRow("dot in a folder only") << "/p.d/README" << QString();
  QTest::newRow("ends in a dot") << "/p/name."
                                 << ".";
  QTest::newRow("no slash") << "notes.txt"
                            << ".txt";
  // The name after the last slash is empty here, so the dot in "a.d" belongs to a folder and does
  // not count.
  QTest::newRow("folder with a trailing slash") << "/p/a.d/" << QString();
}

void TestFilePath::extension() {
  QFETCH(QString, path);
  QTEST(Q(ExtensionPart(path.toStdString())), "extension");
}

QTEST_APPLESS_MAIN(TestFilePath)
#include "tst_filepath.moc"
