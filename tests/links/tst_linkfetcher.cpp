// Titles and checks against the local test server: each case of the table
// with the title a fetch gives it and the verdict a check gives it; then
// the limits on requests at once, stopping, and what is read of a page.

#include <QTcpServer>
#include <QtTest>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../support/LocalHttpServer.h"
#include "links/LinkVerdict.h"
#include "links/net/LinkFetcher.h"

namespace {

constexpr int kLongEnough = 60000;  // for an answer from this machine, however busy
constexpr int kStallMs = 300;       // the timeout where a stalled server is the case

struct Batch {
  std::vector<LinkResult> results;
  bool stopped = false;
};

// Runs a batch to its end on this thread's event loop.
Batch Fetch(LinkTask task, const std::vector<std::string>& addresses, FetchLimits limits,
            const std::function<void(LinkFetcher&)>& whileRunning = {}) {
  Batch batch;
  batch.results.resize(addresses.size());
  bool finished = false;
  LinkFetcher fetcher(task, limits);
  fetcher.onResult = [&](size_t i, const LinkResult& result) { batch.results[i] = result; };
  fetcher.onFinished = [&](bool stopped) {
    finished = true;
    batch.stopped = stopped;
  };
  fetcher.start(addresses);
  if (whileRunning) whileRunning(fetcher);
  [&] { QTRY_VERIFY_WITH_TIMEOUT(finished, kLongEnough); }();
  return batch;
}

// A port on which nothing listens: taken, then let go.
quint16 ClosedPort() {
  QTcpServer server;
  if (!server.listen(QHostAddress::LocalHost)) return 9;
  return server.serverPort();
}

}  // namespace

class TestLinkFetcher : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void cases_data();
  void cases();
  void checkAsksHeadThenGet();
  void atMostFourToOneHost();
  void atMostJobsInAll();
  void stopDropsEverything();
  void hugePageIsNotReadWhole();

 private:
  std::string address(const char* path) const { return server_.url(QString::fromUtf8(path)).toStdString(); }

  LocalHttpServer server_;
  bool secondHost_ = false;
};

