/*
 * Renames, deletes, hashes, creates and moves entries on disk, then checks both the returned
 * result and what the disk holds afterwards. The tests that touch files build a Tree of their own,
 * so none depends on what another left behind. The file system is passed to renaming, deleting,
 * hashing and moving as an argument: RealFileSystem() for ordinary runs, a FakeFileSystem where an
 * error has to come on demand, and StopsAtSecondRead to cancel hashing halfway. The time zone set
 * in initTestCase, which Qt Test runs first, is the one state they share.
 */
#include <QCryptographicHash>
#include <QtTest>
#include <cerrno>

#include "../support/TreeFixture.h"
#include "explorer/EntryDelete.h"
#include "explorer/FileDigest.h"
#include "explorer/FileInfo.h"
#include "explorer/FileOps.h"
#include "explorer/FileRecord.h"
#include "explorer/SizeText.h"
#include "platform/fake/FakeFileSystem.h"

// A slot ending in "_data" fills the rows for the slot of the same name. Outcomes and failures are
// cast to int, in the columns as in the comparisons, so a failing QCOMPARE can print them as
// numbers.
class TestFileOps : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void renameFailures_data();
  void renameFailures();
  void renameAcrossFileSystems();
  void renameSucceeds();
  void renameChanged_data();
  void renameChanged();
  void deleteFileAndFolder();
  void deleteNameWithQuestionMark();
  void deleteKeepsLinkTargets();
  void deleteStopsAtFailure();
  void md5_data();
  void md5();
  void md5ReadError();
  void md5StoppedWhileReading();
  void newTextFile();
  void newTextFileKeepsExisting();
  void newFolder();
  void newEntryNeedsAName_data();
  void newEntryNeedsAName();
  void moveFile_data();
  void moveFile();
  void moveDestinationProposal();
};

void TestFileOps::initTestCase() {
  // The default name of a new text file holds a local time. Without a fixed zone the expected
  // 09-05-07 would depend on the machine; tzset makes the C library take up the changed variable.
  qputenv("TZ", "UTC");
  tzset();
}

void TestFileOps::renameFailures_data() {
  QTest::addColumn<QString>("boxText");
  QTest::addColumn<int>("failure");
  QTest::newRow("empty name") << QString() << int(RenameFailure::EmptyName);
  QTest::newRow("same name") << QStringLiteral("a.txt") << int(RenameFailure::Unchanged);
  QTest::newRow("existing file") << QStringLiteral("b.txt") << int(RenameFailure::TargetExists);
  // Neither an empty folder nor a link whose target is gone is replaced.
  QTest::newRow("existing empty folder") << QStringLiteral("empty") << int(RenameFailure::TargetExists);
  // A check that follows links would find nothing here, since the target is absent, and the rename
  // would then replace the link. The link itself has to count as an existing entry.
  QTest::newRow("dangling link") << QStringLiteral("dangling") << int(RenameFailure::TargetExists);
  // The box takes a name: nothing leaves its folder by a path typed there.
  const int notAName = int(RenameFailure::NotAName);
  QTest::newRow("up and out") << QStringLiteral("../moved-out.txt") << notAName;
  // The folder "empty" does exist, so the system would carry out this rename if the text were
  // taken as a path. The next row gives the same failure for a folder that is absent: the text
  // decides, not the disk.
  QTest::newRow("into a folder") << QStringLiteral("empty/a.txt") << notAName;
  QTest::newRow("a missing folder") << QStringLiteral("gone/a.txt") << notAName;
  QTest::newRow("a path from the root") << QStringLiteral("/tmp/a.txt") << notAName;
  QTest::newRow("a slash at the end") << QStringLiteral("c.txt/") << notAName;
  QTest::newRow("dot") << QStringLiteral(".") << notAName;
  QTest::newRow("dot dot") << QStringLiteral("..") << notAName;
  // The length 7 keeps the zero byte and the "x" behind it; without it the text would end after
  // "c.txt" and be a valid name. A system call taking a C string would see just that shorter name.
  QTest::newRow("a zero byte") << QString::fromUtf8("c.txt\0x", 7) << notAName;
}

