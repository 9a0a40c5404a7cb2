// The history file: entries written and read back whole, entries cut short
// by a crash passed over, the bound, what undo and redo act on, and two
// writers at once.

#include <QTemporaryDir>
#include <QTest>
#include <thread>

#include "LinksFixtures.h"
#include "store/LinksHistory.h"

Q_DECLARE_METATYPE(HistoryEntry)

namespace {

HistoryEntry Entry(std::string id, std::int64_t time, HistoryEntry::Kind kind = HistoryEntry::Kind::Change,
                   std::string target = {}) {
  HistoryEntry entry;
  entry.id = std::move(id);
  entry.time = time;
  entry.kind = kind;
  entry.target = std::move(target);
  entry.change.command = "Tag changed";
  entry.change.edits.push_back({"https://a.example/^old^0^d^d", "https://a.example/^new^0^d^e", 3, 3});
  return entry;
}

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kNow = 1'700'000'000;

}  // namespace

class TestLinksHistory : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void pathBesideTheFile();
  void roundTrip_data();
  void roundTrip();
  void partialEntriesPassedOver();
  void bound();
  void stacks();
  void recordAndTrim();
  void twoWritersAtOnce();
  void rowText();
};

void TestLinksHistory::pathBesideTheFile() {
  QCOMPARE(HistoryPathFor("/home/u/Tagvane/links.txt"), std::string("/home/u/Tagvane/links-history.txt"));
  QCOMPARE(HistoryPathFor("links.txt"), std::string("links-history.txt"));
  QCOMPARE(HistoryPathFor("/x/my.bookmarks"), std::string("/x/my.bookmarks-history.txt"));
  QVERIFY(NewHistoryId() != NewHistoryId());
}

void TestLinksHistory::roundTrip_data() {
  QTest::addColumn<HistoryEntry>("entry");
  QTest::newRow("a line replaced") << Entry("a1", kNow);
  HistoryEntry mixed = Entry("b2", kNow, HistoryEntry::Kind::Undo, "a1");
  mixed.change.command = "Undone: Gone folders removed";
  mixed.change.edits = {{"/x^.dir^0^d^d", std::nullopt, 0, -1},
                        {std::nullopt, "/y^.dir^0^d^d", -1, 7},
                        {"@ a b c", "$", 2, 2},
                        {std::nullopt, "", -1, 8},
                        {"+1 looks like a record", std::nullopt, 9, -1}};
  QTest::newRow("removed, added, lines that look like records") << mixed;
  HistoryEntry empty = Entry("c3", kNow, HistoryEntry::Kind::Redo, "b2");
  empty.change.edits.clear();
  QTest::newRow("a redo that changed nothing") << empty;
  HistoryEntry bytes = Entry("d4", 0);
  bytes.change.edits = {{std::nullopt, "caf\xC3\xA9^\xFF\xFE\t^0^d^d", -1, 0}};
  QTest::newRow("any bytes") << bytes;
}

void TestLinksHistory::roundTrip() {
  QFETCH(HistoryEntry, entry);
  const std::string text = FormatHistoryEntry(entry);
  const std::vector<HistoryEntry> read = ParseHistory(text + text);
  QCOMPARE(read.size(), size_t(2));
  QVERIFY(read[0] == entry);
  QVERIFY(read[1] == entry);
}

void TestLinksHistory::partialEntriesPassedOver() {
  const std::string whole = FormatHistoryEntry(Entry("a1", kNow));
  const std::string second = FormatHistoryEntry(Entry("b2", kNow));
  // Cut short by a crash at every byte: only whole entries count, and one
  // written after the cut still does.
  for (size_t cut = 0; cut + 2 < second.size(); ++cut) {
    const std::vector<HistoryEntry> read = ParseHistory(whole + second.substr(0, cut) + "\n" + whole);
    QCOMPARE(read.size(), size_t(2));
  }
  QCOMPARE(ParseHistory("@ x 1 change - c\n?junk\n$\n" + whole).size(), size_t(1));
  QCOMPARE(ParseHistory("@ x 1 sideways - c\n$\n").size(), size_t(0));
  QCOMPARE(ParseHistory("@ x 1 change - c\n=1 a\n$\n").size(), size_t(0));  // a replacement without its line
}

void TestLinksHistory::bound() {
  std::vector<HistoryEntry> entries;
  for (int i = 0; i < 10; ++i) entries.push_back(Entry(std::to_string(i), kNow - (10 - i) * kDay * 10));
  // Ten entries ten days apart; keep 3 entries and 30 days.
  const HistoryBound bound{3, 30};
  QCOMPARE(FirstKeptEntry(entries, kNow, bound), size_t(7));
  QCOMPARE(FirstKeptEntry(entries, kNow, HistoryBound{3, 60}), size_t(4));  // the younger ones stay too
  QCOMPARE(FirstKeptEntry(entries, kNow, HistoryBound{20, 1}), size_t(0));
  QCOMPARE(FirstKeptEntry({}, kNow, bound), size_t(0));
}

