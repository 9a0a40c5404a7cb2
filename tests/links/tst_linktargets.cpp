// Which bookmarks the title fetch and the link check take, the order of
// their requests, and what an answer says of a link.

#include <QtTest>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "links/HostQueue.h"
#include "links/LinkTargets.h"
#include "links/LinkVerdict.h"

class TestLinkTargets : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void wantsTitle_data();
  void wantsTitle();
  void titleTagIsNeverASettingOrFolder();
  void plans();
  void hostLimits_data();
  void hostLimits();
  void hostsTakeTurns();
  void redirectedJobGoesFirst();
  void verdicts();
  void redirects_data();
  void redirects();
};

void TestLinkTargets::wantsTitle_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<bool>("wantsTitle");
  // Separate from wantsTitle: many lines are checked without wanting a title.
  QTest::addColumn<bool>("checked");

  auto row = [](const char* name, const char* line, bool title, bool checked) {
    QTest::newRow(name) << QString::fromUtf8(line) << title << checked;
  };
  row("captured", "https://a.example/^tag1^0^23.04.01 10:00:00^23.04.01 10:00:00", true, true);
  row("no tag", "http://a.example/x^^0^23.04.01 10:00:00^23.04.01 10:00:00", true, true);
  // The scheme is matched in any case, unlike the tag below, where TAG1 counts as the user's own.
  row("path only", "HTTPS://A.EXAMPLE/", true, true);
  // Only a bare tag1 or an empty tag waits for a title; once a title follows tag1, the line is not
  // fetched again.
  row("titled already", "https://a.example/^tag1 Its title^0^d^d", false, true);
  row("tagged by the user", "https://a.example/^news^0^d^d", false, true);
  row("other case of tag1", "https://a.example/^TAG1^0^d^d", false, true);
  // Still counts as checked, because the plan for a check reports such addresses as not http.
  row("ftp", "ftp://files.example/^tag1^0^d^d", false, true);
  row("scheme alone", "https://^tag1^0^d^d", false, true);
  row("settings line", "https://www.example/search?q=%s^-settings-Search-F1^0^d^d", false, false);
  // A hyphen matters only at the start of the tag: this line is checked, while the settings line
  // and -mine are not.
  row("translation line", "https://x.example/^x-translation-y^0^d^d", false, true);
  row("hyphen tag", "https://x.example/^-mine^0^d^d", false, false);
  row("folder", "/home/user^.dir^0^d^d", false, false);
  row("note", "some words^.text^0^d^d", false, false);
  // The address decides, not the .text tag: the note before this one holds plain words and is left
  // out.
  row("note that is an address", "https://a.example/^.text^0^d^d", false, true);
  row("empty line", "", false, false);
}

void TestLinkTargets::wantsTitle() {
  QFETCH(QString, line);
  QFETCH(bool, wantsTitle);
  QFETCH(bool, checked);
  QCOMPARE(WantsTitle(line.toStdString()), wantsTitle);
  QCOMPARE(IsCheckedBookmark(line.toStdString()), checked);
}

// A page chooses its own title, and one such as -settings-Font-Size would turn the bookmark into a
// settings line if it stood at the start of the tag. The prefix prevents that, and is there even
// for an empty title.
void TestLinkTargets::titleTagIsNeverASettingOrFolder() {
  for (const char* title : {"-settings-Font-Size", ".dir", ".text", "", "A title"}) {
    const std::string tag = TitleTag(title);
    QVERIFY(tag.starts_with("tag1 "));
  }
}

