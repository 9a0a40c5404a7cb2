// The lock every writer of links.txt holds: one holder at a time, on the
// file the path names now, across saves by rename and while there is no
// file yet.

#include <sys/stat.h>
#include <unistd.h>

#include <QTest>
#include <chrono>
#include <future>
#include <thread>

#include "LinksFixtures.h"
#include "store/LinksFileLock.h"

namespace {

using Mode = LinksFileLock::Mode;

// As a save by rename puts a new file in place.
void ReplaceByRename(const std::string& path, const std::string& text) {
  WriteBytes(path + ".new", text);
  QVERIFY(::rename((path + ".new").c_str(), path.c_str()) == 0);
}

// Whether someone else could take the lock on `path` at once.
bool Free(const std::string& path, Mode mode = Mode::Exclusive) {
  return LinksFileLock::Take(path, 0, mode).held();
}

}  // namespace

class TestLinksFileLock : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void holdersExclude_data();
  void holdersExclude();
  void lockFollowsTheFileThePathNames_data();
  void lockFollowsTheFileThePathNames();
  void waiterGetsTheNewFile();
};

void TestLinksFileLock::holdersExclude_data() {
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("second");
  QTest::addColumn<bool>("together");
  QTest::newRow("two writers") << int(Mode::Exclusive) << int(Mode::Exclusive) << false;
  QTest::newRow("a writer, then a reader") << int(Mode::Exclusive) << int(Mode::Shared) << false;
  QTest::newRow("a reader, then a writer") << int(Mode::Shared) << int(Mode::Exclusive) << false;
  QTest::newRow("two readers") << int(Mode::Shared) << int(Mode::Shared) << true;
}

void TestLinksFileLock::holdersExclude() {
  QFETCH(int, first);
  QFETCH(int, second);
  QFETCH(bool, together);
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  WriteBytes(path, "a^b\n");
  LinksFileLock held = LinksFileLock::Take(path, 0, static_cast<Mode>(first));
  QVERIFY(held.held());
  // A bounded wait ends, saying so.
  const auto start = std::chrono::steady_clock::now();
  const LinksFileLock waited = LinksFileLock::Take(path, 50, static_cast<Mode>(second));
  QCOMPARE(waited.held(), together);
  QCOMPARE(waited.timedOut(), !together);
  if (!together) QVERIFY(std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(50));
  held.release();
  QVERIFY(together || Free(path, static_cast<Mode>(second)));
}

enum class Change { ReplacedByRename, Removed, Created };

void TestLinksFileLock::lockFollowsTheFileThePathNames_data() {
  QTest::addColumn<bool>("existsFirst");
  QTest::addColumn<int>("change");
  QTest::newRow("file replaced by a rename") << true << int(Change::ReplacedByRename);
  QTest::newRow("file removed") << true << int(Change::Removed);
  QTest::newRow("file made where there was none") << false << int(Change::Created);
}

// A lock on a file that is no longer there guards nothing: after a change
// of the file the path names, its holder no longer keeps others out, while
// a holder of the lock on a missing file keeps out everyone until it is made.
void TestLinksFileLock::lockFollowsTheFileThePathNames() {
  QFETCH(bool, existsFirst);
  QFETCH(int, change);
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  if (existsFirst) WriteBytes(path, "a^b\n");
  const LinksFileLock held = LinksFileLock::Take(path, 0);
  QVERIFY(held.held());
  QVERIFY(!Free(path));
  switch (static_cast<Change>(change)) {
    case Change::ReplacedByRename:
      ReplaceByRename(path, "c^d\n");
      break;
    case Change::Removed:
      QVERIFY(::unlink(path.c_str()) == 0);
      break;
    case Change::Created:
      WriteBytes(path, "c^d\n");
      break;
  }
  QVERIFY(Free(path));
}

// A writer waiting while another replaces the file gets the lock of the new
// file, and holds it: a third finds it taken.
void TestLinksFileLock::waiterGetsTheNewFile() {
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  WriteBytes(path, "a^b\n");
  LinksFileLock first = LinksFileLock::Take(path, 0);
  QVERIFY(first.held());
  std::future<LinksFileLock> second =
      std::async(std::launch::async, [&path] { return LinksFileLock::Take(path, 10000); });
  QCOMPARE(second.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout);
  ReplaceByRename(path, "a^b\nc^d\n");
  first.release();
  const LinksFileLock taken = second.get();
  QVERIFY(taken.held());
  QVERIFY(!Free(path));
}

QTEST_APPLESS_MAIN(TestLinksFileLock)
#include "tst_linksfilelock.moc"