void TestLinkFetcher::initTestCase() {
  QVERIFY(server_.listen({QStringLiteral("127.0.0.1")}));
  // A second loopback address, for the limits per host; a machine that
  // has only 127.0.0.1 skips those.
  auto second = std::make_unique<LocalHttpServer>();
  secondHost_ = second->listen({QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2")});
}

void TestLinkFetcher::cases_data() {
  QTest::addColumn<QString>("address");  // "{}" stands for the server, http://127.0.0.1:port
  QTest::addColumn<QString>("title");    // what a title fetch gives
  QTest::addColumn<int>("state");        // what a check gives
  QTest::addColumn<QString>("reason");   // DeadReason, for a dead link

  const int alive = int(LinkState::Alive);
  const int dead = int(LinkState::Dead);
  const int skipped = int(LinkState::Skipped);
  auto row = [](const char* name, const char* address, const char* title, int state, const char* reason) {
    QTest::newRow(name) << QString::fromUtf8(address) << QString::fromUtf8(title) << state
                        << QString::fromUtf8(reason);
  };
  row("a title", "{}/title", "A plain title", alive, "");
  row("no title", "{}/no-title", "", alive, "");
  row("a title after 300 KB, not read", "{}/late-title", "", alive, "");
  row("UTF-8", "{}/utf8", "Grüße aus Köln — schön", alive, "");
  row("ISO-8859-1 by header", "{}/latin1-header", "Café crème € 5", alive, "");
  row("ISO-8859-1 by meta", "{}/latin1-meta", "Naïve résumé", alive, "");
  row("Windows-1251 by meta http-equiv", "{}/cp1251-meta", "Привет", alive, "");
  row("UTF-16 with a byte-order mark", "{}/utf16", "Wide page é", alive, "");
  row("entities", "{}/entities", "Fish & Chips <3 été – café bar &bogus;", alive, "");
  row("white space, carets, line breaks", "{}/spaces", "Line one line two", alive, "");
  row("one redirect", "{}/redirect/1", "Arrived", alive, "");
  row("five redirects", "{}/redirect/5", "Arrived", alive, "");
  row("six redirects", "{}/redirect/6", "", dead, "too many redirects");
  row("a redirect loop", "{}/loop/a", "", dead, "redirect loop");
  row("a redirect to ftp", "{}/to-ftp", "", dead, "redirect to a non-web address");
  row("cookies of the redirect kept", "{}/cookie", "Cookie kept", alive, "");
  row("404", "{}/status/404", "", dead, "404");
  row("410", "{}/status/410", "", dead, "410");
  row("500", "{}/status/500", "", dead, "500");
  row("403: there, kept from us", "{}/status/403", "", alive, "");
  row("a server that refuses HEAD", "{}/no-head", "Only GET", alive, "");
  row("a stalled server", "{}/stall", "", dead, "timeout");
  row("not HTML", "{}/pdf", "", alive, "");
  row("a huge page", "{}/huge", "Huge page", alive, "");
  row("a huge page without title", "{}/huge-no-title", "", alive, "");
  row("nothing listening", "http://127.0.0.1:{closed}/", "", dead, "connection refused");
  row("a non-HTTP scheme", "ftp://127.0.0.1/file", "", skipped, "");
  row("not a valid address", "http://exa mple^.com/", "", dead, "not a valid address");
}

void TestLinkFetcher::cases() {
  QFETCH(QString, address);
  QFETCH(QString, title);
  QFETCH(int, state);
  QFETCH(QString, reason);

  address.replace(QStringLiteral("{}"), server_.url(QString()));
  address.replace(QStringLiteral("{closed}"), QString::number(ClosedPort()));
  FetchLimits limits;
  limits.timeoutMs = address.endsWith(QStringLiteral("/stall")) ? kStallMs : kLongEnough;
  const std::vector<std::string> addresses = {address.toStdString()};

  const Batch titles = Fetch(LinkTask::Title, addresses, limits);
  QVERIFY(!titles.stopped);
  QCOMPARE(QString::fromStdString(titles.results[0].title), title);

  const Batch check = Fetch(LinkTask::Check, addresses, limits);
  const LinkResult& result = check.results[0];
  QCOMPARE(int(result.state), state);
  if (state == int(LinkState::Dead)) QCOMPARE(QString::fromStdString(DeadReason(result)), reason);
  // A check reads no page.
  QVERIFY(result.title.empty());
}

void TestLinkFetcher::checkAsksHeadThenGet() {
  FetchLimits limits;
  limits.timeoutMs = kLongEnough;
  const int headBefore = server_.requests(QStringLiteral("HEAD"), QStringLiteral("/title"));
  const int getBefore = server_.requests(QStringLiteral("GET"), QStringLiteral("/title"));
  Fetch(LinkTask::Check, {address("/title")}, limits);
  QCOMPARE(server_.requests(QStringLiteral("HEAD"), QStringLiteral("/title")), headBefore + 1);
  QCOMPARE(server_.requests(QStringLiteral("GET"), QStringLiteral("/title")), getBefore);

  const int refusedHead = server_.requests(QStringLiteral("HEAD"), QStringLiteral("/no-head"));
  const int thenGet = server_.requests(QStringLiteral("GET"), QStringLiteral("/no-head"));
  Fetch(LinkTask::Check, {address("/no-head")}, limits);
  QCOMPARE(server_.requests(QStringLiteral("HEAD"), QStringLiteral("/no-head")), refusedHead + 1);
  QCOMPARE(server_.requests(QStringLiteral("GET"), QStringLiteral("/no-head")), thenGet + 1);

  // A dead answer to HEAD is asked once more, with GET, to be sure.
  const int deadGets = server_.requests(QStringLiteral("GET"), QStringLiteral("/status/404"));
  Fetch(LinkTask::Check, {address("/status/404")}, limits);
  QCOMPARE(server_.requests(QStringLiteral("GET"), QStringLiteral("/status/404")), deadGets + 1);
}

void TestLinkFetcher::atMostFourToOneHost() {
  LocalHttpServer server;
  QVERIFY(server.listen());
  std::vector<std::string> addresses;
  for (int i = 0; i < 10; ++i)
    addresses.push_back(server.url(QStringLiteral("/delay/1000/%1").arg(i)).toStdString());
  FetchLimits limits;
  limits.timeoutMs = kLongEnough;
  const Batch batch = Fetch(LinkTask::Check, addresses, limits);
  for (const LinkResult& result : batch.results) QCOMPARE(int(result.state), int(LinkState::Alive));
  QCOMPARE(server.mostOpenToOneHost(), 4);
  QCOMPARE(server.totalRequests(), 10);
}

void TestLinkFetcher::atMostJobsInAll() {
  if (!secondHost_) QSKIP("this machine has no second loopback address");
  LocalHttpServer server;
  QVERIFY(server.listen({QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2")}));
  std::vector<std::string> addresses;
  for (int i = 0; i < 8; ++i)
    addresses.push_back(
        server.url(QStringLiteral("/delay/1000/%1").arg(i), QStringLiteral("127.0.0.%1").arg(1 + i % 2))
            .toStdString());
  FetchLimits limits;
  limits.jobs = 6;
  limits.timeoutMs = kLongEnough;
  Fetch(LinkTask::Title, addresses, limits);
  QCOMPARE(server.mostOpen(), 6);
  QVERIFY(server.mostOpenToOneHost() <= 4);
}

void TestLinkFetcher::stopDropsEverything() {
  LocalHttpServer server;
  QVERIFY(server.listen());
  std::vector<std::string> addresses = {server.url(QStringLiteral("/title")).toStdString()};
  for (int i = 0; i < 6; ++i) addresses.push_back(server.url(QStringLiteral("/stall")).toStdString());
  FetchLimits limits;
  limits.timeoutMs = kLongEnough;
  int results = 0;
  const Batch batch = Fetch(LinkTask::Title, addresses, limits, [&](LinkFetcher& fetcher) {
    auto counting = fetcher.onResult;
    fetcher.onResult = [&, counting](size_t i, const LinkResult& result) {
      ++results;
      counting(i, result);
    };
    // The title is in, four stalled requests are open (four to a host),
    // the other two wait their turn.
    QTRY_VERIFY_WITH_TIMEOUT(results == 1 && server.openNow() == 4, kLongEnough);
    fetcher.stop();
    QVERIFY(!fetcher.running());
  });
  QVERIFY(batch.stopped);
  QCOMPARE(results, 1);
  QCOMPARE(batch.results[0].title, std::string("A plain title"));
  // The requests under way are dropped, and no waiting one is sent.
  QTRY_COMPARE_WITH_TIMEOUT(server.openNow(), 0, kLongEnough);
  QCOMPARE(server.requests(QStringLiteral("GET"), QStringLiteral("/stall")), 4);
}

void TestLinkFetcher::hugePageIsNotReadWhole() {
  LocalHttpServer server;
  QVERIFY(server.listen());
  FetchLimits limits;
  limits.timeoutMs = kLongEnough;
  const Batch batch =
      Fetch(LinkTask::Title, {server.url(QStringLiteral("/huge-no-title")).toStdString()}, limits);
  QCOMPARE(int(batch.results[0].state), int(LinkState::Alive));
  // 64 MB offered; what the sockets' buffers hold beyond the 256 KB read
  // is a few MB at most.
  QTRY_COMPARE_WITH_TIMEOUT(server.openNow(), 0, kLongEnough);
  QVERIFY2(server.bodyBytesSent() < 32 * 1024 * 1024, qPrintable(QString::number(server.bodyBytesSent())));
}

QTEST_GUILESS_MAIN(TestLinkFetcher)
#include "tst_linkfetcher.moc"
