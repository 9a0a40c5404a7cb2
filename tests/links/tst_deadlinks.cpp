// The file of dead links beside links.txt: its name, its lines, what a
// check (whole or stopped) leaves in it, and the window's "-dead" lines.

#include <QTemporaryDir>
#include <QtTest>
#include <string>
#include <vector>

#include "../store/LinksFixtures.h"
#include "links/DeadLinks.h"

// Qt Test runs the private slots in the order declared and feeds pathBesideLinks and merge from
// their _data slots. Each slot builds its own input, and the one that writes files does so in a
// temporary folder of its own.
class TestDeadLinks : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void pathBesideLinks_data();
  void pathBesideLinks();
  void linesRoundTrip();
  void merge_data();
  void merge();
  void fileWrittenAndRead();
  void deadLinesOfFavList();
};

void TestDeadLinks::pathBesideLinks_data() {
  QTest::addColumn<QString>("links");
  QTest::addColumn<QString>("dead");
  QTest::newRow("program folder") << "/home/u/Tagvane/links.txt"
                                  << "/home/u/Tagvane/links-dead.txt";
  // Only the last ".txt" gives way to "-dead.txt"; the earlier dot stays part of the name.
  QTest::newRow("other name") << "/x/my.links.txt"
                              << "/x/my.links-dead.txt";
  // With no ".txt" to replace, the ending is appended to the whole name.
  QTest::newRow("no .txt") << "/x/bookmarks"
                           << "/x/bookmarks-dead.txt";
  // A name that is nothing but ".txt" is kept whole, otherwise the result would be a bare
  // "-dead.txt".
  QTest::newRow("only .txt") << "/x/.txt"
                             << "/x/.txt-dead.txt";
  QTest::newRow("relative") << "links.txt"
                            << "links-dead.txt";
}

void TestDeadLinks::pathBesideLinks() {
  QFETCH(QString, links);
  QFETCH(QString, dead);
  QCOMPARE(QString::fromStdString(DeadLinksPathFor(links.toStdString())), dead);
}

void TestDeadLinks::linesRoundTrip() {
  // The caret separates fields and a line break ends the entry, so neither may survive inside a
  // reason. Each such character becomes one space, which is why "\r\n" leaves two.
  const DeadLink dead{"https://a.example/x", "bad^answer\r\nhere", "24.03.01 10:00:00"};
  const std::string line = DeadLinkLine(dead);
  QCOMPARE(line, std::string("https://a.example/x^bad answer  here^24.03.01 10:00:00"));
  // The parser has to skip a byte order mark, accept both kinds of line end, pass over the blank
  // line and the one with an empty address, and take a last line that has no line end. Two entries
  // remain of the four lines.
  const std::vector<DeadLink> read =
      ParseDeadLinks("\xEF\xBB\xBF" + line + "\r\n\n^orphan^x\nhttps://b.example/^404^24.03.01 10:00:01");
  QCOMPARE(read.size(), size_t{2});
  QCOMPARE(read[0].address, dead.address);
  // The reason comes back as it was cleaned for writing, not as it was first given.
  QCOMPARE(read[0].reason, std::string("bad answer  here"));
  QCOMPARE(read[1].reason, std::string("404"));
  QCOMPARE(read[1].checked, std::string("24.03.01 10:00:01"));
}

void TestDeadLinks::merge_data() {
  QTest::addColumn<QString>("checked");  // a letter per address a..d: the check reached it
  QTest::addColumn<QString>("found");    // the dead among those reached
  QTest::addColumn<QString>("before");   // the earlier file (also e, no longer checked)
  QTest::addColumn<QString>("after");    // what is written, in address order

  // Here a and c were reached and not found dead, so their old entries go; e goes because it is no
  // longer among the addresses.
  QTest::newRow("whole check replaces all") << "abcd"
                                            << "bd"
                                            << "ace"
                                            << "b:new d:new";
  QTest::newRow("whole check, none dead") << "abcd"
                                          << ""
                                          << "abce"
                                          << "";
  // Once the check stops after b, a is dropped as reached and alive, b gets its new entry, and c
  // and d keep their old ones. The entry for e still goes, though it was not reached.
  QTest::newRow("stopped: those not reached keep theirs") << "ab"
                                                          << "b"
                                                          << "acde"
                                                          << "b:new c:old d:old";
  QTest::newRow("nothing reached") << ""
                                   << ""
                                   << "bc"
                                   << "b:old c:old";
  QTest::newRow("first check") << "abcd"
                               << "a"
                               << ""
                               << "a:new";
}

