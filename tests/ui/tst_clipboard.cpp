// Clipboard capture on the window: a copied address becomes a bookmark once
// per copy, the title bar says what the clipboard holds, a notification goes
// out only when the user asked for them, and a capture leaves an open edit
// alone.

#include <QFile>

#include "clipboard/ClipCapture.h"
#include "store/ui/FavEditOps.h"
#include "support/TestWindow.h"
#include "view/ui/ViewOps.h"

namespace {

const char kLinks[] =
    "#20202A^-settings-Color-Main^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "#D0D0D0^-settings-Color-Main-Text^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "https://b.example/^news^3^23.03.02 10:00:00^23.03.05 10:00:00\n"
    "https://a.example/^docs^9^23.03.01 10:00:00^23.03.09 10:00:00\n"
    // More than five lines, so that the list shows them.
    "https://c.example/^misc^1^23.02.01 10:00:00^23.02.01 10:00:00\n"
    "https://d.example/^misc^1^23.02.02 10:00:00^23.02.02 10:00:00\n";

}  // namespace

class TestClipboard : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup();

  void twoTicks_data();
  void twoTicks();
  void deletedLinkReturnsOnlyWhenCopiedAgain();
  void longTextReadOncePerCopy();
  void linkStoredByAnotherProgramIsNotAddedTwice();
  void captureLeavesAnOpenEditAlone_data();
  void captureLeavesAnOpenEditAlone();

 private:
  TForm1& f() { return *w_->form; }
  // Lines of FavList whose path is `path`, byte for byte.
  int linesWithPath(const std::string& path) const;
  QString caption() const { return w_->form->PanelTop->caption(); }

  std::unique_ptr<TestWindow> w_;
};

void TestClipboard::init() {
  w_ = std::make_unique<TestWindow>();
  w_->start(kLinks);
  // The test ticks by hand.
  f().TimerClip->stop();
}

void TestClipboard::cleanup() { w_.reset(); }

int TestClipboard::linesWithPath(const std::string& path) const {
  int lines = 0;
  for (int i = 0; i < w_->form->state.FavList.count(); ++i)
    if (GetFav(w_->form->state.FavList, i).Path == path) ++lines;
  return lines;
}

void TestClipboard::twoTicks_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("notifications");
  QTest::addColumn<bool>("added");
  QTest::addColumn<bool>("notified");
  QTest::addColumn<QString>("firstCaption");  // "-": as before the tick
  QTest::addColumn<QString>("secondCaption");

  const QString fresh = QStringLiteral("https://new.example/?q=a b");
  const QString exists = QStringLiteral("[exists] Clipboard text: ");
  QTest::newRow("new address") << fresh << "yes" << true << true << "-" << exists + fresh;
  QTest::newRow("new address, notifications \"Yes\"")
      << fresh << "Yes" << true << false << "-" << exists + fresh;
  QTest::newRow("new address, notifications off") << fresh << "no" << true << false << "-" << exists + fresh;
  const QString stored = QStringLiteral("HTTPS://A.Example/");
  QTest::newRow("stored address in other case")
      << stored << "yes" << false << false << exists + stored << exists + stored;
  QTest::newRow("text") << "some words"
                        << "yes" << false << false << "Clipboard text: some words"
                        << "Clipboard text: some words";
  // Longer than an address is captured: shown, never stored, and never
  // copied whole out of the clipboard.
  const QString huge = QStringLiteral("https://long.example/") + QString(20 << 20, QLatin1Char('p'));
  const QString hugeCaption =
      QStringLiteral("Clipboard text: https://long.example + %1 characters").arg(huge.size() - 20);
  QTest::newRow("20 MB address") << huge << "yes" << false << false << hugeCaption << hugeCaption;
  QTest::newRow("nothing") << ""
                           << "yes" << false << false << "Clipboard text: <empty>"
                           << "Clipboard text: <empty>";
}

void TestClipboard::twoTicks() {
  QFETCH(QString, text);
  QFETCH(QString, notifications);
  QFETCH(bool, added);
  QFETCH(bool, notified);
  QFETCH(QString, firstCaption);
  QFETCH(QString, secondCaption);

  f().state.settings.EnableNotifications = notifications.toStdString();
  const std::string address = text.toStdString();
  w_->fake.clipboard.content = address;
  f().PanelTop->setCaption(QStringLiteral("before"));
  const int linesBefore = f().state.FavList.count();

  f().TimerClipTimer();
  QCOMPARE(caption(), firstCaption == QLatin1String("-") ? QStringLiteral("before") : firstCaption);
  QCOMPARE(f().state.FavList.count(), linesBefore + (added ? 1 : 0));
  if (added) {
    QCOMPARE(linesWithPath(address), 1);
    QCOMPARE(w_->favWithTag("tag1").Path, address);
    QCOMPARE(w_->favWithTag("tag1").Count, std::string("0"));
    QVERIFY(w_->links().contains(QByteArray::fromStdString(address + "^tag1^0^")));
  }
  QCOMPARE(w_->fake.notifier.notices.size(), size_t(notified ? 1 : 0));
  if (notified) {
    QCOMPARE(w_->fake.notifier.notices[0].title, std::string());
    QCOMPARE(w_->fake.notifier.notices[0].text, address);
    QCOMPARE(w_->fake.notifier.notices[0].timeoutMs, 1500);
  }

  // The next tick adds nothing more.
  f().TimerClipTimer();
  QCOMPARE(caption(), secondCaption);
  QCOMPARE(f().state.FavList.count(), linesBefore + (added ? 1 : 0));
  QCOMPARE(w_->fake.notifier.notices.size(), size_t(notified ? 1 : 0));
  QVERIFY(w_->fake.clipboard.mostBytesRead <= kCaptureMaxBytes);
}

