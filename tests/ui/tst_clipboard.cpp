// Clipboard capture on the window: a copied address becomes a bookmark once,
// the title bar says what the clipboard holds, and a notification goes out
// only when the user asked for them.

#include <QFile>

#include "store/ui/FavEditOps.h"
#include "support/TestWindow.h"
#include "view/ui/ViewOps.h"

namespace {

const char kLinks[] =
    "#20202A^-settings-Color-Main^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "#D0D0D0^-settings-Color-Main-Text^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "https://b.example/^news^3^23.03.02 10:00:00^23.03.05 10:00:00\n"
    "https://a.example/^docs^9^23.03.01 10:00:00^23.03.09 10:00:00\n";

}  // namespace

class TestClipboard : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup();

  void twoTicks_data();
  void twoTicks();
  void deletedLinkIsCapturedAgain();
  void linkStoredByAnotherProgramIsNotAddedTwice();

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
}

void TestClipboard::deletedLinkIsCapturedAgain() {
  const std::string address = "https://again.example/";
  w_->fake.clipboard.content = address;
  f().TimerClipTimer();
  f().TimerClipTimer();
  QCOMPARE(linesWithPath(address), 1);

  SelectViewRow(f(), w_->rowOfTag("tag1"));
  QVERIFY(DeleteSelectedFav(f()));
  QCOMPARE(linesWithPath(address), 0);
  f().TimerClipTimer();
  QCOMPARE(linesWithPath(address), 1);
  QVERIFY(w_->links().contains(QByteArray::fromStdString(address + "^tag1^")));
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

QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