void TestDeadLinks::merge() {
  QFETCH(QString, checked);
  QFETCH(QString, found);
  QFETCH(QString, before);
  QFETCH(QString, after);

  const std::vector<std::string> addresses = {"a", "b", "c", "d"};
  std::vector<bool> reached(addresses.size(), false);
  // The flags run parallel to addresses, 'a' being index 0. A letter past d in this column would
  // write outside the vector; e may stand only in the earlier file.
  for (const QChar c : checked) reached[static_cast<size_t>(c.unicode() - 'a')] = true;
  std::unordered_map<std::string, DeadLink> dead;
  for (const QChar c : found) {
    const std::string address(1, static_cast<char>(c.unicode()));
    // The reason "new" or "old" shows in the result which side an entry was taken from.
    dead.emplace(address, DeadLink{address, "new", "now"});
  }
  std::vector<DeadLink> earlier;
  for (const QChar c : before)
    earlier.push_back({std::string(1, static_cast<char>(c.unicode())), "old", "then"});

  QStringList written;
  // The new entries sit in an unordered map, so the fixed order expected here has to come from
  // addresses.
  for (const DeadLink& link : MergeDeadLinks(addresses, reached, dead, earlier))
    written << QString::fromStdString(link.address + ":" + link.reason);
  QCOMPARE(written.join(u' '), after);
}

void TestDeadLinks::fileWrittenAndRead() {
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links-dead.txt");
  std::vector<DeadLink> read;
  std::string error;
  // A file that does not exist yet is a success with an empty list, as before the first check.
  QVERIFY(ReadDeadLinks(path, read, error));  // missing: none
  QVERIFY(read.empty());

  const std::vector<DeadLink> links = {{"https://a.example/", "404", "24.03.01 10:00:00"},
                                       {"https://b.example/", "timeout", "24.03.01 10:00:01"}};
  QVERIFY2(WriteDeadLinks(path, links, error), error.c_str());
  // Comparing the raw bytes pins the format: no byte order mark, a plain "\n" after each entry,
  // the last one included.
  QCOMPARE(ReadBytes(path),
           std::string(
               "https://a.example/^404^24.03.01 10:00:00\nhttps://b.example/^timeout^24.03.01 10:00:01\n"));
  QVERIFY(ReadDeadLinks(path, read, error));
  QCOMPARE(read.size(), size_t{2});
  QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("links-dead.txt")});  // no temporary file left

  // A folder in its place cannot be read: that is said, not taken as none.
  QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
  QVERIFY(!ReadDeadLinks(PathIn(dir, "folder"), read, error));
  QVERIFY(!error.empty());
}

void TestDeadLinks::deadLinesOfFavList() {
  const LineList FavList = MakeList({
      "https://a.example/^tag1^0^d^d",
      "https://b.example/^news^0^d^d",
      "https://A.example/^other case^0^d^d",
      "https://a.example/^again^0^d^d",
      "https://a.example/^-settings-x^0^d^d",
  });
  // Matching is by exact address: "A.example" differs in case and stays out, while both plain
  // lines for a.example are returned in list order. The "-settings-x" line is left out although
  // its address matches, and a dead address with no line adds nothing.
  const LineList dead = DeadLines(FavList, {"https://a.example/", "https://gone.example/"});
  QCOMPARE(Texts(dead),
           (std::vector<std::string>{"https://a.example/^tag1^0^d^d", "https://a.example/^again^0^d^d"}));
  QVERIFY(DeadLines(FavList, {}).empty());
}

// This main creates no application object, so a slot added here cannot count on an event loop.
QTEST_APPLESS_MAIN(TestDeadLinks)
#include "tst_deadlinks.moc"