// Beyond the failure code, each row checks that both files keep their content and that the folder
// and the link are still there. A refused rename also carries no List, because there is nothing to
// list anew.
void TestFileOps::renameFailures() {
  QFETCH(QString, boxText);
  QFETCH(int, failure);
  Tree tree;
  const std::string a = tree.file("a.txt", "first");
  const std::string b = tree.file("b.txt", "second");
  tree.folder("empty");
  tree.link("dangling", tree.path("nothing"));
  const RenameResult result = RenameSelected(a, tree.root() + "/", boxText.toStdString(), RealFileSystem());
  QCOMPARE(int(result.Failure), failure);
  QVERIFY(!result.ok());
  QVERIFY(!result.List);
  QCOMPARE(Tree::read(a), std::string("first"));
  QCOMPARE(Tree::read(b), std::string("second"));
  QVERIFY(Tree::exists(tree.path("empty")));
  QVERIFY(Tree::exists(tree.path("dangling")));
  QVERIFY(!Tree::exists(tree.path("empty/a.txt")));
}

void TestFileOps::renameAcrossFileSystems() {
  Tree tree;
  const std::string a = tree.file("a.txt", "first");
  FakeFileSystem fs;
  // The fake answers the rename with EXDEV, the error for a target on another file system. No copy
  // and delete takes its place: the result is Refused with the errno kept, and the file stays
  // where it was.
  fs.renameError = EXDEV;
  const RenameResult result = RenameSelected(a, tree.root() + "/", "c.txt", fs);
  QCOMPARE(int(result.Failure), int(RenameFailure::Refused));
  QCOMPARE(result.Error, EXDEV);
  QVERIFY(Tree::exists(a));
  QCOMPARE(QString::fromUtf8(kRenameErrorKey.data(), qsizetype(kRenameErrorKey.size())),
           QStringLiteral("error-renaming"));
}

void TestFileOps::renameSucceeds() {
  Tree tree;
  const std::string a = tree.file("what?.txt", "first");
  // The neighbour "what" is there to be hit: if the name were cut at the "?", this file would be
  // renamed instead.
  tree.file("what", "other");
  tree.folder("sub");
  // Spaces at both ends are part of the name; the box text is not trimmed.
  const RenameResult renamed = RenameSelected(a, tree.root() + "/", " spaced name ", RealFileSystem());
  QVERIFY(renamed.ok());
  QCOMPARE(Tree::read(tree.path(" spaced name ")), std::string("first"));
  QCOMPARE(Tree::read(tree.path("what")), std::string("other"));
  QVERIFY(renamed.List);
  QCOMPARE(Q(renamed.List->Folder), Q(tree.root() + "/"));
  // List names the folder in the form it was passed, with its slash, and selects the entry under
  // its new name, so that the listing can put the selection back on it.
  QCOMPARE(Q(renamed.List->Select), Q(tree.path(" spaced name ")));

  // Names that merely begin with dots are names.
  QVERIFY(RenameSelected(tree.path(" spaced name "), tree.root() + "/", "...x", RealFileSystem()).ok());
  QCOMPARE(Tree::read(tree.path("...x")), std::string("first"));

  // A link is renamed itself; what it points to keeps its name.
  tree.file("sub/x", "target");
  const std::string link = tree.link("link", tree.path("sub/x"));
  QVERIFY(RenameSelected(link, tree.root() + "/", "link2", RealFileSystem()).ok());
  QVERIFY(Tree::exists(tree.path("sub/x")));
  QVERIFY(!Tree::exists(link));
}

void TestFileOps::renameChanged_data() {
  QTest::addColumn<QString>("boxText");
  QTest::addColumn<bool>("changed");
  QTest::newRow("as before") << QStringLiteral("a.txt") << false;
  QTest::newRow("one letter more") << QStringLiteral("a.txt2") << true;
  QTest::newRow("other case") << QStringLiteral("A.txt") << true;
  // An empty box counts as changed, although RenameSelected refuses that text with EmptyName: this
  // function only compares, it does not judge the name.
  QTest::newRow("empty") << QString() << true;
}

