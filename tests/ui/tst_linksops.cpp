// links.txt from the window: the first start without it, saves that are
// refused, and the file changing under a running window.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "app/ui/Form1.h"
#include "platform/fake/FakeDesktop.h"
#include "settings/Settings.h"
#include "store/LinksFile.h"
#include "store/LinksFileLock.h"
#include "store/ui/FavEditOps.h"
#include "store/ui/LinksOps.h"
#include "view/ui/ViewOps.h"

namespace {

std::string Line(const std::string& path, const std::string& tag, int day) {
  const std::string date = "23.03." + std::to_string(10 + day) + " 10:00:00";
  return path + "^" + tag + "^0^" + date + "^" + date;
}

// Six bookmarks tagged news among ten lines: enough for the view to filter.
std::vector<std::string> Bookmarks() {
  std::vector<std::string> lines;
  for (int i = 0; i < 10; ++i)
    lines.push_back(Line("https://site" + std::to_string(i) + ".example/", i % 5 < 3 ? "news" : "docs", i));
  return lines;
}

std::string Text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// As an editor saves: the same file, written over.
void WriteInPlace(const QString& path, const std::string& text) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text.data(), static_cast<qint64>(text.size()));
}

// As another program's atomic save: a new file renamed over the old one.
void ReplaceByRename(const QString& path, const std::string& text) {
  const QString temp = path + QStringLiteral(".new");
  WriteInPlace(temp, text);
  QVERIFY(::rename(temp.toLocal8Bit().constData(), path.toLocal8Bit().constData()) == 0);
}

bool Contains(const LineList& list, std::string_view line) { return list.lastIndexOf(line) >= 0; }

}  // namespace

class TestLinksOps : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup();

  void missingFileStartsFromStarter_data();
  void missingFileStartsFromStarter();
  void refusedSave_data();
  void refusedSave();
  void reloadKeepsSearchAndSelection_data();
  void reloadKeepsSearchAndSelection();
  void watchedChangesReloadOnceAndOwnSavesNever();
  void repairedFileIsReadAgain();
  void capturesLandWhileAnotherProgramAppends();
  void changeWaitsForAWriterThenAddsToItsWork_data();
  void changeWaitsForAWriterThenAddsToItsWork();
  void boxesWaitUntilTheFileIsLetGo();

 private:
  void start();
  QString linksPath() const { return dir_->filePath(QStringLiteral("links.txt")); }

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<FakeDesktop> fake_;
  std::unique_ptr<TForm1> form_;
};

void TestLinksOps::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  fake_ = std::make_unique<FakeDesktop>();
}

void TestLinksOps::cleanup() {
  form_.reset();
  fake_.reset();
  dir_.reset();
}

void TestLinksOps::start() {
  form_ = std::make_unique<TForm1>(fake_->desktop(), dir_->path().toStdString() + "/");
  form_->show();
  form_->TimerStartTimer();
}

void TestLinksOps::missingFileStartsFromStarter_data() {
  QTest::addColumn<QString>("link");   // where links.txt points; empty: no links.txt at all
  QTest::addColumn<QString>("saved");  // where the first save must write
  QTest::newRow("no links.txt") << QString() << QStringLiteral("links.txt");
  QTest::newRow("dangling symbolic link")
      << QStringLiteral("real/mine.txt") << QStringLiteral("real/mine.txt");
}

void TestLinksOps::missingFileStartsFromStarter() {
  QFETCH(QString, link);
  QFETCH(QString, saved);
  if (!link.isEmpty()) {
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("real")));
    QVERIFY(QFile::link(link, linksPath()));
  }
  start();
  TForm1& f = *form_;
  const LineList starter = StarterLinks();
  QCOMPARE(f.state.FavList.count(), starter.count());
  QVERIFY(fake_->prompts.messages.empty());
  // The starter colours, not white on white.
  QCOMPARE(f.state.settings.ColorMain, TextToColor("#1E1F22"));
  QCOMPARE(f.state.settings.ColorMainText, TextToColor("#BCBEC4"));
  QVERIFY(f.state.ViewList.count() > 0);
  // Nothing is written until something changes.
  QVERIFY(!QFileInfo::exists(dir_->filePath(saved)));

  const std::string added = Line("https://added.example/", "tag1", 20);
  f.state.FavList.append(added);
  QVERIFY(SaveLinks(f));
  const QList<QByteArray> lines = ReadAll(dir_->filePath(saved)).split('\n');
  QCOMPARE(lines.size(), starter.count() + 2);  // and the empty text after the last line end
  QVERIFY(lines.contains(QByteArray::fromStdString(added)));
  QVERIFY(lines.contains(QByteArray::fromStdString(std::string(starter[0]))));
  if (!link.isEmpty()) QVERIFY(QFileInfo(linksPath()).isSymLink());
}

