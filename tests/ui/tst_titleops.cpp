// Page titles and dead links in the window, against the local test server:
// Alt+W on the list shown, Esc stopping it, the "-dead" view, and no request
// sent for a copied address.

#include <QFile>

#include "../support/LocalHttpServer.h"
#include "links/net/LinkFetcher.h"
#include "store/ui/FavEditOps.h"
#include "support/TestWindow.h"
#include "view/ui/ViewOps.h"

namespace {

// Upper limit in milliseconds for the waits on the network. A wait ends as soon as its condition
// holds, so only a failing test takes the full minute.
constexpr int kLongEnough = 60000;

}  // namespace

// Each test gets a window of its own, but all of them share one server that listens from
// initTestCase() on. Request counts therefore add up from test to test: a test either compares
// with a count taken beforehand or asks about a path that no other test fetches.
class TestTitleOps : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanup();

  void altWTitlesTheLinesShown();
  void altWWithEmptySearchTakesTheSelectedLine();
  void escStopsAndSavesTheTitlesFetched();
  void copyingAnAddressSendsNoRequest();
  void deadView();
  void deadViewWithoutACheck();

 private:
  TForm1& f() { return *w_->form; }
  std::string url(const QString& path) const { return server_.url(path).toStdString(); }
  void start(const std::string& lines);
  void search(const std::string& text);
  // The FavList line whose path is `path`.
  FavRecord fav(const std::string& path) const;
  QString caption() const { return w_->form->PanelTop->caption(); }

  LocalHttpServer server_;
  std::unique_ptr<TestWindow> w_;
};

void TestTitleOps::initTestCase() { QVERIFY(server_.listen()); }

void TestTitleOps::init() { w_ = std::make_unique<TestWindow>(); }

void TestTitleOps::cleanup() { w_.reset(); }

void TestTitleOps::start(const std::string& lines) {
  // Settings lines first, so that the list is long enough to be searched.
  const std::string settings =
      "#20202A^-settings-Color-Main^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
      "#D0D0D0^-settings-Color-Main-Text^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
      "#505060^-settings-Color-Line^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
      "https://elsewhere.example/^tag1^0^23.03.01 10:00:00^23.03.01 10:00:00\n";
  w_->start(QByteArray::fromStdString(settings + lines));
  // With the timer stopped, the clipboard is looked at only when a test calls TimerClipTimer()
  // itself.
  f().TimerClip->stop();
}

// Fills the box as well as running the search, because Alt+W behaves differently when the box is
// empty.
void TestTitleOps::search(const std::string& text) {
  f().MemoSearch->setPlainText(QString::fromStdString(text));
  RunSearch(f(), text);
}

// Looks through FavList and not the view, so it also finds lines that the search hides. It goes
// from the end, so of two lines with the same path the later one counts; with no match the result
// is a default record.
FavRecord TestTitleOps::fav(const std::string& path) const {
  for (int i = w_->form->state.FavList.count() - 1; i >= 0; --i) {
    FavRecord record = GetFav(w_->form->state.FavList, i);
    if (record.Path == path) return record;
  }
  return {};
}