void TestFileOps::renameChanged() {
  QFETCH(QString, boxText);
  QFETCH(bool, changed);
  // Pure text, no disk: the folder "/d/" and the box text together are held against the old path.
  // "a.txt" gives "/d/a.txt", which is equal, so nothing has changed; "A.txt" differs by letter
  // case alone.
  QCOMPARE(RenameIsChanged("/d/a.txt", "/d/", boxText.toStdString()), changed);
}

void TestFileOps::deleteFileAndFolder() {
  Tree tree;
  const std::string file = tree.file("f.txt", "x");
  QCOMPARE(int(DeleteEntry(file, RealFileSystem()).Outcome), int(DeleteOutcome::Deleted));
  QVERIFY(!Tree::exists(file));

  // A folder can be removed only once it is empty, so the walk must find the hidden file, the
  // nested levels and the empty folder before the top can go. The check on the root shows that it
  // stops at the selected folder.
  const std::string folder = tree.folder("tree");
  tree.file("tree/.hidden", "1");
  tree.folder("tree/a");
  tree.folder("tree/a/b");
  tree.file("tree/a/b/c", "2");
  tree.folder("tree/empty");
  QCOMPARE(int(DeleteEntry(folder, RealFileSystem()).Outcome), int(DeleteOutcome::Deleted));
  QVERIFY(!Tree::exists(folder));
  QVERIFY(Tree::exists(tree.root()));

  // An entry that is already gone is an outcome of its own, without a message, and not a failure.
  // The root of the file system gets the same answer.
  const DeleteResult missing = DeleteEntry(tree.path("gone"), RealFileSystem());
  QCOMPARE(int(missing.Outcome), int(DeleteOutcome::Missing));
  QVERIFY(missing.Message.empty());
  QCOMPARE(int(DeleteEntry("/", RealFileSystem()).Outcome), int(DeleteOutcome::Missing));
}

// The line of "what?.txt" names that file; a split at every "?" would have
// deleted "what".
void TestFileOps::deleteNameWithQuestionMark() {
  Tree tree;
  tree.file("what", "keep me");
  tree.file("what?.txt", "delete me");
  // Takes the path through a line of the listing: the text is the path, "?9" for the size and "?0"
  // for the time. Reading it back must split at the last two question marks, for the first belongs
  // to the name.
  const FileLines list{FileLine(tree.root() + "/", "what?.txt", 9, 0)};
  QCOMPARE(int(DeleteEntry(GetFileRec(list, 0).Path, RealFileSystem()).Outcome), int(DeleteOutcome::Deleted));
  QVERIFY(!Tree::exists(tree.path("what?.txt")));
  QCOMPARE(Tree::read(tree.path("what")), std::string("keep me"));
}

void TestFileOps::deleteKeepsLinkTargets() {
  Tree tree;
  tree.folder("outside");
  tree.file("outside/precious", "data");
  tree.file("outside-file", "data");
  tree.folder("tree");
  tree.folder("tree/sub");
  tree.link("tree/sub/to-outside", tree.path("outside"));
  tree.link("tree/to-file", tree.path("outside-file"));
  // This link leads from "tree" up to the root of the test tree, which holds "outside" and "tree"
  // again. A walk that followed it would delete what lies beside the selected folder and come back
  // to where it started.
  tree.link("tree/up", "..");

  // A link to a folder, selected itself: the link goes, the folder stays.
  const std::string selectedLink = tree.link("selected", tree.path("outside"));
  QCOMPARE(int(DeleteEntry(selectedLink, RealFileSystem()).Outcome), int(DeleteOutcome::Deleted));
  QVERIFY(!Tree::exists(selectedLink));
  QCOMPARE(Tree::read(tree.path("outside/precious")), std::string("data"));

  // A tree holding links: every link goes, nothing they point to.
  QCOMPARE(int(DeleteEntry(tree.path("tree"), RealFileSystem()).Outcome), int(DeleteOutcome::Deleted));
  QVERIFY(!Tree::exists(tree.path("tree")));
  // The link to this folder sat two levels down, so the rule must hold for entries met during the
  // walk and not only for the selected one.
  QCOMPARE(Tree::read(tree.path("outside/precious")), std::string("data"));
  QCOMPARE(Tree::read(tree.path("outside-file")), std::string("data"));

  // A link to a file: the link goes.
  const std::string fileLink = tree.link("file-link", tree.path("outside-file"));
  QCOMPARE(int(DeleteEntry(fileLink, RealFileSystem()).Outcome), int(DeleteOutcome::Deleted));
  QCOMPARE(Tree::read(tree.path("outside-file")), std::string("data"));
}