void TestLinkTargets::plans() {
  const std::vector<std::string_view> lines = {
      "https://a.example/^tag1^0^d^d", "https://b.example/^news^0^d^d",
      "https://a.example/^^0^d^d",     "ftp://f.example/^tag1^0^d^d",
      "https://c.example/^tag1^0^d^d", "https://q.example/?q=%s^-settings-Search-F1^0^d^d",
      "ftp://f.example/^other^0^d^d",  "https://b.example/^news^0^d^d",
  };
  const AddressPlan titles = PlanTitles(lines);
  QCOMPARE(titles.addresses, (std::vector<std::string>{"https://a.example/", "https://c.example/"}));
  QCOMPARE(titles.lines[0], (std::vector<std::string>{std::string(lines[0]), std::string(lines[2])}));
  // Counts lines, not addresses: two for a.example and one for c.example.
  QCOMPARE(titles.lineCount, 3);

  const CheckPlan check = PlanCheck(lines);
  // Each address once, in the order first met, whatever its tag; the settings line's address is
  // missing.
  QCOMPARE(check.addresses,
           (std::vector<std::string>{"https://a.example/", "https://b.example/", "https://c.example/"}));
  // The ftp address stands on two lines but is counted once.
  QCOMPARE(check.notHttp, 1);
}

void TestLinkTargets::hostLimits_data() {
  QTest::addColumn<int>("total");
  QTest::addColumn<int>("perHost");
  QTest::addColumn<QStringList>("hosts");  // one job each

  QTest::newRow("one host") << 16 << 4 << QStringList(40, QStringLiteral("a"));
  // The total of 3 is below the 4 allowed to a host, so the total is what limits here.
  QTest::newRow("two hosts, total first")
      << 3 << 4 << (QStringList(10, QStringLiteral("a")) + QStringList(10, QStringLiteral("b")));
  QStringList many;
  // Spreads 100 jobs over h0 to h6, so each host has at least 14 waiting and none runs short at
  // the start.
  for (int i = 0; i < 100; ++i) many << QStringLiteral("h%1").arg(i % 7);
  QTest::newRow("seven hosts mixed") << 16 << 4 << many;
  QTest::newRow("one at a time") << 1 << 4 << many;
}

// Plays the part of the fetcher: takes jobs until the queue gives no more, ends the oldest, and
// goes round again, testing both limits at each start.
void TestLinkTargets::hostLimits() {
  QFETCH(int, total);
  QFETCH(int, perHost);
  QFETCH(QStringList, hosts);

  HostQueue queue(total, perHost);
  // The id is the index into hosts, which lets the loop below check that a job comes back with its
  // own host.
  for (int i = 0; i < hosts.size(); ++i) queue.push(hosts[i].toStdString(), static_cast<size_t>(i));
  std::map<std::string, int> running;
  std::vector<std::pair<size_t, std::string>> underWay;
  std::set<size_t> started;
  int most = 0;
  // Start what may start, then end the oldest request, until all are done.
  while (started.size() < static_cast<size_t>(hosts.size()) || !underWay.empty()) {
    while (const auto next = queue.next()) {
      QCOMPARE(next->host, hosts[static_cast<int>(next->id)].toStdString());
      // insert() reports false for an id already there, so a job handed out twice fails here.
      QVERIFY(started.insert(next->id).second);
      underWay.emplace_back(next->id, next->host);
      QVERIFY(++running[next->host] <= perHost);
      QVERIFY(static_cast<int>(underWay.size()) <= total);
    }
    most = std::max(most, static_cast<int>(underWay.size()));
    // Jobs remain but none is running: the queue would be stuck. Without this check, front() below
    // would be called on an empty vector.
    QVERIFY(!underWay.empty());
    // Frees the place at this host and in the total; without it next() would have nothing more to
    // give once the limits are reached.
    queue.done(underWay.front().second);
    --running[underWay.front().second];
    underWay.erase(underWay.begin());
  }
  QCOMPARE(queue.running(), 0);
  QCOMPARE(queue.waiting(), size_t{0});
  const int hostCount = static_cast<int>(QSet<QString>(hosts.begin(), hosts.end()).size());
  // The limits must be reached as well as kept: min(16, 4) = 4 for one host, min(3, 8) = 3 for
  // two, min(16, 28) = 16 for seven.
  QCOMPARE(most, std::min(total, perHost * hostCount));
}

