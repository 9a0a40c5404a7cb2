// Which folder bookmarks point at something gone for good, told apart from
// those on a drive, a share or a mount point that is only absent today,
// through a scripted file system.

#include <QTest>
#include <map>

#include "store/DeadFolders.h"
#include "store/LineList.h"

namespace {

// A file system told as paths: folders (with or without entries, readable
// or not) and files, each on a device; the mount table; the fstab places.
class ScriptedProbe final : public PathProbe {
 public:
  std::map<std::string, PathFacts> entries;
  std::vector<std::string> mounted{"/"};
  std::vector<std::string> configured;

  void folder(const std::string& path, std::uint64_t device = 1, bool empty = false, bool readable = true) {
    entries[path] = PathFacts{true, true, readable, empty, device};
  }
  void file(const std::string& path, std::uint64_t device = 1) { entries[path] = PathFacts{true, false, false, false, device}; }

  PathFacts facts(const std::string& path) override {
    const auto found = entries.find(path);
    return found == entries.end() ? PathFacts{} : found->second;
  }
  std::vector<std::string> mounts() override { return mounted; }
  std::vector<std::string> configuredMounts() override { return configured; }
};

// A machine: / on device 1 with a home folder, an external disk mounted at
// /media/u/disk (device 2) holding "photos", /mnt empty, /srv/nas set up in
// fstab but not mounted, /run/media/u holding nothing.
ScriptedProbe Machine() {
  ScriptedProbe probe;
  probe.folder("/");
  probe.folder("/home/u");
  probe.folder("/home/u/docs");
  probe.file("/home/u/docs/letter.txt");
  probe.folder("/home/u/empty", 1, true);
  probe.folder("/home/u/locked", 1, false, false);
  probe.folder("/media");
  probe.folder("/media/u");
  probe.folder("/media/u/disk", 2);
  probe.folder("/media/u/disk/photos", 2);
  probe.folder("/mnt", 1, true);
  probe.folder("/srv");
  probe.folder("/srv/nas", 1, true);
  probe.folder("/run");
  probe.folder("/run/media");
  probe.folder("/run/media/u", 1, true);
  probe.mounted = {"/", "/media/u/disk"};
  probe.configured = {"/", "/srv/nas", "none"};
  return probe;
}

}  // namespace

class TestDeadFolders : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void verdict_data();
  void verdict();
  void onlyGoneFolderBookmarksAreRemoved();
};

void TestDeadFolders::verdict_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("gone");

  QTest::newRow("there") << "/home/u/docs" << false;
  QTest::newRow("a file that is there") << "/home/u/docs/letter.txt" << false;
  QTest::newRow("deleted from a folder that is there") << "/home/u/docs/old" << true;
  QTest::newRow("with a trailing slash") << "/home/u/docs/old/" << true;
  QTest::newRow("deleted from a mounted disk") << "/media/u/disk/gone" << true;
  QTest::newRow("its folder missing too") << "/home/u/moved/away" << false;
  QTest::newRow("its folder empty, as a mount point is") << "/home/u/empty/x" << false;
  QTest::newRow("its folder unreadable") << "/home/u/locked/x" << false;
  QTest::newRow("a disk not plugged in") << "/media/u/stick/music" << false;
  QTest::newRow("the disk's own folder gone") << "/media/u/stick" << false;
  QTest::newRow("under /mnt with nothing mounted") << "/mnt/backup" << false;
  QTest::newRow("under /run/media") << "/run/media/u/card/dcim" << false;
  QTest::newRow("a share set up but not mounted") << "/srv/nas/films" << false;
  QTest::newRow("an empty path") << "" << true;
  QTest::newRow("a relative path") << "docs/old" << false;
}

void TestDeadFolders::verdict() {
  QFETCH(QString, path);
  QFETCH(bool, gone);
  ScriptedProbe probe = Machine();
  QCOMPARE(FolderTargetGone(path.toStdString(), probe), gone);
}

void TestDeadFolders::onlyGoneFolderBookmarksAreRemoved() {
  LineList FavList;
  for (const char* line : {"/home/u/docs/old^.dir^0^d^d", "/home/u/docs^.dir^0^d^d", "/home/u/docs/old^tag1^0^d^d",
                           "/home/u/docs/old^.DIR^0^d^d", "/media/u/stick/x^.dir^0^d^d", "^.dir^0^d^d",
                           "/home/u/docs/old/^.dir^0^d^d"})
    FavList.append(line);
  ScriptedProbe probe = Machine();
  const std::vector<LineEdit> removals = DeadFolderRemovals(FavList, probe);
  QCOMPARE(removals.size(), size_t(3));
  QCOMPARE(removals[0].from, 0);
  QCOMPARE(*removals[0].before, std::string("/home/u/docs/old^.dir^0^d^d"));
  QVERIFY(!removals[0].after);
  QCOMPARE(removals[1].from, 5);
  QCOMPARE(removals[2].from, 6);
}

QTEST_APPLESS_MAIN(TestDeadFolders)
#include "tst_deadfolders.moc"