void TestFileOps::deleteStopsAtFailure() {
  Tree tree;
  tree.folder("tree");
  tree.folder("tree/sub");
  tree.file("tree/sub/stuck", "1");
  FakeFileSystem fs;
  // The fake refuses to remove the entry "stuck", and with EACCES, so the failure comes at the
  // deepest level of the tree.
  fs.refuseRemoving = "stuck";
  fs.removeError = EACCES;
  const DeleteResult folder = DeleteEntry(tree.path("tree"), fs);
  QCOMPARE(int(folder.Outcome), int(DeleteOutcome::Failed));
  QCOMPARE(Q(folder.Message), QStringLiteral("Error deleting directory"));
  QCOMPARE(folder.Error, EACCES);
  // The walk stopped there: the folders above the refused entry remain.
  QVERIFY(Tree::exists(tree.path("tree/sub/stuck")));
  QVERIFY(Tree::exists(tree.path("tree/sub")));

  // The same refused file, now selected itself. The message goes by what was selected: the
  // directory text for the tree above, the file text here.
  const DeleteResult file = DeleteEntry(tree.path("tree/sub/stuck"), fs);
  QCOMPARE(int(file.Outcome), int(DeleteOutcome::Failed));
  QCOMPARE(Q(file.Message), QStringLiteral("Error deleting file"));
  QVERIFY(Tree::exists(tree.path("tree/sub/stuck")));
}

void TestFileOps::md5_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("digest");
  QTest::newRow("empty") << QByteArray() << QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
  QTest::newRow("abc") << QByteArray("abc") << QStringLiteral("900150983cd24fb0d6963f7d28e17f72");
  // Across the 1 MiB reading chunks.
  const QByteArray big((1 << 20) * 2 + 3, 'x');
  // The content is 2 * 1048576 + 3 = 2097155 bytes: two full chunks and one of 3 bytes. The
  // expected digest comes from Qt's own MD5, so a chunk lost, doubled or out of order would show.
  QTest::newRow("two chunks and a bit")
      << big << QString::fromLatin1(QCryptographicHash::hash(big, QCryptographicHash::Md5).toHex());
}

void TestFileOps::md5() {
  QFETCH(QByteArray, content);
  QFETCH(QString, digest);
  Tree tree;
  const std::string file = tree.file("f", content.toStdString());
  const Md5Result result = Md5OfFile(file, RealFileSystem());
  QVERIFY(result.Ok);
  QCOMPARE(Q(result.Digest), digest);
  // The message is the path, a blank line and the digest; a failed result keeps the path and the
  // blank line but gives the reason instead, as md5ReadError checks.
  QCOMPARE(Q(Md5MessageText(file, result)), Q(file) + QStringLiteral("\n\nMD5: ") + digest);
}