enum class Refusal { ReadOnlyFile, ChangedOnDisk, TooLarge };

void TestLinksOps::refusedSave_data() {
  QTest::addColumn<int>("refusal");
  QTest::addColumn<QString>("message");
  QTest::newRow("read-only file") << int(Refusal::ReadOnlyFile) << QStringLiteral(" is read-only");
  QTest::newRow("changed by another program")
      << int(Refusal::ChangedOnDisk) << QStringLiteral(" was changed by another program");
  QTest::newRow("too large to load") << int(Refusal::TooLarge)
                                     << QStringLiteral("the file is too large to load");
}

void TestLinksOps::refusedSave() {
  QFETCH(int, refusal);
  QFETCH(QString, message);
  std::string onDisk = Text(Bookmarks());
  WriteInPlace(linksPath(), onDisk);
  const auto tooLarge = static_cast<qint64>(LinksSizeLimit() + 1);
  if (refusal == int(Refusal::TooLarge))
    QVERIFY(::truncate(linksPath().toLocal8Bit().constData(), static_cast<off_t>(tooLarge)) == 0);
  start();
  TForm1& f = *form_;
  // A file too large to load is said at once, as any unreadable file.
  QCOMPARE(fake_->prompts.messages.size(), size_t(refusal == int(Refusal::TooLarge) ? 1 : 0));
  std::vector<std::string> theirs = Bookmarks();
  theirs.push_back(Line("https://theirs.example/", "news", 25));
  if (refusal == int(Refusal::ReadOnlyFile))
    QVERIFY(::chmod(linksPath().toLocal8Bit().constData(), 0444) == 0);
  if (refusal == int(Refusal::ChangedOnDisk)) {
    onDisk = Text(theirs);
    WriteInPlace(linksPath(), onDisk);
  }

  const std::string mine = Line("https://mine.example/", "news", 26);
  f.state.FavList.append(mine);
  QVERIFY(!SaveLinks(f));
  QVERIFY(!fake_->prompts.messages.empty());
  QVERIFY2(QString::fromStdString(fake_->prompts.messages.back()).contains(message),
           fake_->prompts.messages.back().c_str());
  if (refusal == int(Refusal::TooLarge))
    QCOMPARE(QFileInfo(linksPath()).size(), tooLarge);
  else
    QCOMPARE(ReadAll(linksPath()), QByteArray::fromStdString(onDisk));
  if (refusal == int(Refusal::ChangedOnDisk)) {
    // Their list is shown; the change that was not applied is gone.
    QCOMPARE(f.state.FavList.count(), int(theirs.size()));
    QVERIFY(Contains(f.state.FavList, theirs.back()));
    QVERIFY(!Contains(f.state.FavList, mine));
  }
}

enum class Change { AddLine, ReplaceFile, DeleteSelected, DeleteOther };

void TestLinksOps::reloadKeepsSearchAndSelection_data() {
  QTest::addColumn<QString>("search");
  QTest::addColumn<int>("change");
  QTest::newRow("line added by an editor") << QStringLiteral("news") << int(Change::AddLine);
  QTest::newRow("file replaced by another program") << QStringLiteral("news") << int(Change::ReplaceFile);
  QTest::newRow("selected line deleted") << QStringLiteral("news") << int(Change::DeleteSelected);
  // A search text the view is not rebuilt for: its rows must still be lines of the file.
  QTest::newRow("held view loses a deleted line") << QStringLiteral("news-x") << int(Change::DeleteOther);
}