void TestTitleOps::altWTitlesTheLinesShown() {
  const std::string title = url(QStringLiteral("/title"));
  const std::string utf8 = url(QStringLiteral("/utf8"));
  const std::string gone = url(QStringLiteral("/status/404"));
  const std::string tagged = url(QStringLiteral("/latin1-meta"));
  // Four cases in one list: a tagged line with a count, a line with an empty tag, a page that
  // answers 404, and a line whose tag is not "tag1".
  start(title + "^tag1^2^23.03.02 10:00:00^23.03.02 10:00:00\n" + utf8 +
        "^^0^23.03.03 10:00:00^23.03.03 10:00:00\n" + gone + "^tag1^0^23.03.04 10:00:00^23.03.04 10:00:00\n" +
        tagged + "^news^0^23.03.05 10:00:00^23.03.05 10:00:00\n");
  // The search text is the server's host, which leaves out the settings lines and
  // elsewhere.example: four rows remain.
  search("127.0.0.1");
  QCOMPARE(f().state.ViewList.count(), 4);

  w_->pressKey(Qt::Key_W, Qt::AltModifier);
  QVERIFY(f().TitleFetch);
  QVERIFY2(caption().startsWith(QStringLiteral("Fetching titles: ")), qPrintable(caption()));
  // TitleFetch is set only while a fetch runs, so its return to null marks the end.
  QTRY_VERIFY_WITH_TIMEOUT(!f().TitleFetch, kLongEnough);

  // The title goes behind the tag; the count and the first date stay as they were.
  QCOMPARE(fav(title).Tag, std::string("tag1 A plain title"));
  QCOMPARE(fav(title).Count, std::string("2"));
  QCOMPARE(fav(title).DateA, std::string("23.03.02 10:00:00"));
  // This line began with an empty tag, so it gains "tag1" along with its title.
  QCOMPARE(fav(utf8).Tag, std::string("tag1 Grüße aus Köln — schön"));
  QCOMPARE(fav(gone).Tag, std::string("tag1"));
  QCOMPARE(fav(tagged).Tag, std::string("news"));
  // Zero requests shows that the "news" line was left out before fetching, not fetched and then
  // ignored.
  QCOMPARE(server_.requests(QString(), QStringLiteral("/latin1-meta")), 0);
  // Saved, and the line not shown was not fetched.
  QVERIFY(
      w_->links().contains(QByteArray::fromStdString(title + "^tag1 A plain title^2^23.03.02 10:00:00^")));
  QVERIFY(w_->links().contains("https://elsewhere.example/^tag1^0^"));
  // Three, not four: the "news" line is not counted, and of the three fetched the 404 gave no
  // title.
  QCOMPARE(caption(), QStringLiteral("2 of 3 bookmarks got a title"));
  QVERIFY(w_->noticeShown());
  // A search for "tag1" still finds them.
  search("tag1 ");
  // The space at the end matters: the 404 line and elsewhere.example hold a bare "tag1" and stay
  // out, leaving the two titled lines.
  QCOMPARE(f().state.ViewList.count(), 2);
}

void TestTitleOps::altWWithEmptySearchTakesTheSelectedLine() {
  const std::string title = url(QStringLiteral("/title"));
  const std::string utf8 = url(QStringLiteral("/utf8"));
  start(title + "^tag1^0^23.03.02 10:00:00^23.03.02 10:00:00\n" + utf8 +
        "^tag1^0^23.03.03 10:00:00^23.03.03 10:00:00\n");
  search("127.0.0.1");
  // The row is found by its path, so the test does not depend on the sort order.
  for (int row = 0; row < f().state.ViewList.count(); ++row)
    if (GetViewFav(f().state.ViewList, row).Path == utf8) SelectViewRow(f(), row);
  QCOMPARE(GetFav(f().state.FavList, f().state.SelectedFav).Path, utf8);
  // Emptied last, with the utf8 line already selected, so that the key meets an empty box and a
  // known selection.
  f().MemoSearch->clear();

  // The server may already have served this path in an earlier test, so only a rise in the count
  // would show a fetch.
  const int titleRequests = server_.requests(QString(), QStringLiteral("/title"));
  w_->pressKey(Qt::Key_W, Qt::AltModifier);
  QTRY_VERIFY_WITH_TIMEOUT(!f().TitleFetch, kLongEnough);
  QCOMPARE(fav(utf8).Tag, std::string("tag1 Grüße aus Köln — schön"));
  QCOMPARE(fav(title).Tag, std::string("tag1"));
  QCOMPARE(server_.requests(QString(), QStringLiteral("/title")), titleRequests);
}

