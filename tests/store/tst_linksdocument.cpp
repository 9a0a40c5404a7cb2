// The links document: read and reloaded, changed on the file as it is at
// the moment of saving (another program's change in between kept), saved
// with the order sorted beside the write, an import's lines added once.

#include <unistd.h>

#include <QTest>
#include <algorithm>

#include "LinksFixtures.h"
#include "store/LinksDocument.h"
#include "store/LinksFileLock.h"
#include "store/LinksReadAhead.h"
#include "transfer/BookmarkImport.h"
#include "view/HelperThread.h"

namespace {

// As a save by rename (an editor, another program) puts a new file in place.
void ReplaceByRename(const std::string& path, const std::string& text) {
  WriteBytes(path + ".new", text);
  QVERIFY(::rename((path + ".new").c_str(), path.c_str()) == 0);
}

// An edit replacing line `from` by `to` wherever it is now.
LinksDocument::Edit Replace(std::string from, std::string to, int* calls = nullptr) {
  return [=](LineList& lines, bool) {
    if (calls) ++*calls;
    return DocumentEdit{ApplyLinksChange(lines, LinksChange{"Tag changed", {{from, to, -1, -1}}}, WhenGone::Skip),
                        {}};
  };
}

// Another program that takes no lock saves while the first try's new text
// is synced: the save finds the file changed under it.
class OutsideSaveDuringSync : public FileCalls {
 public:
  OutsideSaveDuringSync(std::string path, std::string text) : path_(std::move(path)), text_(std::move(text)) {}
  int fsync(int fd) override {
    if (!done_) {
      done_ = true;
      ReplaceByRename(path_, text_);
    }
    return FileCalls::fsync(fd);
  }

 private:
  std::string path_;
  std::string text_;
  bool done_ = false;
};

QStringList BackupNames(const QTemporaryDir& dir) {
  return QDir(dir.filePath(QStringLiteral("backups"))).entryList(QDir::Files, QDir::Name);
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) joined += (joined.empty() ? "" : " ") + text;
  return joined;
}

std::vector<HistoryEntry> History(LinksDocument& document) {
  std::vector<HistoryEntry> entries;
  document.history().read(entries);
  return entries;
}

}  // namespace

class TestLinksDocument : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void readsAndReloads();
  void readAheadIsTakenWhileTheFileStaysTheSame_data();
  void readAheadIsTakenWhileTheFileStaysTheSame();
  void unreadableIsNeverSavedOver();
  void commitAppliesToTheFileAsItIsNow_data();
  void commitAppliesToTheFileAsItIsNow();
  void commitGivesUpOnABusyLock();
  void saveReturnsTheOrderItSorted();
  void importAddsItsLinesOnce();
};

void TestLinksDocument::readsAndReloads() {
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  LinksDocument document(path);
  // Nothing there yet: the lines stay as they are, to be written as a new file.
  document.lines = MakeList({"starter^line"});
  QCOMPARE(document.read(), LinksDocument::ReadStatus::Missing);
  QCOMPARE(Texts(document.lines), std::vector<std::string>{"starter^line"});
  QVERIFY(!document.outdated());

  WriteBytes(path, "\xEF\xBB\xBF" "a^1\r\nb^2\r\n");
  QVERIFY(document.outdated());
  QCOMPARE(document.read(), LinksDocument::ReadStatus::Loaded);
  QCOMPARE(Texts(document.lines), (std::vector<std::string>{"a^1", "b^2"}));
  QVERIFY(document.hadBom());
  QVERIFY(!document.outdated());
  QCOMPARE(document.reloads(), 1);

  // Saved as read: every byte as it was, the mark and the CR LF included.
  QVERIFY(document.save().ok());
  QCOMPARE(ReadBytes(path), std::string("\xEF\xBB\xBF" "a^1\r\nb^2\r\n"));
  QVERIFY(!document.outdated());

  ReplaceByRename(path, "c^3\n");
  QVERIFY(document.outdated());
  QCOMPARE(document.read(), LinksDocument::ReadStatus::Loaded);
  QCOMPARE(Texts(document.lines), std::vector<std::string>{"c^3"});
  QVERIFY(!document.hadBom());
  QCOMPARE(document.reloads(), 2);
}

// The file read and sorted ahead stands in for reading it only while the
// file on disk is the version read; otherwise the file is read as it is
// now and the order made ahead is dropped.
void TestLinksDocument::readAheadIsTakenWhileTheFileStaysTheSame_data() {
  QTest::addColumn<QByteArray>("ahead");  // the file when read ahead; "" for none
  QTest::addColumn<QByteArray>("later");  // written after the read ahead; "" for nothing
  QTest::addColumn<bool>("otherFile");    // read ahead from another path
  QTest::addColumn<QByteArray>("lines");  // what the document then holds
  QTest::addColumn<bool>("taken");
  QTest::newRow("unchanged") << QByteArray("a^1\nb^2\n") << QByteArray() << false << QByteArray("a^1 b^2") << true;
  QTest::newRow("changed since") << QByteArray("a^1\nb^2\n") << QByteArray("c^3\n") << false
                                 << QByteArray("c^3") << false;
  QTest::newRow("missing, then written") << QByteArray() << QByteArray("d^4\n") << false << QByteArray("d^4")
                                         << false;
  QTest::newRow("another file") << QByteArray("a^1\nb^2\n") << QByteArray() << true << QByteArray("x^9")
                                << false;
}