void TestLinksOps::reloadKeepsSearchAndSelection() {
  QFETCH(QString, search);
  QFETCH(int, change);
  std::vector<std::string> lines = Bookmarks();
  WriteInPlace(linksPath(), Text(lines));
  start();
  TForm1& f = *form_;
  RunSearch(f, "news");
  f.MemoSearch->setPlainText(search);
  QCOMPARE(f.state.ViewList.count(), 6);
  SelectViewRow(f, 2);
  const std::string selected(f.state.FavList[f.state.SelectedFav]);
  const std::string other(f.state.ViewList[4]);
  f.MemoTag->setPlainText(QStringLiteral("half-typed"));

  const std::string added = Line("https://added.example/", "news", 30);
  switch (static_cast<Change>(change)) {
    case Change::AddLine:
      lines.push_back(added);
      WriteInPlace(linksPath(), Text(lines));
      break;
    case Change::ReplaceFile:
      lines.push_back(added);
      ReplaceByRename(linksPath(), Text(lines));
      break;
    case Change::DeleteSelected:
      std::erase(lines, selected);
      WriteInPlace(linksPath(), Text(lines));
      break;
    case Change::DeleteOther:
      std::erase(lines, other);
      WriteInPlace(linksPath(), Text(lines));
      break;
  }
  SyncWithDisk(f);

  QCOMPARE(f.state.Links.reloads(), 1);
  QCOMPARE(f.state.FavList.count(), int(lines.size()));
  QCOMPARE(f.MemoSearch->toPlainText(), search);
  for (int row = 0; row < f.state.ViewList.count(); ++row)
    QVERIFY(Contains(f.state.FavList, f.state.ViewList[row]));
  if (change == int(Change::DeleteSelected)) {
    // Nothing selected, so that a change meant for the deleted line lands nowhere.
    QCOMPARE(f.state.SelectedFav, -1);
    QVERIFY(f.MemoTag->rawText().isEmpty());
    return;
  }
  QCOMPARE(f.state.FavList[f.state.SelectedFav], selected);
  QCOMPARE(f.MemoTag->rawText(), QStringLiteral("half-typed"));
  if (change == int(Change::DeleteOther))
    QCOMPARE(f.state.ViewList.count(), 5);
  else
    QVERIFY(Contains(f.state.ViewList, added));
}

void TestLinksOps::watchedChangesReloadOnceAndOwnSavesNever() {
  std::vector<std::string> lines = Bookmarks();
  WriteInPlace(linksPath(), Text(lines));
  start();
  TForm1& f = *form_;
  QVERIFY(f.TimerReload);
  QSignalSpy settled(f.TimerReload, &QTimer::timeout);

  // A burst of writes is one reload.
  for (int i = 0; i < 3; ++i) {
    lines.push_back(Line("https://burst" + std::to_string(i) + ".example/", "news", 20 + i));
    WriteInPlace(linksPath(), Text(lines));
  }
  QVERIFY(settled.wait(5000));
  QCOMPARE(f.state.Links.reloads(), 1);
  QCOMPARE(f.state.FavList.count(), int(lines.size()));

  // Our own save is not taken for someone else's.
  f.state.FavList.append(Line("https://mine.example/", "news", 24));
  QVERIFY(SaveLinks(f));
  QVERIFY(settled.wait(5000));
  QCOMPARE(f.state.Links.reloads(), 1);
  QCOMPARE(f.state.FavList.count(), int(lines.size()) + 1);

  // A replaced file is still followed, and so is the file that replaced it.
  lines.push_back(Line("https://renamed.example/", "news", 25));
  ReplaceByRename(linksPath(), Text(lines));
  QVERIFY(settled.wait(5000));
  QCOMPARE(f.state.Links.reloads(), 2);
  lines.push_back(Line("https://appended.example/", "news", 26));
  WriteInPlace(linksPath(), Text(lines));
  QVERIFY(settled.wait(5000));
  QCOMPARE(f.state.Links.reloads(), 3);
  QVERIFY(Contains(f.state.FavList, lines.back()));
}

void TestLinksOps::repairedFileIsReadAgain() {
  QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("links.txt")));
  start();
  TForm1& f = *form_;
  QCOMPARE(fake_->prompts.messages.size(), size_t(1));
  QVERIFY(f.state.Links.unreadable());

  QVERIFY(QDir(dir_->path()).rmdir(QStringLiteral("links.txt")));
  WriteInPlace(linksPath(), Text(Bookmarks()));
  SyncWithDisk(f);
  QVERIFY(!f.state.Links.unreadable());
  QCOMPARE(f.state.FavList.count(), 10);
  f.state.FavList.append(Line("https://mine.example/", "news", 24));
  QVERIFY(SaveLinks(f));
  QCOMPARE(ReadAll(linksPath()).count('\n'), 11);
}