void TestTitleOps::escStopsAndSavesTheTitlesFetched() {
  const std::string title = url(QStringLiteral("/title"));
  std::string lines = title + "^tag1^0^23.03.02 10:00:00^23.03.02 10:00:00\n";
  // The differing queries make three separate bookmarks, whose requests stay open until the fetch
  // is stopped.
  for (int i = 1; i <= 3; ++i)
    lines += url(QStringLiteral("/stall?%1").arg(i)) + "^tag1^0^23.03.03 10:00:00^23.03.03 10:00:00\n";
  start(lines);
  search("127.0.0.1");
  w_->pressKey(Qt::Key_W, Qt::AltModifier);
  LinkFetcher* fetcher = f().TitleFetch;
  QVERIFY(fetcher);
  // Waits for a fixed state, one page answered and three still open; without it the "1 of 4" in
  // the captions would depend on timing.
  QTRY_VERIFY_WITH_TIMEOUT(fetcher->done() == 1 && server_.openNow() == 3, kLongEnough);
  QCOMPARE(caption(), QStringLiteral("Fetching titles: 1 of 4, 1 found (Esc stops)"));
  // A second Alt+W while it runs starts nothing.
  w_->pressKey(Qt::Key_W, Qt::AltModifier);
  QCOMPARE(f().TitleFetch, fetcher);

  w_->pressKey(Qt::Key_Escape);
  // Checked without waiting: the key press itself must end the fetch and save.
  QVERIFY(!f().TitleFetch);
  QCOMPARE(fav(title).Tag, std::string("tag1 A plain title"));
  QVERIFY(w_->links().contains(QByteArray::fromStdString(title + "^tag1 A plain title^")));
  QCOMPARE(fav(url(QStringLiteral("/stall?2"))).Tag, std::string("tag1"));
  QCOMPARE(caption(), QStringLiteral("Stopped: 1 of 4 bookmarks got a title"));
  // That Esc stopped the fetch and did nothing else: the search stays.
  QCOMPARE(f().MemoSearch->rawText(), QStringLiteral("127.0.0.1"));
  // The server notices the closed connections only once events are handled, hence a wait here.
  QTRY_COMPARE_WITH_TIMEOUT(server_.openNow(), 0, kLongEnough);
}

void TestTitleOps::copyingAnAddressSendsNoRequest() {
  start(std::string());
  const int before = server_.totalRequests();
  w_->fake.clipboard.content = url(QStringLiteral("/title?copied"));
  // Called by hand because start() stopped the timer.
  f().TimerClipTimer();
  QCOMPARE(fav(url(QStringLiteral("/title?copied"))).Tag, std::string("tag1"));
  // Gives a request queued by the handler a chance to go out before the counts are compared.
  QCoreApplication::processEvents();
  QCOMPARE(server_.totalRequests(), before);
  QCOMPARE(server_.openNow(), 0);
}

void TestTitleOps::deadView() {
  const std::string a = "https://a.example/";
  const std::string b = "https://b.example/";
  start(a + "^news^0^23.03.02 10:00:00^23.03.02 10:00:00\n" + b +
        "^tag1^0^23.03.03 10:00:00^23.03.03 10:00:00\n" +
        "https://c.example/^news^0^23.03.04 10:00:00^23.03.04 10:00:00\n");
  // Written by hand, so no address here is ever requested, and after the window has started, so
  // the view must pick it up later.
  QFile dead(w_->dir.filePath(QStringLiteral("links-dead.txt")));
  QVERIFY(dead.open(QIODevice::WriteOnly));
  // Two findings match bookmarks and gone.example matches none, while c.example has no finding:
  // "-dead" shows two rows.
  dead.write(QByteArray::fromStdString(a + "^404^24.01.01 10:00:00\n" + b + "^timeout^24.01.01 10:00:00\n" +
                                       "https://gone.example/^410^24.01.01 10:00:00\n"));
  dead.close();

  search("-dead");
  QCOMPARE(f().state.ViewList.count(), 2);
  // Text before "-dead" narrows the view further: b is dead but tagged "tag1", c is "news" but not
  // dead, so only a is left.
  search("news-dead");
  QCOMPARE(f().state.ViewList.count(), 1);
  QCOMPARE(GetViewFav(f().state.ViewList, 0).Path, a);

  // Deleted from the dead view with the usual key, it leaves the view.
  search("-dead");
  SelectViewRow(f(), 0);
  // Either address may be in the first row, so the one about to be deleted is remembered.
  const std::string first = GetFav(f().state.FavList, f().state.SelectedFav).Path;
  QVERIFY(DeleteSelectedFav(f()));
  QCOMPARE(f().state.ViewList.count(), 1);
  QVERIFY(GetViewFav(f().state.ViewList, 0).Path != first);
  // links.txt never holds the check's findings.
  QVERIFY(!w_->links().contains("^404^"));
}

void TestTitleOps::deadViewWithoutACheck() {
  start(
      "https://a.example/^news^0^23.03.02 10:00:00^23.03.02 10:00:00\n"
      "https://b.example/^news^0^23.03.02 10:00:00^23.03.02 10:00:00\n");
  search("-dead");
  // Without a links-dead.txt the view is empty, not unfiltered, and a notice appears.
  QCOMPARE(f().state.ViewList.count(), 0);
  QVERIFY(w_->noticeShown());
}

QTEST_MAIN(TestTitleOps)
#include "tst_titleops.moc"