void TestLinkTargets::hostsTakeTurns() {
  // A site with many links does not hold the others back.
  HostQueue queue(2, 4);
  for (size_t i = 0; i < 10; ++i) queue.push("big", i);
  queue.push("small", 10);
  std::vector<std::string> order;
  for (int round = 0; round < 3; ++round) {
    // Starts are collected before any is ended. Calling done() inside the loop would free a place
    // at once, and one round would run the whole queue.
    std::vector<std::string> started;
    while (const auto next = queue.next()) started.push_back(next->host);
    for (const std::string& host : started) {
      order.push_back(host);
      queue.done(host);
    }
  }
  // Among the first two starts one must be small, though ten jobs of big were pushed before it; in
  // plain order of arrival both would be big.
  QVERIFY(std::find(order.begin(), order.begin() + 2, "small") != order.begin() + 2);
}

void TestLinkTargets::redirectedJobGoesFirst() {
  HostQueue queue(1, 4);
  queue.push("a", 1);
  queue.push("a", 2);
  const auto first = queue.next();
  QCOMPARE(first->id, size_t{1});
  // The total is 1, so the place has to be given back before the job can start again.
  queue.done("a");
  queue.push("a", 1, true);  // redirected, goes on before 2
  QCOMPARE(queue.next()->id, size_t{1});
}

void TestLinkTargets::verdicts() {
  // A refusal such as 401, 403 or 429 still shows that something is there, so it does not make a
  // link dead.
  for (const int alive : {200, 204, 301, 304, 401, 403, 407, 429})
    QVERIFY2(!StatusIsDead(alive), qPrintable(QString::number(alive)));
  for (const int dead : {400, 404, 405, 410, 451, 500, 502, 503})
    QVERIFY2(StatusIsDead(dead), qPrintable(QString::number(dead)));
  // StatusIsDead calls 405 dead, but after HEAD it may only mean that the method is refused, so
  // GET has to decide.
  QVERIFY(HeadNeedsGet(405));
  QVERIFY(HeadNeedsGet(501));
  QVERIFY(HeadNeedsGet(404));
  QVERIFY(!HeadNeedsGet(200));
  QVERIFY(!HeadNeedsGet(403));
  // The status is the reason if there is one; with status 0 the error text is.
  QCOMPARE(DeadReason(LinkResult{LinkState::Dead, 410, {}, {}}), std::string("410"));
  QCOMPARE(DeadReason(LinkResult{LinkState::Dead, 0, "timeout", {}}), std::string("timeout"));
}

void TestLinkTargets::redirects_data() {
  QTest::addColumn<int>("followed");  // redirects followed before this one
  QTest::addColumn<QString>("next");
  QTest::addColumn<int>("step");

  QTest::newRow("first") << 0 << "https://b.example/" << int(RedirectStep::Follow);
  QTest::newRow("fifth") << 4 << "https://b.example/5" << int(RedirectStep::Follow);
  QTest::newRow("sixth") << 5 << "https://b.example/6" << int(RedirectStep::TooMany);
  // Both rules apply to this one, and the loop is the answer that wins.
  QTest::newRow("sixth, back to one met") << 5 << "https://a.example/" << int(RedirectStep::Loop);
  QTest::newRow("to ftp") << 0 << "ftp://b.example/" << int(RedirectStep::NotWeb);
  QTest::newRow("to javascript") << 0 << "javascript:alert(1)" << int(RedirectStep::NotWeb);
}

void TestLinkTargets::redirects() {
  QFETCH(int, followed);
  QFETCH(QString, next);
  QFETCH(int, step);
  std::vector<std::string> visited = {"https://a.example/"};
  for (int i = 1; i <= followed; ++i) visited.push_back("https://b.example/" + std::to_string(i));
  QCOMPARE(int(NextRedirect(visited, next.toStdString())), step);
}

QTEST_APPLESS_MAIN(TestLinkTargets)
#include "tst_linktargets.moc"