void TestClipboard::deletedLinkReturnsOnlyWhenCopiedAgain() {
  const std::string address = "https://again.example/";
  w_->fake.clipboard.copy(address);
  f().TimerClipTimer();
  f().TimerClipTimer();
  QCOMPARE(linesWithPath(address), 1);

  // Deleted while it is still on the clipboard: it stays deleted.
  SelectViewRow(f(), w_->rowOfTag("tag1"));
  QVERIFY(DeleteSelectedFav(f()));
  QCOMPARE(linesWithPath(address), 0);
  f().TimerClipTimer();
  f().TimerClipTimer();
  QCOMPARE(linesWithPath(address), 0);
  QVERIFY(!w_->links().contains(QByteArray::fromStdString(address)));
  QCOMPARE(caption(), QString::fromStdString("Clipboard text: " + address));

  // Copied again, it is a new copy, and it is captured.
  w_->fake.clipboard.copy(address);
  f().TimerClipTimer();
  QCOMPARE(linesWithPath(address), 1);
  QVERIFY(w_->links().contains(QByteArray::fromStdString(address + "^tag1^")));
}

// A text too long to be an address is read at the first tick after it is
// copied, not at every tick: it is the same until the next copy.
void TestClipboard::longTextReadOncePerCopy() {
  FakeClipboard& clipboard = w_->fake.clipboard;
  clipboard.copy("https://long.example/" + std::string(kCaptureMaxBytes, 'p'));
  f().TimerClipTimer();
  const int reads = clipboard.textReads;
  QCOMPARE(
      caption(),
      QStringLiteral("Clipboard text: https://long.example + %1 characters").arg(21 + kCaptureMaxBytes - 20));
  f().TimerClipTimer();
  f().TimerClipTimer();
  QCOMPARE(clipboard.textReads, reads);
  QCOMPARE(
      caption(),
      QStringLiteral("Clipboard text: https://long.example + %1 characters").arg(21 + kCaptureMaxBytes - 20));

  // Copied again, or something else copied: read again.
  clipboard.copy("https://short.example/");
  f().TimerClipTimer();
  QCOMPARE(clipboard.textReads, reads + 1);
  QCOMPARE(linesWithPath("https://short.example/"), 1);
}

void TestClipboard::linkStoredByAnotherProgramIsNotAddedTwice() {
  const std::string address = "https://shared.example/";
  w_->fake.clipboard.content = "words";
  f().TimerClipTimer();
  // A second Tagvane captured the copy first and saved links.txt.
  QFile file(w_->linksPath());
  QVERIFY(file.open(QIODevice::Append));
  file.write(QByteArray::fromStdString(address + "^tag1^0^23.04.02 10:00:00^23.04.02 10:00:00\n"));
  file.close();
  w_->fake.clipboard.content = address;
  f().TimerClipTimer();
  QCOMPARE(linesWithPath(address), 1);
  QCOMPARE(w_->links().count(QByteArray::fromStdString(address)), 1);
}

void TestClipboard::captureLeavesAnOpenEditAlone_data() {
  QTest::addColumn<QString>("sortBy");
  // The sorts by count and by date select the first row after a save.
  QTest::newRow("by date added") << "datea";
  QTest::newRow("by count") << "count";
  QTest::newRow("by path") << "path";
}

void TestClipboard::captureLeavesAnOpenEditAlone() {
  QFETCH(QString, sortBy);
  QVERIFY(w_->rowOfTag("news") >= 0);
  f().state.SortBy = sortBy.toStdString();
  RefreshView(f());
  SelectViewRow(f(), w_->rowOfTag("news"));
  w_->pressKey(Qt::Key_E, Qt::AltModifier);
  QVERIFY(f().PanelInfo->isVisible());
  QCOMPARE(f().focusWidget(), static_cast<QWidget*>(f().MemoTag));
  QTest::keyClicks(f().MemoTag, QStringLiteral(" weekly"));

  const std::string address = "https://captured-meanwhile.example/";
  w_->fake.clipboard.copy(address);
  f().TimerClipTimer();
  QCOMPARE(linesWithPath(address), 1);
  // The edit is as the user left it: panel, boxes, caret, line.
  QVERIFY(f().PanelInfo->isVisible());
  QCOMPARE(f().MemoTag->rawText(), QStringLiteral("news weekly"));
  QCOMPARE(f().MemoPath->rawText(), QStringLiteral("https://b.example/"));
  QCOMPARE(GetFav(f().state.FavList, f().state.SelectedFav).Tag, std::string("news"));
  QCOMPARE(f().focusWidget(), static_cast<QWidget*>(f().MemoTag));

  QTest::keyClicks(f().MemoTag, QStringLiteral("!"));
  w_->pressKey(Qt::Key_Return);
  QVERIFY(w_->links().contains("https://b.example/^news weekly!^3^"));
  QVERIFY(w_->links().contains(QByteArray::fromStdString(address + "^tag1^0^")));
}

QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