void TestLinksHistory::stacks() {
  using K = HistoryEntry::Kind;
  std::vector<HistoryEntry> entries = {Entry("a", 1), Entry("b", 2), Entry("u1", 3, K::Undo, "b")};
  UndoStacks stacks = ReplayUndoStacks(entries);
  QCOMPARE(stacks.undoable, (std::vector<size_t>{0}));
  QCOMPARE(stacks.redoable, (std::vector<size_t>{1}));

  entries.push_back(Entry("u2", 4, K::Undo, "a"));
  stacks = ReplayUndoStacks(entries);
  QVERIFY(stacks.undoable.empty());
  QCOMPARE(stacks.redoable, (std::vector<size_t>{1, 0}));

  entries.push_back(Entry("r1", 5, K::Redo, "a"));  // a is done again, by entry 4
  stacks = ReplayUndoStacks(entries);
  QCOMPARE(stacks.undoable, (std::vector<size_t>{4}));
  QCOMPARE(stacks.redoable, (std::vector<size_t>{1}));

  entries.push_back(Entry("c", 6));  // a new change ends every redo
  stacks = ReplayUndoStacks(entries);
  QCOMPARE(stacks.undoable, (std::vector<size_t>{4, 5}));
  QVERIFY(stacks.redoable.empty());

  // An undo of an entry beyond the bound is passed over.
  stacks = ReplayUndoStacks({Entry("u", 1, K::Undo, "gone"), Entry("d", 2)});
  QCOMPARE(stacks.undoable, (std::vector<size_t>{1}));
}

void TestLinksHistory::recordAndTrim() {
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links-history.txt");
  // A history left by earlier runs: five entries 40 days old, one cut short.
  std::string earlier;
  for (int i = 0; i < 5; ++i) earlier += FormatHistoryEntry(Entry("old" + std::to_string(i), kNow - 40 * kDay));
  WriteBytes(path, earlier + "@ cut 1 change - x\n-1 abc");

  LinksHistory history(path, HistoryBound{2, 30});
  std::vector<HistoryEntry> read;
  QVERIFY(history.read(read));
  QCOMPARE(read.size(), size_t(5));

  // The first record of a run drops what lies beyond the bound.
  QVERIFY(history.record(Entry("new1", kNow)));
  QVERIFY(history.record(Entry("new2", kNow)));
  QVERIFY(history.read(read));
  QCOMPARE(read.size(), size_t(4));
  QCOMPARE(read[0].id, std::string("old3"));
  QCOMPARE(read[3].id, std::string("new2"));
  QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("links-history.txt")});

  // No history yet is an empty one; one that cannot be written says so.
  LinksHistory none(PathIn(dir, "none-history.txt"));
  QVERIFY(none.read(read));
  QVERIFY(read.empty());
  LinksHistory nowhere(PathIn(dir, "missing/links-history.txt"));
  std::string error;
  QVERIFY(!nowhere.record(Entry("x", kNow), &error));
  QVERIFY(error.find("missing/links-history.txt") != std::string::npos);
}

void TestLinksHistory::twoWritersAtOnce() {
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links-history.txt");
  // Entries beyond the bound, so that both writers trim at their first
  // record while the other appends.
  std::string old;
  for (int i = 0; i < 50; ++i) old += FormatHistoryEntry(Entry("old" + std::to_string(i), 0));
  WriteBytes(path, old);
  const auto write = [&](const std::string& who) {
    LinksHistory history(path, HistoryBound{10, 1});
    for (int i = 0; i < 200; ++i) QVERIFY(history.record(Entry(who + std::to_string(i), kNow)));
  };
  std::thread one(write, "a");
  std::thread two(write, "b");
  one.join();
  two.join();
  std::vector<HistoryEntry> read;
  QVERIFY(LinksHistory(path).read(read));
  const auto recorded = std::count_if(read.begin(), read.end(), [](const HistoryEntry& e) { return !e.id.starts_with("old"); });
  QCOMPARE(recorded, 400);
}

void TestLinksHistory::rowText() {
  HistoryEntry entry = Entry("a", kNow);
  QCOMPARE(HistoryRowText(entry, "23.04.01 10:00:00"),
           std::string("23.04.01 10:00:00  Tag changed  https://a.example/  new"));
  entry.change.command = "Undone: Redone: Deleted";
  QCOMPARE(BaseCommand(entry.change.command), std::string_view("Deleted"));
  entry.change.edits.push_back({"b^x^0^d^d", std::nullopt, 1, -1});
  QVERIFY(ChangeSummary(entry.change).ends_with("(and 1 more)"));
  entry.change.edits = {{"gone^y^0^d^d", std::nullopt, 1, -1}};
  QCOMPARE(ChangeSummary(entry.change), std::string("gone  y"));
}

QTEST_APPLESS_MAIN(TestLinksHistory)
#include "tst_linkshistory.moc"