void TestFileOps::md5ReadError() {
  Tree tree;
  const std::string file = tree.file("f", std::string(3000, 'x'));
  FakeFileSystem fs;
  // The reading breaks off after 1000 of 3000 bytes. The digest must stay empty then, since one
  // over the first part would look like a valid answer.
  fs.readFailsAfter = 1000;
  fs.readError = EIO;
  const Md5Result failed = Md5OfFile(file, fs);
  QVERIFY(!failed.Ok);
  QVERIFY(failed.Digest.empty());
  QCOMPARE(failed.Error, EIO);
  const QString message = Q(Md5MessageText(file, failed));
  QVERIFY(message.startsWith(Q(file) + QStringLiteral("\n\n")));
  QVERIFY(message.contains(QStringLiteral("cannot be read")));
  QVERIFY(message.contains(QStringLiteral("Input/output error")));

  // A failure chunks into the file, after some were read ahead and hashed.
  const std::string large = tree.file("large", std::string((1 << 22) + 5, 'y'));
  // 2097152 + 524288 = 2621440 bytes, two and a half chunks, so the error falls into the third
  // chunk of a file of 4 MiB and 5 bytes. The error must still reach the result although earlier
  // chunks went well.
  fs.readFailsAfter = (1 << 21) + (1 << 19);
  const Md5Result late = Md5OfFile(large, fs);
  QVERIFY(!late.Ok && late.Digest.empty());
  QCOMPARE(late.Error, EIO);

  // A named pipe is never opened: reading it would wait for a writer.
  const std::string pipe = tree.path("pipe");
  QCOMPARE(::mkfifo(pipe.c_str(), 0600), 0);
  const Md5Result fromPipe = Md5OfFile(pipe, RealFileSystem());
  // NotRegular sets this case apart from a read error, and the message text depends on it.
  QVERIFY(!fromPipe.Ok && fromPipe.NotRegular);
  QVERIFY(Q(Md5MessageText(pipe, fromPipe)).contains(QStringLiteral("not a regular file")));

  QVERIFY(!Md5OfFile(tree.path("gone"), RealFileSystem()).Ok);
  QCOMPARE(Md5OfFile(tree.path("gone"), RealFileSystem()).Error, ENOENT);

  // Stopped (the window closing while it hashes): no digest.
  std::stop_source stop;
  stop.request_stop();
  // The token is already stopped when the call begins. Cancelled tells this from a failure: the
  // file is readable, yet there is no digest.
  const Md5Result stopped = Md5OfFile(file, RealFileSystem(), stop.get_token());
  QVERIFY(!stopped.Ok && stopped.Cancelled && stopped.Digest.empty());
}

namespace {

// Reads the real files and asks the hashing to stop at the second read, as
// the window does when it closes in the middle of a large file.
class StopsAtSecondRead final : public FileSystem {
 public:
  // The test passes the token of this source to the hashing, and the reader below stops the same
  // source; that is the only link between the two.
  std::stop_source stop;
  // Counts the reads of all readers opened through this object. It is a plain int, so look at it
  // only after the hashing has returned.
  int reads = 0;

  int renameNoReplace(const std::string& from, const std::string& to) override {
    return RealFileSystem().renameNoReplace(from, to);
  }
  int removeAt(int dirFd, const char* name, bool folder) override {
    return RealFileSystem().removeAt(dirFd, name, folder);
  }
  // Answers false and touches nothing, so no file can land in the trash through this class.
  bool moveToTrash(const std::string&) override { return false; }
  std::unique_ptr<FolderReader> openFolder(const std::string& path, int& error) override {
    return RealFileSystem().openFolder(path, error);
  }
  // Wraps the real reader in one that counts. The wrapper keeps a reference to this object, which
  // therefore has to outlive every reader it hands out.
  std::unique_ptr<FileReader> openRead(const std::string& path, int& error) override {
    class Reader final : public FileReader {
     public:
      Reader(std::unique_ptr<FileReader> real, StopsAtSecondRead& owner)
          : real_(std::move(real)), owner_(owner) {}
      std::int64_t read(char* buffer, std::size_t size) override {
        // The stop is requested before the second chunk is read, and that chunk is still delivered
        // in full. The reader reports no error, so the hashing has to notice the token by itself.
        if (++owner_.reads == 2) owner_.stop.request_stop();
        return real_->read(buffer, size);
      }

     private:
      std::unique_ptr<FileReader> real_;
      StopsAtSecondRead& owner_;
    };
    auto real = RealFileSystem().openRead(path, error);
    // A file that could not be opened stays a null reader, with the error already set by the real
    // call; a wrapper around null would crash at its first read.
    return real ? std::make_unique<Reader>(std::move(real), *this) : nullptr;
  }
};

}  // namespace

