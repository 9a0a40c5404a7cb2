// The command line's titles written into links.txt: which lines take one,
// what else stays byte for byte, the backup, and a window saving meanwhile.

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <ctime>

#include "../store/LinksFixtures.h"
#include "links/TitleSave.h"
#include "store/LinksHistory.h"
#include "store/LinksSave.h"

namespace {

const std::string kLinks =
    "https://a.example/^tag1^2^24.01.01 10:00:00^24.01.05 10:00:00\n"
    "https://b.example/^news^0^24.01.02 10:00:00^24.01.02 10:00:00\n"
    "http://a.example/^^0^24.01.03 10:00:00^24.01.03 10:00:00^extra\n"
    "https://c.example/^tag1^0^24.01.04 10:00:00^24.01.04 10:00:00\n"
    "https://a.example/^tag1^7^24.01.06 10:00:00^24.01.06 10:00:00\n"
    "80^-settings-Window-Width^0^24.01.01 10:00:00^24.01.01 10:00:00\n";

// Another program saving links.txt while the titles are written, `times`
// times over: a window's change.
class WindowSavesMeanwhile : public FileCalls {
 public:
  WindowSavesMeanwhile(std::string links, int times) : links_(std::move(links)), times_(times) {}
  // Runs before the caller's bytes are passed on, so links.txt changes after SaveTitles has read
  // it and before its save is complete. The number in the path starts at 1 and grows with each
  // save, so no two saves leave the same text. Once times_ saves are made, writes go straight
  // through.
  ssize_t write(int fd, const void* data, size_t size) override {
    if (saves < times_) {
      ++saves;
      WriteBytes(links_, ReadBytes(links_) + "https://window.example/" + std::to_string(saves) +
                             "^tag1^0^24.01.01 10:00:00^24.01.01 10:00:00\n");
    }
    return FileCalls::write(fd, data, size);
  }
  int saves = 0;

 private:
  std::string links_;
  int times_;
};

}  // namespace

class TestTitleSave : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void applyTitles();
  void savedWithBackup();
  void nothingToChange();
  void growthWithinTheLimit_data();
  void growthWithinTheLimit();
  void windowSavesMeanwhile_data();
  void windowSavesMeanwhile();
};

// A title goes to a line whose path matches exactly, scheme included, and whose tag is empty or
// tag1. The tag becomes tag1, a space and the title, and the last date becomes the one passed in;
// the count and the first date stay.
void TestTitleSave::applyTitles() {
  LineList lines = LineList::FromFileBytes(std::string_view(kLinks), nullptr);
  const TitleMap titles = {{"https://a.example/", "Page A"},
                           {"http://a.example/", "Plain A"},
                           {"https://b.example/", "Never used"},
                           {"https://c.example/", ""}};
  QCOMPARE(ApplyTitles(lines, titles, "24.03.01 12:00:00"), 3);
  QCOMPARE(std::string(lines[0]),
           std::string("https://a.example/^tag1 Page A^2^24.01.01 10:00:00^24.03.01 12:00:00"));
  QCOMPARE(std::string(lines[1]),
           std::string("https://b.example/^news^0^24.01.02 10:00:00^24.01.02 10:00:00"));
  // Five fields again, as every edit writes them.
  QCOMPARE(std::string(lines[2]),
           std::string("http://a.example/^tag1 Plain A^0^24.01.03 10:00:00^24.03.01 12:00:00"));
  QCOMPARE(std::string(lines[3]),
           std::string("https://c.example/^tag1^0^24.01.04 10:00:00^24.01.04 10:00:00"));
  QCOMPARE(std::string(lines[4]),
           std::string("https://a.example/^tag1 Page A^7^24.01.06 10:00:00^24.03.01 12:00:00"));
  QCOMPARE(std::string(lines[5]),
           std::string("80^-settings-Window-Width^0^24.01.01 10:00:00^24.01.01 10:00:00"));
}

void TestTitleSave::savedWithBackup() {
  QTemporaryDir dir;
  const std::string links = PathIn(dir, "links.txt");
  WriteBytes(links, "\xEF\xBB\xBF" + kLinks);
  const TitleSaveResult saved = SaveTitles(links, {{"https://c.example/", "Page C"}}, std::time(nullptr));
  QCOMPARE(int(saved.status), int(TitleSaveResult::Status::Saved));
  QCOMPARE(saved.changed, 1);
  const std::string after = ReadBytes(links);
  QVERIFY(after.starts_with("\xEF\xBB\xBF"));
  // Only that line changed; every other is as it was, byte for byte.
  std::string expected = "\xEF\xBB\xBF" + kLinks;
  // The offset is found in the old text but used on the new one as well, which holds because the
  // comparison below proves both equal up to it. From there the lines differ in length, so each
  // text gets its own search for the line end.
  const size_t at = expected.find("https://c.example/^tag1^0^24.01.04 10:00:00^24.01.04 10:00:00");
  const size_t lineEnd = expected.find('\n', at);
  QCOMPARE(after.substr(0, at), expected.substr(0, at));
  QCOMPARE(after.substr(after.find('\n', at)), expected.substr(lineEnd));
  // The check stops before the last date, which comes from the clock and cannot be written down
  // here.
  QVERIFY(after.substr(at).starts_with("https://c.example/^tag1 Page C^0^24.01.04 10:00:00^"));
  const QStringList backups = Entries(dir.filePath(QStringLiteral("backups")));
  QCOMPARE(backups.size(), 1);
  QCOMPARE(ReadBytes(dir.filePath(QStringLiteral("backups/")).toStdString() + backups[0].toStdString()),
           "\xEF\xBB\xBF" + kLinks);
  // Recorded, so that the window's Alt+U takes it back.
  std::vector<HistoryEntry> history;
  QVERIFY(LinksHistory(HistoryPathFor(links)).read(history));
  QCOMPARE(history.size(), size_t(1));
  QCOMPARE(history[0].change.command, std::string("Titles fetched"));
  QCOMPARE(history[0].change.edits.size(), size_t(1));
  QVERIFY(history[0].change.edits[0].before->starts_with("https://c.example/^tag1^0^"));
  QVERIFY(history[0].change.edits[0].after->starts_with("https://c.example/^tag1 Page C^0^"));
}