// Another program appends a line every 50 ms, without any lock: every
// address copied meanwhile is captured, saved once, and no dialog ever asks
// the user to do it again.
void TestLinksOps::capturesLandWhileAnotherProgramAppends() {
  WriteInPlace(linksPath(), Text(Bookmarks()));
  start();
  TForm1& f = *form_;
  f.TimerClip->stop();  // ticked by hand, as often as the test likes
  std::atomic<bool> stop{false};
  const std::string path = linksPath().toStdString();
  std::thread appender([&stop, &path] {
    for (int i = 0; !stop; ++i) {
      const std::string line = Line("https://outside" + std::to_string(i) + ".example/", "news", 1) + "\n";
      const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      if (fd >= 0) {
        (void)!::write(fd, line.data(), line.size());
        ::close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  const int captures = 20;
  for (int i = 0; i < captures; ++i) {
    fake_->clipboard.copy("https://captured" + std::to_string(i) + ".example/");
    f.TimerClipTimer();
    QTest::qWait(20);  // the reloads of the watched file run meanwhile
  }
  stop = true;
  appender.join();
  QVERIFY2(fake_->prompts.messages.empty(),
           fake_->prompts.messages.empty() ? "" : fake_->prompts.messages.front().c_str());
  const QByteArray saved = ReadAll(linksPath());
  for (int i = 0; i < captures; ++i) {
    const QByteArray address = "https://captured" + QByteArray::number(i) + ".example/^tag1^";
    QVERIFY2(saved.count(address) == 1, address.constData());
  }
}

void TestLinksOps::changeWaitsForAWriterThenAddsToItsWork_data() {
  QTest::addColumn<int>("holdMs");  // how long the other writer holds the lock
  QTest::addColumn<bool>("saved");
  QTest::newRow("an import of a moment") << 20 << true;
  QTest::newRow("a writer that never lets go") << -1 << false;
}

// A change made while an import holds links.txt waits for it (a moment, not
// for ever) and is then made on the file as the import left it; a writer
// that does not let go costs the change, said in a box, and the window
// goes on.
void TestLinksOps::changeWaitsForAWriterThenAddsToItsWork() {
  QFETCH(int, holdMs);
  QFETCH(bool, saved);
  WriteInPlace(linksPath(), Text(Bookmarks()));
  start();
  TForm1& f = *form_;
  const std::string path = linksPath().toStdString();
  std::vector<std::string> imported = Bookmarks();
  imported.push_back(Line("https://imported.example/", "news", 27));
  LinksFileLock import = LinksFileLock::Take(path, 0);
  QVERIFY(import.held());
  std::future<void> importing;
  if (holdMs >= 0) {
    importing = std::async(std::launch::async, [&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
      ReplaceByRename(linksPath(), Text(imported));
      import.release();
    });
  }
  const auto started = std::chrono::steady_clock::now();
  const std::string mine = "https://mine.example/";
  const bool added = AddFav(f, mine, "news");
  const auto waited = std::chrono::steady_clock::now() - started;
  if (importing.valid()) importing.get();
  import.release();
  QCOMPARE(added, saved);
  // However long the other writer holds on, the window waits a few
  // seconds at most.
  QVERIFY(waited < std::chrono::seconds(5));
  const QByteArray after = ReadAll(linksPath());
  QCOMPARE(after.contains(QByteArray::fromStdString(mine + "^news^")), saved);
  if (saved) {
    QVERIFY(after.contains("https://imported.example/^news^"));
    QVERIFY(fake_->prompts.messages.empty());
  } else {
    QCOMPARE(fake_->prompts.messages.size(), size_t(1));
    QVERIFY2(QString::fromStdString(fake_->prompts.messages[0]).contains(QStringLiteral("has not finished")),
             fake_->prompts.messages[0].c_str());
  }
}

// A box that tells why a change was not saved waits for the user, who may
// take their time: links.txt is let go before it opens, so that an import
// meanwhile is not kept waiting.
void TestLinksOps::boxesWaitUntilTheFileIsLetGo() {
  WriteInPlace(linksPath(), Text(Bookmarks()));
  start();
  TForm1& f = *form_;
  QVERIFY(::chmod(linksPath().toLocal8Bit().constData(), 0444) == 0);
  const std::string path = linksPath().toStdString();
  std::vector<bool> freeWhileOpen;
  fake_->prompts.whileOpen = [&] { freeWhileOpen.push_back(LinksFileLock::Take(path, 0).held()); };
  QVERIFY(!AddFav(f, "https://mine.example/", "news"));
  QCOMPARE(fake_->prompts.messages.size(), size_t(1));
  QVERIFY2(QString::fromStdString(fake_->prompts.messages[0]).contains(QStringLiteral("read-only")),
           fake_->prompts.messages[0].c_str());
  QCOMPARE(freeWhileOpen, std::vector<bool>{true});
}

QTEST_MAIN(TestLinksOps)
#include "tst_linksops.moc"