void TestLinksDocument::readAheadIsTakenWhileTheFileStaysTheSame() {
  QFETCH(QByteArray, ahead);
  QFETCH(QByteArray, later);
  QFETCH(bool, otherFile);
  QFETCH(QByteArray, lines);
  QFETCH(bool, taken);
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  const std::string other = PathIn(dir, "other.txt");
  if (!ahead.isEmpty()) WriteBytes(path, ahead.toStdString());
  WriteBytes(other, "x^9\n");

  // The order made ahead: the lines backwards.
  LinksReadAhead reading(path, "backwards", [](const LineList& list) {
    LineIds ids = list.ids();
    std::reverse(ids.begin(), ids.end());
    return std::optional<LineIds>(std::move(ids));
  });
  std::optional<LinksAhead> made = reading.take();
  QVERIFY(made);
  QVERIFY(!reading.take());  // given once
  // Of a new size: another version even within the same clock tick.
  if (!later.isEmpty()) WriteBytes(path, later.toStdString());

  LinksDocument document(otherFile ? other : path);
  QCOMPARE(document.read(*made), LinksDocument::ReadStatus::Loaded);
  QCOMPARE(QByteArray::fromStdString(Joined(Texts(document.lines))), lines);
  QCOMPARE(document.stamp(), StampOf(document.path()));
  QCOMPARE(made->sorted.has_value(), taken);
  if (taken) {
    QCOMPARE(made->sorted->key, std::string("backwards"));
    QCOMPARE(made->sorted->version, document.lines.version());
    document.lines.idsForChange() = made->sorted->ids;
    QCOMPARE(Texts(document.lines), (std::vector<std::string>{"b^2", "a^1"}));
  }
}

void TestLinksDocument::unreadableIsNeverSavedOver() {
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  WriteBytes(path, "a^1\n");
  LinksDocument document(path);
  QCOMPARE(document.read(), LinksDocument::ReadStatus::Loaded);
  QVERIFY(::unlink(path.c_str()) == 0);
  QVERIFY(QDir().mkdir(QString::fromStdString(path)));  // a folder in its place
  QCOMPARE(document.read(), LinksDocument::ReadStatus::Unreadable);
  QVERIFY(document.unreadable());
  QVERIFY(!document.readError().empty());
  QCOMPARE(Texts(document.lines), std::vector<std::string>{"a^1"});
  QCOMPARE(document.save().status, DocumentSaveResult::Status::Unreadable);
  const DocumentCommitResult committed = document.commit(Replace("a^1", "a^2"));
  QCOMPARE(committed.status, DocumentSaveResult::Status::Unreadable);
  QVERIFY(committed.made.empty());
  QVERIFY(QFileInfo(QString::fromStdString(path)).isDir());
}

void TestLinksDocument::commitAppliesToTheFileAsItIsNow_data() {
  QTest::addColumn<bool>("duringTheSave");  // else before the commit
  QTest::newRow("another program saved before the commit") << false;
  QTest::newRow("another program saved during the save") << true;
}

void TestLinksDocument::commitAppliesToTheFileAsItIsNow() {
  QFETCH(bool, duringTheSave);
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  WriteBytes(path, "a^1\nb^2\n");
  LinksDocument document(path);
  document.clock = [] { return std::time_t{1700000000}; };
  QCOMPARE(document.read(), LinksDocument::ReadStatus::Loaded);

  const std::string theirs = "a^1\nb^2\ntheirs^3\n";
  OutsideSaveDuringSync outside(path, theirs);
  DocumentCommit options;
  if (duringTheSave)
    options.calls = &outside;
  else
    ReplaceByRename(path, theirs);
  int edits = 0;
  const DocumentCommitResult committed = document.commit(Replace("b^2", "b^changed", &edits), options);
  QCOMPARE(committed.end, DocumentCommitResult::End::Done);
  QVERIFY(committed.reread);
  // Made once on their file, whatever the tries it took.
  QCOMPARE(edits, duringTheSave ? 2 : 1);
  QCOMPARE(ReadBytes(path), std::string("a^1\nb^changed\ntheirs^3\n"));
  QCOMPARE(Texts(document.lines), (std::vector<std::string>{"a^1", "b^changed", "theirs^3"}));
  QVERIFY(!document.outdated());
  // Recorded once, for Alt+U; the day's backup holds the file as it was
  // before the first save of the day.
  const std::vector<HistoryEntry> entries = History(document);
  QCOMPARE(entries.size(), size_t(1));
  QCOMPARE(entries[0].change, committed.made);
  QCOMPARE(BackupNames(dir).size(), 1);
}