void TestTitleSave::nothingToChange() {
  QTemporaryDir dir;
  const std::string links = PathIn(dir, "links.txt");
  WriteBytes(links, kLinks);
  // The line was tagged meanwhile: its title is not wanted any more.
  const TitleSaveResult saved = SaveTitles(links, {{"https://b.example/", "Page B"}}, std::time(nullptr));
  QCOMPARE(int(saved.status), int(TitleSaveResult::Status::Unchanged));
  QCOMPARE(ReadBytes(links), kLinks);
  QVERIFY(!QDir(dir.filePath(QStringLiteral("backups"))).exists());

  // A file that is not there gives Failed with a message rather than Unchanged, so a caller can
  // tell a mistyped path from a file with nothing to title.
  const TitleSaveResult missing = SaveTitles(PathIn(dir, "none.txt"), {{"https://c.example/", "C"}}, 0);
  QCOMPARE(int(missing.status), int(TitleSaveResult::Status::Failed));
  QVERIFY(!missing.error.empty());
}

// Titles that would make links.txt larger than the window loads are not
// saved at all; those that fit are.
void TestTitleSave::growthWithinTheLimit_data() {
  QTest::addColumn<int>("room");  // bytes links.txt may grow by
  QTest::addColumn<bool>("saved");
  // "tag1" becomes "tag1 Page C": seven bytes more.
  QTest::newRow("room for them") << 7 << true;
  QTest::newRow("a byte short") << 6 << false;
}

void TestTitleSave::growthWithinTheLimit() {
  QFETCH(int, room);
  QFETCH(bool, saved);
  QTemporaryDir dir;
  const std::string links = PathIn(dir, "links.txt");
  WriteBytes(links, kLinks);
  // The last argument is the size limit in bytes. The new date is as long as the old one, so the
  // title is the whole growth: with room 7 the new size equals the limit and is accepted, with
  // room 6 it is one byte over.
  const TitleSaveResult result = SaveTitles(links, {{"https://c.example/", "Page C"}}, std::time(nullptr),
                                            nullptr, kLinks.size() + room);
  QCOMPARE(result.status == TitleSaveResult::Status::Saved, saved);
  if (saved) return;
  QCOMPARE(int(result.status), int(TitleSaveResult::Status::Failed));
  // Both sizes are a few hundred bytes here and still read 1 MB, so the message shows megabytes
  // rounded up, not down to 0.
  QVERIFY2(result.error.starts_with(links + " would grow to 1 MB, more than the 1 MB it may hold"),
           result.error.c_str());
  QCOMPARE(ReadBytes(links), kLinks);
  QVERIFY(!QDir(dir.filePath(QStringLiteral("backups"))).exists());
}

void TestTitleSave::windowSavesMeanwhile_data() {
  QTest::addColumn<int>("saves");
  QTest::addColumn<bool>("saved");
  QTest::newRow("once: read again, titled again") << 1 << true;
  QTest::newRow("without pause: given up") << 100 << false;
}

// A change made under an attempt forces SaveTitles to start again from the new bytes. With one
// save the next attempt goes through; 100 saves outlast its attempts, and it must then fail
// without leaving a title behind.
void TestTitleSave::windowSavesMeanwhile() {
  QFETCH(int, saves);
  QFETCH(bool, saved);
  QTemporaryDir dir;
  const std::string links = PathIn(dir, "links.txt");
  WriteBytes(links, kLinks);
  WindowSavesMeanwhile window(links, saves);
  const TitleSaveResult result =
      SaveTitles(links, {{"https://c.example/", "Page C"}, {"https://window.example/1", "From the window"}},
                 std::time(nullptr), &window);
  const std::string after = ReadBytes(links);
  // The window's line is never lost.
  QVERIFY(after.find("https://window.example/1^") != std::string::npos);
  if (saved) {
    QCOMPARE(int(result.status), int(TitleSaveResult::Status::Saved));
    // The window's line is missing from the first reading and gets its title on the second. The
    // count is that of the attempt that was saved, 2, not the sum over both attempts, which would
    // be 3.
    QCOMPARE(result.changed, 2);
    QVERIFY(after.find("https://c.example/^tag1 Page C^") != std::string::npos);
    QVERIFY(after.find("https://window.example/1^tag1 From the window^") != std::string::npos);
  } else {
    QCOMPARE(int(result.status), int(TitleSaveResult::Status::Failed));
    QVERIFY(after.find("Page C") == std::string::npos);
  }
}

// No application object is created, as these tests need just files and strings. The moc include
// below it is required because the Q_OBJECT class is declared in a .cpp.
QTEST_APPLESS_MAIN(TestTitleSave)
#include "tst_titlesave.moc"