void TestFileOps::md5StoppedWhileReading() {
  Tree tree;
  // 8 MiB make eight chunks of 1 MiB, so plenty is left unread when the stop comes at the second.
  const std::string file = tree.file("f", std::string(std::size_t{1} << 23, 'z'));
  StopsAtSecondRead fs;
  const Md5Result stopped = Md5OfFile(file, fs, fs.stop.get_token());
  QVERIFY(!stopped.Ok && stopped.Cancelled && stopped.Digest.empty());
  // No read after the stop: a closing window waits for at most one chunk.
  QCOMPARE(fs.reads, 2);
}

void TestFileOps::newTextFile() {
  // 2 March 2023, 09:05:07 UTC.
  QCOMPARE(Q(NewTextFileDefaultName(1677747907)), QStringLiteral("text-2023.03.02 - 09-05-07"));
  Tree tree;
  const CreateResult made = CreateTextFile(tree.root(), NewTextFileDefaultName(1677747907));
  QCOMPARE(int(made.Outcome), int(CreateOutcome::Created));
  QCOMPARE(Q(made.Path), Q(tree.path("text-2023.03.02 - 09-05-07.txt")));
  // A new file is not empty: it starts with this one line of ten bytes.
  QCOMPARE(Tree::read(made.Path), std::string("123456789\n"));
  QVERIFY(made.List);
  QCOMPARE(Q(made.List->Folder), Q(tree.root()));
  QCOMPARE(Q(made.List->Select), Q(made.Path));

  // ".txt" is always appended.
  QCOMPARE(Q(CreateTextFile(tree.root() + "/", "notes.txt").Path), Q(tree.path("notes.txt.txt")));
  QVERIFY(Tree::exists(tree.path("notes.txt.txt")));

  // A missing folder is not created on the way; the call fails and gives no List.
  const CreateResult failed = CreateTextFile(tree.path("gone"), "x");
  QCOMPARE(int(failed.Outcome), int(CreateOutcome::Failed));
  QCOMPARE(Q(failed.Message), QStringLiteral("Error creating file"));
  QVERIFY(!failed.List);
}

void TestFileOps::newTextFileKeepsExisting() {
  Tree tree;
  tree.file("notes.txt", "my notes");
  tree.folder("folder.txt");
  tree.link("link.txt", tree.path("elsewhere"));
  // The names come without ".txt" because it is appended before the clash is looked for: "notes"
  // meets "notes.txt". A file, a folder and a link without a target each count as taken.
  for (const char* name : {"notes", "folder", "link"}) {
    const CreateResult clash = CreateTextFile(tree.root(), name);
    QCOMPARE(int(clash.Outcome), int(CreateOutcome::Exists));
    QCOMPARE(Q(clash.Message), QStringLiteral(" File already exists."));
    QVERIFY(!clash.List);
  }
  QCOMPARE(Tree::read(tree.path("notes.txt")), std::string("my notes"));
  // Writing through the link would have created its target.
  QVERIFY(!Tree::exists(tree.path("elsewhere")));
}

void TestFileOps::newFolder() {
  Tree tree;
  const CreateResult made = CreateFolder(tree.root(), "Folder1");
  QCOMPARE(int(made.Outcome), int(CreateOutcome::Created));
  // The size -1 marks a folder, as it does in the lines of a listing.
  QCOMPARE(PathSize(made.Path), std::int64_t{-1});
  QVERIFY(made.List);
  QCOMPARE(Q(made.List->Select), Q(tree.path("Folder1")));

  // The name already taken and the empty name both end as Failed with one message; unlike
  // CreateTextFile, there is no separate Exists for a folder.
  for (const char* name : {"Folder1", ""}) {
    const CreateResult failed = CreateFolder(tree.root(), name);
    QCOMPARE(int(failed.Outcome), int(CreateOutcome::Failed));
    QCOMPARE(Q(failed.Message), QStringLiteral("Error creating directory"));
  }
}

