// The change history on the window: every kind of change taken back with
// Alt+U gives links.txt back byte for byte, Alt+R does it again, the history
// outlives the window and another writer's edit, and Alt+H brings back the
// lines of any change listed.

#include <QDir>
#include <QFile>

#include "commands/KeyTable.h"
#include "store/LinksHistory.h"
#include "store/ui/FavEditOps.h"
#include "store/ui/LinksOps.h"
#include "store/ui/VisitOps.h"
#include "support/TestWindow.h"
#include "view/ui/ViewOps.h"

namespace {

// Every date apart, so that no order depends on a tie.
const char kLinks[] =
    "#20202A^-settings-Color-Main^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "0^-settings-Font-Size^0^23.04.01 10:00:01^23.04.01 10:00:01\n"
    "https://a.example/^docs^9^23.03.01 10:00:00^23.03.09 10:00:00\n"
    "https://b.example/^news^3^23.03.02 10:00:00^23.03.05 10:00:00\n"
    "https://c.example/^tag1^0^23.03.03 10:00:00^23.03.03 10:00:00\n"
    "a note^.text^0^23.03.04 10:00:00^23.03.04 10:00:00\n";

enum class Change { Tag, Path, Setting, Delete, Count, Visit, Note, Capture, FolderAdded, GoneFolderRemoved };

// A folder that is there and one that is gone, in a folder that stays.
struct Folders {
  QString kept;
  QString gone;
};

}  // namespace

Q_DECLARE_METATYPE(Change)

class TestHistory : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup();

  void undoAndRedo_data();
  void undoAndRedo();
  void undoAgainAndAgain();
  void undoAfterRestart();
  void undoKeepsAnOutsideEdit();
  void historyListRestoresAnyChange();
  void goneFolderRules();

 private:
  TForm1& f() { return *w_->form; }
  void select(const std::string& tag);
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::AltModifier) { w_->pressKey(key, modifiers); }
  // links.txt as Tagvane writes it, sorted by path.
  QByteArray settle();
  void make(Change change);
  std::vector<HistoryEntry> history();

  std::unique_ptr<TestWindow> w_;
  Folders folders_;
};

void TestHistory::init() {
  w_ = std::make_unique<TestWindow>();
  const QDir base(w_->dir.path());
  QVERIFY(base.mkpath(QStringLiteral("tree/kept")));
  folders_ = {base.filePath(QStringLiteral("tree/kept")), base.filePath(QStringLiteral("tree/gone"))};
  w_->start(QByteArray(kLinks) + folders_.gone.toUtf8() + "^.dir^0^23.03.05 10:00:00^23.03.05 10:00:00\n");
  f().TimerClip->stop();
}

void TestHistory::cleanup() { w_.reset(); }

void TestHistory::select(const std::string& tag) {
  RunSearch(f(), "^23.");  // every line
  const int row = w_->rowOfTag(tag);
  QVERIFY(row >= 0);
  SelectViewRow(f(), row);
}

QByteArray TestHistory::settle() {
  f().state.SortBy = "path";
  RefreshView(f());
  if (!SaveLinks(f())) return {};
  return w_->links();
}

std::vector<HistoryEntry> TestHistory::history() {
  std::vector<HistoryEntry> entries;
  f().state.Links.history().read(entries);
  return entries;
}

void TestHistory::make(Change change) {
  switch (change) {
    case Change::Tag:
      select("news");
      QVERIFY(SetFavTag(f(), "reading"));
      break;
    case Change::Path:
      select("news");
      QVERIFY(SetFavPath(f(), "https://0.example/moved-first"));
      break;
    case Change::Setting:
      select("-settings-Font-Size");
      QVERIFY(SetFavPath(f(), "3"));
      break;
    case Change::Delete:
      select("docs");
      QVERIFY(DeleteSelectedFav(f()));
      break;
    case Change::Count:
      select("docs");
      w_->fake.prompts.textAnswers.push_back(std::string("42"));
      press(Qt::Key_C);
      break;
    case Change::Visit:
      select("news");
      OpenFav(f(), "https://b.example/");
      break;
    case Change::Note:
      f().MemoSearch->setPlainText(QStringLiteral("remember this"));
      press(Qt::Key_T);
      break;
    case Change::Capture:
      w_->fake.clipboard.copy("https://captured.example/");
      f().TimerClipTimer();
      break;
    case Change::FolderAdded:
      QVERIFY(AddPathFav(f(), folders_.kept.toStdString()));
      break;
    case Change::GoneFolderRemoved:
      CheckDeadFolders(f());
      QVERIFY(w_->settle());
      break;
  }
}

void TestHistory::undoAndRedo_data() {
  QTest::addColumn<Change>("change");
  QTest::addColumn<QString>("command");
  QTest::newRow("tag") << Change::Tag << "Tag changed";
  QTest::newRow("path, moving the line") << Change::Path << "Path changed";
  QTest::newRow("setting") << Change::Setting << "Setting changed";
  QTest::newRow("delete") << Change::Delete << "Deleted";
  QTest::newRow("count") << Change::Count << "Count set";
  QTest::newRow("visit") << Change::Visit << "Visit counted";
  QTest::newRow("note") << Change::Note << "Note added";
  QTest::newRow("capture") << Change::Capture << "Link captured";
  QTest::newRow("folder added") << Change::FolderAdded << "Folder added";
  QTest::newRow("gone folder removed") << Change::GoneFolderRemoved << "Gone folders removed";
}