void TestLinksDocument::commitGivesUpOnABusyLock() {
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  WriteBytes(path, "a^1\n");
  LinksDocument document(path);
  QCOMPARE(document.read(), LinksDocument::ReadStatus::Loaded);
  const LinksFileLock held = LinksFileLock::Take(path, 0);
  QVERIFY(held.held());
  DocumentCommit options;
  options.lockWaitMs = 0;
  int edits = 0;
  const DocumentCommitResult committed = document.commit(Replace("a^1", "a^2", &edits), options);
  QCOMPARE(committed.end, DocumentCommitResult::End::GivenUp);
  QCOMPARE(committed.status, DocumentSaveResult::Status::Busy);
  QCOMPARE(edits, 0);
  QCOMPARE(ReadBytes(path), std::string("a^1\n"));
}

void TestLinksDocument::saveReturnsTheOrderItSorted() {
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  LinksDocument document(path);
  document.lines = MakeList({"c^1", "a^2", "b^3"});
  HelperThread helper;
  DocumentSave options;
  options.sort = SortBeside{"text",
                            [](const LineList& lines) -> std::optional<LineIds> {
                              LineIds ids = lines.ids();
                              std::sort(ids.begin(), ids.end(), [&](LineId x, LineId y) {
                                return lines.store().text(x) < lines.store().text(y);
                              });
                              return ids;
                            },
                            &helper};
  DocumentSaveResult saved = document.save(options);
  QVERIFY(saved.ok());
  // The file is written in the order the lines had; the order sorted beside
  // it is for that version of the lines, by that key.
  QCOMPARE(ReadBytes(path), std::string("c^1\na^2\nb^3\n"));
  QVERIFY(saved.sorted);
  QCOMPARE(saved.sorted->version, document.lines.version());
  QCOMPARE(saved.sorted->key, std::string("text"));
  document.lines.idsForChange() = std::move(saved.sorted->ids);
  QCOMPARE(Texts(document.lines), (std::vector<std::string>{"a^2", "b^3", "c^1"}));

  // A save that is refused brings no order.
  ReplaceByRename(path, "other^1\n");
  saved = document.save(options);
  QCOMPARE(saved.status, DocumentSaveResult::Status::ChangedOnDisk);
  QVERIFY(!saved.sorted);
  // Nor does one without a helper to sort on.
  QCOMPARE(document.read(), LinksDocument::ReadStatus::Loaded);
  options.sort->helper = nullptr;
  saved = document.save(options);
  QVERIFY(saved.ok());
  QVERIFY(!saved.sorted);
}

void TestLinksDocument::importAddsItsLinesOnce() {
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  WriteBytes(path, "https://old.example/^old^0^24.01.01 10:00:00^24.01.01 10:00:00\n");
  const std::string html =
      "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
      "<DT><A HREF=\"HTTPS://OLD.EXAMPLE/\">Old</A>\n"
      "<DT><A HREF=\"https://new.example/\">New</A>\n"
      "</DL>\n";
  const ImportCandidates candidates = ReadImportCandidates(html, 1700000000);
  const auto importOnce = [&] {
    LinksDocument document(path);
    document.clock = [] { return std::time_t{1700000000}; };
    DocumentCommit options;
    options.backup = BackupOf::Replaced;
    ImportResult result;
    const DocumentCommitResult committed = document.commit(
        [&](LineList& lines, bool) {
          DocumentEdit edit;
          result = KeepNewCandidates(candidates, lines);
          edit.made.command = "Imported";
          for (const std::string& line : result.lines) {
            edit.made.edits.push_back({std::nullopt, line, -1, lines.count()});
            lines.append(line);
          }
          return edit;
        },
        options);
    return std::make_pair(result, committed.end);
  };
  const auto [first, firstEnd] = importOnce();
  QCOMPARE(firstEnd, DocumentCommitResult::End::Done);
  QCOMPARE(first.added, 1);
  QCOMPARE(first.alreadyThere, 1);
  const auto [second, secondEnd] = importOnce();
  QCOMPARE(secondEnd, DocumentCommitResult::End::Unchanged);
  QCOMPARE(second.added, 0);
  QCOMPARE(second.alreadyThere, 2);
  const std::string saved = ReadBytes(path);
  QVERIFY(saved.starts_with("https://old.example/^old^0^24.01.01 10:00:00^24.01.01 10:00:00\nhttps://new.example/^New^"));
  QCOMPARE(std::count(saved.begin(), saved.end(), '\n'), 2);
  // The file the import replaced, kept once.
  QCOMPARE(BackupNames(dir).size(), 1);
}

QTEST_MAIN(TestLinksDocument)
#include "tst_linksdocument.moc"