void TestFileOps::newEntryNeedsAName_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::newRow("into a folder") << QByteArray("sub/x");
  QTest::newRow("out of the folder") << QByteArray("../x");
  QTest::newRow("an absolute path") << QByteArray("/tmp/x");
  QTest::newRow("dot") << QByteArray(".");
  QTest::newRow("dot dot") << QByteArray("..");
  QTest::newRow("zero byte") << QByteArray("a\0b", 3);
}

// The New file and New folder boxes take a name as the rename box does:
// a path, "." or ".." makes nothing, anywhere, and says why.
void TestFileOps::newEntryNeedsAName() {
  QFETCH(QByteArray, name);
  Tree tree;
  tree.folder("parent");
  tree.folder("parent/sub");
  const std::string folder = tree.path("parent");
  // The view is built with its size, so the zero byte in "a\0b" reaches the functions instead of
  // ending the name at "a".
  const std::string_view text(name.constData(), static_cast<size_t>(name.size()));
  for (const CreateResult& refused : {CreateTextFile(folder, text), CreateFolder(folder, text)}) {
    QCOMPARE(int(refused.Outcome), int(CreateOutcome::NotAName));
    QCOMPARE(Q(refused.Message),
             QStringLiteral("Not created: a name holds no \"/\" and is not \".\" or \"..\""));
    QVERIFY(!refused.List);
  }
  // These lines look where each refused name would have landed: "sub/x" below the folder, "../x"
  // beside it, and "a" if the text were cut at its zero byte.
  QVERIFY(!Tree::exists(tree.path("parent/sub/x")) && !Tree::exists(tree.path("parent/sub/x.txt")));
  QVERIFY(!Tree::exists(tree.path("x")) && !Tree::exists(tree.path("x.txt")));
  QVERIFY(!Tree::exists(tree.path("parent/a")) && !Tree::exists(tree.path("parent/a.txt")));
  // With ".txt" appended, "." would become "..txt" and ".." would become "...txt", both valid
  // names. The text has to be judged before the ending is added.
  QVERIFY(!Tree::exists(tree.path("parent/..txt")) && !Tree::exists(tree.path("parent/...txt")));
}

void TestFileOps::moveFile_data() {
  // Paths are relative to a tree holding a/b/x.txt ("abc"), a/y.txt,
  // c/x.txt/ (a folder), d/ and e/x.txt ("old").
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QString>("answer");  // "-": an empty answer
  QTest::addColumn<int>("outcome");
  QTest::addColumn<QString>("target");  // where the file is afterwards
  QTest::addColumn<int>("renameError");

  const int moved = int(MoveOutcome::Moved);
  QTest::newRow("to the offered folder") << "a/b/x.txt"
                                         << "a" << moved << "a/x.txt" << 0;
  QTest::newRow("answer with a slash") << "a/b/x.txt"
                                       << "d/" << moved << "d/x.txt" << 0;
  QTest::newRow("a file of that name is there")
      << "a/b/x.txt"
      << "e" << int(MoveOutcome::TargetFileExists) << "a/b/x.txt" << 0;
  // The target would be the file itself, so it already exists and the answer is the same as for
  // another file of that name.
  QTest::newRow("into its own folder") << "a/b/x.txt"
                                       << "a/b" << int(MoveOutcome::TargetFileExists) << "a/b/x.txt" << 0;
  QTest::newRow("a folder of that name is there")
      << "a/b/x.txt"
      << "c" << int(MoveOutcome::TargetFolderExists) << "a/b/x.txt" << 0;
  QTest::newRow("a folder entry is not moved") << "a/b"
                                               << "d" << int(MoveOutcome::NotAFile) << "a/b" << 0;
  QTest::newRow("vanished entry") << "gone.txt"
                                  << "d" << int(MoveOutcome::NotAFile) << QString() << 0;
  QTest::newRow("the answer is a file") << "a/b/x.txt"
                                        << "a/y.txt" << int(MoveOutcome::BadDestination) << "a/b/x.txt" << 0;
  QTest::newRow("the answer does not exist")
      << "a/b/x.txt"
      << "nowhere" << int(MoveOutcome::BadDestination) << "a/b/x.txt" << 0;
  QTest::newRow("empty answer") << "a/b/x.txt"
                                << "-" << int(MoveOutcome::BadDestination) << "a/b/x.txt" << 0;
  // The move is a rename and nothing more: on EXDEV it fails and leaves the file in place, without
  // a copy to the other side.
  QTest::newRow("another file system") << "a/b/x.txt"
                                       << "d" << int(MoveOutcome::Failed) << "a/b/x.txt" << EXDEV;
}

