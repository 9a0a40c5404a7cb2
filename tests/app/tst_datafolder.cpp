// Where links.txt lives: beside the program when its folder is the user's
// to write, else in the user's data folder, made from the starter files.

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "app/DataFolder.h"

// Checks where the data folder is placed and how it is made. The choice rows fill a DataPlace by
// hand with made-up paths and hand it to ChooseDataFolder, so each rule can be tried whoever runs
// the test. The other tests work on real temporary folders: DataPlaceOf and StarterDirOf read the
// program's surroundings, and MakeDataFolder creates the folder and reports trouble as text, an
// empty string meaning success. Each test builds its own folders, so their order does not matter.
class TestDataFolder : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void choice_data();
  void choice();
  void madeFromTheStarterFiles();
  void anExistingFolderIsLeftAsItIs();
  void aFolderThatCannotBeMade();
};

void TestDataFolder::choice_data() {
  QTest::addColumn<bool>("writable");
  QTest::addColumn<bool>("installed");
  QTest::addColumn<QString>("xdgDataHome");
  QTest::addColumn<QString>("home");
  QTest::addColumn<QString>("folder");  // empty: none, with a reason
  QTest::newRow("writable program folder") << true << false << "/x/data" << "/home/u" << "/opt/tv/";
  QTest::newRow("read-only program folder") << false << false << "/x/data" << "/home/u" << "/x/data/tagvane/";
  QTest::newRow("read-only, no XDG_DATA_HOME") << false << false << "" << "/home/u"
                                               << "/home/u/.local/share/tagvane/";
  QTest::newRow("a relative XDG_DATA_HOME is ignored") << false << false << "data" << "/home/u"
                                                        << "/home/u/.local/share/tagvane/";
  // Root may write in /usr/bin; the package's program is never beside its data.
  QTest::newRow("installed, writable (root)") << true << true << "" << "/root" << "/root/.local/share/tagvane/";
  // With neither variable set there is no base to build a path on, so the expected folder is empty
  // and choice() then demands an error.
  QTest::newRow("nowhere to keep them") << false << false << "" << "" << "";
}

void TestDataFolder::choice() {
  QFETCH(bool, writable);
  QFETCH(bool, installed);
  QFETCH(QString, xdgDataHome);
  QFETCH(QString, home);
  QFETCH(QString, folder);
  DataPlace place;
  place.programDir = "/opt/tv/";
  place.programDirWritable = writable;
  place.installed = installed;
  place.xdgDataHome = xdgDataHome.toStdString();
  place.home = home.toStdString();
  const DataFolder data = ChooseDataFolder(place);
  QCOMPARE(QString::fromStdString(data.folder), folder);
  // Only the first row expects /opt/tv/, so the flag must be false in all the others, the
  // installed one included although its folder is writable.
  QCOMPARE(data.besideProgram, folder == QLatin1String("/opt/tv/"));
  // Folder and error exclude each other: a row with a folder wants no error, the row without one
  // wants a reason.
  QCOMPARE(data.error.empty(), !folder.isEmpty());
}

void TestDataFolder::madeFromTheStarterFiles() {
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("usr/bin")));
  QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("usr/share/tagvane")));
  for (const char* name : {"links.txt", "language.txt"}) {
    // The file object ends with each pass, which closes it and flushes its text to disk before
    // MakeDataFolder reads it.
    QFile starter(dir.filePath(QStringLiteral("usr/share/tagvane/")) + QLatin1String(name));
    QVERIFY(starter.open(QIODevice::WriteOnly));
    starter.write(QByteArray("starter ") + name);
  }
  const std::string programDir = dir.filePath(QStringLiteral("usr/bin/")).toStdString();
  const DataPlace place = DataPlaceOf(programDir);
  // A program in usr/bin with usr/share/tagvane next to it counts as installed, which is why both
  // folders are made first.
  QVERIFY(place.installed);
  QCOMPARE(QString::fromStdString(StarterDirOf(programDir)), dir.filePath(QStringLiteral("usr/share/tagvane/")));

  // Not even home exists yet under the temporary folder, so the missing parents have to be made
  // too.
  const QString folder = dir.filePath(QStringLiteral("home/.local/share/tagvane/"));
  QCOMPARE(QString::fromStdString(MakeDataFolder(folder.toStdString(), StarterDirOf(programDir))), QString());
  QFile links(folder + QStringLiteral("links.txt"));
  QVERIFY(links.open(QIODevice::ReadOnly));
  QCOMPARE(links.readAll(), QByteArray("starter links.txt"));
  QVERIFY(QFile::exists(folder + QStringLiteral("language.txt")));
  struct stat status {};
  QCOMPARE(::stat(folder.toLocal8Bit().constData(), &status), 0);
  // The mask drops the file type bits from st_mode and leaves the permissions; 0700 lets the owner
  // in and nobody else.
  QCOMPARE(status.st_mode & 0777, 0700u);  // the bookmarks are the user's alone
}

// A folder that exists is the user's: a links.txt removed from it is not
// put back (the window then starts from the built-in starter).
void TestDataFolder::anExistingFolderIsLeftAsItIs() {
  QTemporaryDir dir;
  QTemporaryDir starter;
  QFile file(starter.filePath(QStringLiteral("links.txt")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();
  // The target exists but is empty, while the starter folder does hold a links.txt, so a copy
  // would show up in the check below.
  QCOMPARE(QString::fromStdString(MakeDataFolder(dir.path().toStdString(), starter.path().toStdString() + "/")),
           QString());
  QVERIFY(QDir(dir.path()).isEmpty());
}

void TestDataFolder::aFolderThatCannotBeMade() {
  QTemporaryDir dir;
  QFile blocker(dir.filePath(QStringLiteral("share")));
  QVERIFY(blocker.open(QIODevice::WriteOnly));  // a file where a folder should be
  blocker.close();
  const std::string folder = dir.filePath(QStringLiteral("share/tagvane/")).toStdString();
  // The starter folder does not exist either, yet the error has to be about the data folder, which
  // cannot be made beneath a plain file.
  const QString error = QString::fromStdString(MakeDataFolder(folder, "/nonexistent/"));
  QVERIFY2(error.contains(QString::fromStdString(folder)), qPrintable(error));
  QVERIFY2(error.endsWith(QLatin1String(": File exists.")), qPrintable(error));
}

QTEST_APPLESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