void TestHistory::undoAndRedo() {
  QFETCH(Change, change);
  QFETCH(QString, command);
  const QByteArray before = settle();
  QVERIFY(!before.isEmpty());
  make(change);
  const QByteArray changed = w_->links();
  QVERIFY(changed != before);
  QCOMPARE(QString::fromStdString(history().back().change.command), command);

  press(Qt::Key_U);
  QCOMPARE(w_->links(), before);
  QVERIFY(w_->noticeShown());
  QCOMPARE(history().back().kind, HistoryEntry::Kind::Undo);

  press(Qt::Key_R);
  const QByteArray redone = w_->links();
  // Done again, the change is made anew: the same lines, whose dates of a
  // change are those of the first time.
  QCOMPARE(redone, changed);

  press(Qt::Key_U);
  QCOMPARE(w_->links(), before);
}

void TestHistory::undoAgainAndAgain() {
  const QByteArray first = settle();
  make(Change::Tag);
  const QByteArray second = w_->links();
  make(Change::Delete);
  make(Change::Note);

  press(Qt::Key_U);
  press(Qt::Key_U);
  QCOMPARE(w_->links(), second);
  press(Qt::Key_U);
  QCOMPARE(w_->links(), first);
  // Further back there is nothing of this run's; nothing changes.
  w_->fake.prompts.messages.clear();
  press(Qt::Key_U);
  QCOMPARE(w_->links(), first);
  QVERIFY(w_->fake.prompts.messages.empty());

  // Three taken back, three done again, in their order.
  press(Qt::Key_R);
  QCOMPARE(w_->links(), second);
  // A new change ends what could be done again.
  make(Change::Capture);
  const QByteArray captured = w_->links();
  press(Qt::Key_R);
  QCOMPARE(w_->links(), captured);
}

void TestHistory::undoAfterRestart() {
  const QByteArray before = settle();
  make(Change::Delete);
  const std::string dir = w_->dir.path().toStdString() + "/";
  w_->form.reset();
  w_->form = std::make_unique<TForm1>(w_->fake.desktop(), dir);
  w_->form->show();
  w_->form->TimerStartTimer();
  w_->form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w_->form.get()));
  f().state.SortBy = "path";
  RefreshView(f());
  press(Qt::Key_U);
  QCOMPARE(w_->links(), before);
}

void TestHistory::undoKeepsAnOutsideEdit() {
  settle();
  make(Change::Tag);
  // An editor adds a line while the window runs.
  QFile file(w_->linksPath());
  QVERIFY(file.open(QIODevice::Append));
  file.write("https://by-hand.example/^hand^0^23.05.01 10:00:00^23.05.01 10:00:00\n");
  file.close();
  press(Qt::Key_U);
  const QByteArray after = w_->links();
  QVERIFY(after.contains("https://b.example/^news^3^"));
  QVERIFY(!after.contains("^reading^"));
  QVERIFY(after.contains("https://by-hand.example/^hand^"));
}

void TestHistory::historyListRestoresAnyChange() {
  settle();
  make(Change::Delete);  // docs
  make(Change::Tag);     // news -> reading
  press(Qt::Key_H);
  QVERIFY(f().MemoHistory->isVisible());
  const QStringList rows = f().MemoHistory->toPlainText().split(u'\n');
  QVERIFY(rows.size() >= 2);
  QVERIFY(rows[0].contains(QStringLiteral("Tag changed  https://b.example/  reading")));
  QVERIFY(rows[1].contains(QStringLiteral("Deleted  https://a.example/  docs")));

  // The older change, while the newer one stands.
  press(Qt::Key_Down, {});
  press(Qt::Key_Return, {});
  QVERIFY(!f().MemoHistory->isVisible());
  const QByteArray after = w_->links();
  QVERIFY(after.contains("https://a.example/^docs^9^23.03.01 10:00:00^23.03.09 10:00:00\n"));
  QVERIFY(after.contains("https://b.example/^reading^"));
  QCOMPARE(QString::fromStdString(history().back().change.command), QStringLiteral("Restored: Deleted"));

  // Esc closes the list like any layer, and changes nothing.
  press(Qt::Key_H);
  QVERIFY(f().MemoHistory->isVisible());
  press(Qt::Key_Escape, {});
  QVERIFY(!f().MemoHistory->isVisible());
  QCOMPARE(w_->links(), after);
}

void TestHistory::goneFolderRules() {
  // A folder bookmark on a drive that is not mounted stays; one whose
  // folder was deleted goes, and a notice says how to bring it back.
  const std::string unplugged = "/media/nobody-here/stick/photos";
  SyncWithDisk(f());
  QVERIFY(AddFav(f(), unplugged, ".dir"));
  CheckDeadFolders(f());
  QVERIFY(w_->settle());
  QVERIFY(w_->noticeShown());
  QVERIFY(w_->links().contains(QByteArray::fromStdString(unplugged)));
  QVERIFY(!w_->links().contains(folders_.gone.toUtf8() + "^"));
  press(Qt::Key_U);
  QVERIFY(w_->links().contains(folders_.gone.toUtf8() + "^.dir^"));
}

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