void TestFileOps::moveFile() {
  QFETCH(QString, entry);
  QFETCH(QString, answer);
  QFETCH(int, outcome);
  QFETCH(QString, target);
  QFETCH(int, renameError);
  Tree tree;
  tree.folder("a");
  tree.folder("a/b");
  tree.file("a/b/x.txt", "abc");
  tree.file("a/y.txt", "y");
  tree.folder("c");
  tree.folder("c/x.txt");
  tree.folder("d");
  tree.folder("e");
  tree.file("e/x.txt", "old");

  FakeFileSystem fs;
  // With 0 the fake lets the rename through, and the Moved rows then find the file at its new
  // place; EXDEV makes it fail.
  fs.renameError = renameError;
  const std::string destination =
      answer == QLatin1String("-") ? std::string() : tree.path(answer.toStdString());
  const MoveResult result = MoveSelectedFile(tree.path(entry.toStdString()), destination, fs);
  QCOMPARE(int(result.Outcome), outcome);

  if (!target.isEmpty()) QVERIFY(Tree::exists(tree.path(target.toStdString())));
  QCOMPARE(Tree::read(tree.path("e/x.txt")), std::string("old"));
  // Success and a file in the way are told in Notice, a failed rename in Message. The default
  // covers the remaining outcomes of the rows, NotAFile, BadDestination and TargetFolderExists,
  // which leave both texts empty.
  switch (MoveOutcome(outcome)) {
    case MoveOutcome::Moved:
      QCOMPARE(Q(result.Target), Q(tree.path(target.toStdString())));
      QCOMPARE(Q(result.Notice), Q(" Success: x.txt   /   " + SizeText(3)));
      QVERIFY(!Tree::exists(tree.path("a/b/x.txt")));
      QCOMPARE(Tree::read(result.Target), std::string("abc"));
      break;
    case MoveOutcome::TargetFileExists:
      QCOMPARE(Q(result.Notice), QStringLiteral(" File already exists."));
      break;
    case MoveOutcome::Failed:
      QCOMPARE(Q(result.Message), QStringLiteral("Error moving file."));
      break;
    default:
      QVERIFY(result.Notice.empty() && result.Message.empty());
      break;
  }
}

void TestFileOps::moveDestinationProposal() {
  // The parent of the folder that holds the entry; near the root, the root.
  QCOMPARE(Q(MoveDestinationProposal("/home/u/docs/a.txt")), QStringLiteral("/home/u"));
  // The holding folder is "/srv" and its parent the root. For "/x.txt" the holding folder is the
  // root already, and the proposal stays there instead of becoming empty.
  QCOMPARE(Q(MoveDestinationProposal("/srv/c.txt")), QStringLiteral("/"));
  QCOMPARE(Q(MoveDestinationProposal("/x.txt")), QStringLiteral("/"));
}

QTEST_APPLESS_MAIN(TestFileOps)
#include "tst_fileops.moc"
