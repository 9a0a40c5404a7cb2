// Saving links.txt: what a failed, refused or killed save leaves behind.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <QTest>
#include <algorithm>
#include <cstring>

#include "LinksFixtures.h"
#include "store/LinksFile.h"
#include "store/LinksSave.h"
#include "store/LinksSaveRecovery.h"

namespace {

// Runs WriteLinksFile into refusals, errors and kills, then checks the bytes of links.txt and the
// names left around it. Faults come from real conditions, such as file modes and a size limit, or
// from scripted file calls passed in through SaveOptions. A save normally prepares a temporary
// file and renames it over the old one; where the folder refuses new files it writes in place,
// after storing a recovery file. Saves that must die run in a forked child while the parent
// checks. RemoveDeadTempFiles and FinishInterruptedSaves then stand for the next start.
const std::string kOldText = "old^line^1^23.01.01 00:00:00^23.01.01 00:00:00\n";

// File calls with faults switched on one by one.
class ScriptedCalls : public FileCalls {
 public:
  int unnamedError = 0;      // openUnnamed fails with it
  int namedError = 0;        // createNamed fails with it
  int failWrite = -1;        // this write (counted from 0) writes half and fails with ENOSPC...
  bool keepFailing = false;  // ...and so does every later one
  // Where a save stops and waits to be killed, after writing a byte to
  // `reached`.
  enum class Hold { Nowhere, Sync, Rename };
  Hold hold = Hold::Nowhere;
  int reached = -1;
  // Only writes to the file of this name count for failWrite; empty: all.
  std::string countOnly;
  // The process kills itself once this many bytes went to the file named
  // `killIn` (as a kill from outside would stop it at any byte).
  std::string killIn;
  size_t killAt = 0;

  // Zero means no fault. Any other value is handed back as errno without touching the disk, so a
  // test can refuse unnamed and named temporary files separately.
  int openUnnamed(const std::string& folder, mode_t mode) override {
    if (unnamedError != 0) return Fail(unnamedError);
    return FileCalls::openUnnamed(folder, mode);
  }
  int createNamed(std::string& pathTemplate) override {
    if (namedError != 0) return Fail(namedError);
    return FileCalls::createNamed(pathTemplate);
  }
  ssize_t write(int fd, const void* data, size_t size) override {
    if (!killIn.empty() && NameOfFd(fd) == killIn) {
      // killed_ counts the bytes that already went to this file, and killAt - killed_ is the part
      // of this write that still may. With killed_ 100, a write of 50 and killAt 120, 20 bytes are
      // written before the kill. killed_ stays below killAt while the process lives, so the
      // subtraction cannot wrap.
      if (killed_ + size >= killAt) {
        (void)FileCalls::write(fd, data, killAt - killed_);
        ::raise(SIGKILL);
      }
      killed_ += size;
    }
    // Writes to other files go through uncounted, so a recovery file written first does not shift
    // the number of the write that is to fail.
    if (!countOnly.empty() && NameOfFd(fd) != countOnly) return FileCalls::write(fd, data, size);
    const int call = writes_++;
    // With failWrite 1, call 0 goes through and call 1 fails; keepFailing makes calls 2, 3 and so
    // on fail as well. The test for failWrite >= 0 is needed because every call number is above
    // the default of -1.
    if (call == failWrite || (keepFailing && failWrite >= 0 && call > failWrite)) {
      // Half the data reaches the file before the error, as when a disk fills up during a write. A
      // single byte has no half, so then nothing is written.
      if (call == failWrite && size > 1) (void)FileCalls::write(fd, data, size / 2);
      return Fail(ENOSPC);
    }
    return FileCalls::write(fd, data, size);
  }
  // Wait does not return, so a held save is stopped before the real sync. In the same way, a save
  // held at the rename still has its old file in place.
  int fsync(int fd) override {
    if (hold == Hold::Sync) Wait();
    return FileCalls::fsync(fd);
  }
  int rename(const std::string& from, const std::string& to) override {
    if (hold == Hold::Rename) Wait();
    return FileCalls::rename(from, to);
  }

 private:
  // Keeps to the convention of the system calls, -1 with the reason in errno, because the saving
  // code builds its message from that reason.
  static int Fail(int error) {
    errno = error;
    return -1;
  }
  void Wait() {
    (void)!::write(reached, "!", 1);
    // pause returns after a handled signal, so the loop keeps the process in place until it is
    // killed.
    for (;;) ::pause();
  }
  // Asks /proc which path the descriptor has now. readlink adds no terminating zero, so the length
  // limits the view. Without a slash, rfind gives npos, and npos + 1 is 0, which keeps the whole
  // name.
  static std::string NameOfFd(int fd) {
    char path[4096];
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
    const std::string_view name(path, length > 0 ? static_cast<size_t>(length) : 0);
    return std::string(name.substr(name.rfind('/') + 1));
  }
  int writes_ = 0;
  size_t killed_ = 0;
};

// Waits up to ten seconds for a byte on `fd`.
bool ByteArrives(int fd) {
  pollfd ready{fd, POLLIN, 0};
  char byte = 0;
  // Both steps must succeed: poll gives 0 when the time is up, and read gives 0 when no writer is
  // left, so neither passes for a byte.
  return ::poll(&ready, 1, 10000) == 1 && ::read(fd, &byte, 1) == 1;
}

ino_t InodeOf(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// The mask drops the file type and keeps the permission, set-id and sticky bits. A file that
// cannot be looked at gives 0.
mode_t ModeOf(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

}  // namespace

// Tests that change the umask, the file-size limit or a signal handler put the old one back right
// after the save, because these belong to the whole process and later tests run in it.
class TestLinksSave : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void refusedOrFailedSaveKeepsFile_data();
  void refusedOrFailedSaveKeepsFile();
  void permitsWriting_data();
  void permitsWriting();
  void folderRefusingNewFilesIsWrittenInPlace_data();
  void folderRefusingNewFilesIsWrittenInPlace();
  void failedWriteInPlacePutsOldTextBack_data();
  void failedWriteInPlacePutsOldTextBack();
  void killedSaveLeavesNoTemporaryFile_data();
  void killedSaveLeavesNoTemporaryFile();
  void startRemovesOnlyDeadLeftovers();
  void saveKeepsPermissions_data();
  void saveKeepsPermissions();
  void saveThroughSymlink_data();
  void saveThroughSymlink();
  void killDuringSaveLeavesOneWholeVersion();
  void linesSavedAsTheyRead_data();
  void linesSavedAsTheyRead();
  void listKeepsLineEnds_data();
  void listKeepsLineEnds();
  void cutShortRewrite_data();
  void cutShortRewrite();
  void killedRewriteInPlaceIsFinishedAtNextStart_data();
  void killedRewriteInPlaceIsFinishedAtNextStart();
  void staleRecoveryIsDropped_data();
  void staleRecoveryIsDropped();
  void noRecoveryCopyNoRewriteInPlace();
};

enum class SaveFault {
  MissingFolder,
  FolderAtPath,
  FileSizeLimit,
  ReadOnlyFile,
  EditedMeanwhile,
  ReplacedMeanwhile,
  CreatedMeanwhile,
};

void TestLinksSave::refusedOrFailedSaveKeepsFile_data() {
  using Status = SaveResult::Status;
  QTest::addColumn<int>("fault");
  QTest::addColumn<int>("status");
  QTest::addColumn<QByteArray>("reason");
  // The three rows with this reason must end in ChangedOnDisk: the file was edited, replaced or
  // created after the stamp was taken. Failed rows carry the system's own words instead.
  const QByteArray changed("the file was changed by another program since Tagvane read it");
  QTest::newRow("missing folder") << int(SaveFault::MissingFolder) << int(Status::Failed)
                                  << QByteArray(std::strerror(ENOENT));
  QTest::newRow("folder in the way") << int(SaveFault::FolderAtPath) << int(Status::Failed)
                                     << QByteArray(std::strerror(EISDIR));
  QTest::newRow("write fails midway")
      << int(SaveFault::FileSizeLimit) << int(Status::Failed) << QByteArray(std::strerror(EFBIG));
  QTest::newRow("read-only file") << int(SaveFault::ReadOnlyFile) << int(Status::ReadOnly)
                                  << QByteArray("the file is read-only");
  QTest::newRow("edited by another program")
      << int(SaveFault::EditedMeanwhile) << int(Status::ChangedOnDisk) << changed;
  QTest::newRow("replaced, same size and time")
      << int(SaveFault::ReplacedMeanwhile) << int(Status::ChangedOnDisk) << changed;
  QTest::newRow("created after a start without it")
      << int(SaveFault::CreatedMeanwhile) << int(Status::ChangedOnDisk) << changed;
}

void TestLinksSave::refusedOrFailedSaveKeepsFile() {
  QFETCH(int, fault);
  QFETCH(int, status);
  QFETCH(QByteArray, reason);
  QTemporaryDir dir;
  const QString folder = dir.path() + QStringLiteral("/data");
  QVERIFY(QDir().mkdir(folder));
  const std::string file = folder.toStdString() + "/links.txt";
  std::string path = file;
  WriteBytes(file, kOldText);
  std::string onDisk = kOldText;  // what the file must hold afterwards
  // Taken before the switch, so whatever a case then does to the file happens after the version
  // the save believes it replaces.
  FileStamp expected = StampOf(file);
  const LineList list = BigList('n', 64 * 1024);
  SaveOptions options;
  // The options hold a pointer, so a case that assigns a new stamp to `expected` also changes what
  // the save compares with.
  options.expected = &expected;
  SaveResult saved;
  QStringList entries{QStringLiteral("links.txt")};

  switch (static_cast<SaveFault>(fault)) {
    case SaveFault::MissingFolder:
      path = folder.toStdString() + "/missing/links.txt";
      // The stamp of a path with nothing there. With the stamp of the real file the save could be
      // refused as changed on disk, and the missing folder would not be the reason.
      expected = StampOf(path);
      saved = WriteLinksFile(path, list, false, options);
      break;
    case SaveFault::FolderAtPath:
      path = folder.toStdString() + "/sub";
      QVERIFY(QDir().mkdir(QString::fromStdString(path)));
      entries.append(QStringLiteral("sub"));
      // Called without options, so no stamp is compared and the folder at the path is what stops
      // the save.
      saved = WriteLinksFile(path, list, false);
      break;
    case SaveFault::FileSizeLimit: {
      // Stands in for a full disk: the write stops partway with an error.
      rlimit old{};
      QVERIFY(::getrlimit(RLIMIT_FSIZE, &old) == 0);
      rlimit small = old;
      small.rlim_cur = 4096;
      // Going past the size limit raises SIGXFSZ, which by default ends the process. Once it is
      // ignored, write fails with EFBIG instead. The 64 KiB list is well over the 4096 bytes
      // allowed.
      auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
      QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
      saved = WriteLinksFile(path, list, true, options);
      ::setrlimit(RLIMIT_FSIZE, &old);
      ::signal(SIGXFSZ, oldHandler);
      break;
    }
    case SaveFault::ReadOnlyFile:
      // Root too: the owner's bits decide, not what root could do.
      QVERIFY(::chmod(file.c_str(), 0444) == 0);
      // Taken again after the chmod, so that the mode and not a changed stamp is the reason for
      // the refusal.
      expected = StampOf(file);
      saved = WriteLinksFile(path, list, false, options);
      QCOMPARE(ModeOf(file), mode_t{0444});
      break;
    case SaveFault::EditedMeanwhile:
      onDisk += "added^elsewhere\n";
      WriteBytes(file, onDisk);
      saved = WriteLinksFile(path, list, false, options);
      break;
    case SaveFault::ReplacedMeanwhile: {
      // Another program's atomic save of the same size and time: only the
      // inode tells it apart.
      onDisk = kOldText;
      // One letter changes and the length stays, so the check at the end can tell the other
      // program's text from the old one although the sizes agree.
      onDisk[0] = 'O';
      const std::string other = folder.toStdString() + "/other";
      WriteBytes(other, onDisk);
      struct stat old {};
      QVERIFY(::stat(file.c_str(), &old) == 0);
      // Copies both times to the nanosecond, because utimensat takes a timespec; a rounded time
      // could give the replacement away.
      const timespec times[2] = {old.st_atim, old.st_mtim};
      QVERIFY(::utimensat(AT_FDCWD, other.c_str(), times, 0) == 0);
      QVERIFY(::rename(other.c_str(), file.c_str()) == 0);
      saved = WriteLinksFile(path, list, false, options);
      break;
    }
    case SaveFault::CreatedMeanwhile:
      // A default stamp stands for no file. Finding links.txt there now means that someone made it
      // since, and their text must not be overwritten.
      expected = FileStamp{};
      saved = WriteLinksFile(path, list, false, options);
      break;
  }

  QCOMPARE(int(saved.status), status);
  QCOMPARE(saved.error, "Could not save " + path + ": " + reason.toStdString());
  // For the two rows with another program's text this is that text, not the old one: a refused
  // save must keep the newer work.
  QCOMPARE(ReadBytes(file), onDisk);
  QCOMPARE(Entries(folder), entries);
}

void TestLinksSave::permitsWriting_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("ours");
  QTest::addColumn<bool>("writable");
  QTest::newRow("ours, read-only") << 0444 << true << false;
  QTest::newRow("ours, writable") << 0644 << true << true;
  // The group's write bit does not help the owner. In 0464 the owner's digit is 4, read only, and
  // that digit decides.
  QTest::newRow("ours, only the group may write") << 0464 << true << false;
  QTest::newRow("ours, write only") << 0200 << true << true;
  QTest::newRow("someone else's, read-only") << 0444 << false << false;
}

void TestLinksSave::permitsWriting() {
  QFETCH(int, mode);
  QFETCH(bool, ours);
  QFETCH(bool, writable);
  // Someone else's file in a group that is not ours either.
  const uid_t owner = ours ? ::geteuid() : ::geteuid() + 4711;
  const gid_t group = ours ? ::getegid() : ::getegid() + 4711;
  // Takes mode, owner and group as plain numbers, so the rows need no real files and no second
  // user account.
  QCOMPARE(PermitsWriting(static_cast<mode_t>(mode), owner, group), writable);
}

void TestLinksSave::linesSavedAsTheyRead_data() {
  QTest::addColumn<QByteArray>("read");  // the bytes the views are taken of, split at line ends
  QTest::addColumn<bool>("withBom");
  QByteArray many;
  // Grows past 3 MiB, 3,145,728 bytes. Each line carries its own number, so a line lost, doubled
  // or moved changes the result.
  for (int i = 0; many.size() < (3 << 20); ++i) many += "https://x.example/" + QByteArray::number(i) + "^t\n";
  QTest::newRow("a few lines") << QByteArray("a^1\nb^2\nc^3\n") << false;
  QTest::newRow("no line end at the end") << QByteArray("a^1\nb^2") << false;
  QTest::newRow("CR LF line ends") << QByteArray("a^1\r\nb^2\r\nc\r\n") << false;
  QTest::newRow("empty lines") << QByteArray("\n\na\n\n") << false;
  QTest::newRow("megabytes, written as they lie") << many << false;
  QTest::newRow("megabytes, a byte-order mark first") << many << true;
  // Replacing works on a copy, because `many` is needed unchanged by the rows around this one.
  QTest::newRow("megabytes of CR LF") << QByteArray(many).replace("\n", "\r\n") << false;
  QTest::newRow("megabytes of lone CRs") << QByteArray(many).replace("\n", "\r") << false;
}

// Lines as read (an import saves those, with new lines after them) give the
// file the lines as they were read, each with its own line end, whether they
// are written as they lie in the bytes read or one by one, wherever a line
// from elsewhere (ended by a line feed) comes between.
void TestLinksSave::linesSavedAsTheyRead() {
  QFETCH(QByteArray, read);
  QFETCH(bool, withBom);
  const std::string bytes = Bytes(read);
  LineList list = LineList::FromFileBytes(std::string_view(bytes), nullptr);
  // Counted before the extra line is stored, to be compared with the number of line ends found
  // below.
  const int fileLines = list.count();
  const LineId elsewhere = list.addToStore("https://new.example/^n");
  LineIds& ids = list.idsForChange();
  // The positions are fixed before the first insertion and run from back to front, so an insertion
  // does not move the places still to come. Ids 0 1 2 with positions 3, 1, 1, 0 become E 0 E E 1 2
  // E, where E is the new line: first, last and twice in a row.
  for (size_t at : {ids.size(), ids.size() / 2, size_t{1}, size_t{0}})
    ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(std::min(at, ids.size())), elsewhere);
  // Each line's end as the bytes read have it.
  std::vector<std::string_view> ends;
  ForEachLineOf(bytes, [&](std::string_view line) {
    const size_t after = static_cast<size_t>(line.data() - bytes.data()) + line.size();
    const std::string_view rest = std::string_view(bytes).substr(after);
    // CR LF is tested before CR, or every CR LF would pass for a lone CR. A last line without an
    // end falls through to the line feed that the save gives it.
    ends.push_back(rest.starts_with("\r\n") ? "\r\n" : rest.starts_with('\r') ? "\r" : "\n");
  });
  QCOMPARE(static_cast<int>(ends.size()), fileLines);
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  std::string expected = withBom ? "\xEF\xBB\xBF" : "";
  for (int i = 0; i < list.count(); ++i) {
    // Lines read from the file have ids in file order from 0, which makes the id an index into
    // `ends`. The line from elsewhere has no entry there and must be caught first.
    const LineId id = list.ids()[static_cast<size_t>(i)];
    (expected += list[i]) += id == elsewhere ? std::string_view("\n") : ends[id];
  }
  QVERIFY(WriteLinksFile(path, list, withBom).ok());
  QVERIFY(ReadBytes(path) == expected);
}

void TestLinksSave::listKeepsLineEnds_data() {
  QTest::addColumn<QByteArray>("read");
  QTest::addColumn<QByteArray>("saved");  // after line 1 changed and a line added
  QTest::newRow("LF") << QByteArray("a\nb\nc\n") << QByteArray("a\nchanged\nc\nadded\n");
  QTest::newRow("CR LF") << QByteArray("a\r\nb\r\nc\r\n") << QByteArray("a\r\nchanged\nc\r\nadded\n");
  QTest::newRow("lone CR") << QByteArray("a\rb\rc\r") << QByteArray("a\rchanged\nc\radded\n");
  QTest::newRow("mixed, empty lines")
      << QByteArray("a\r\n\r\nb\n\rc\r\n") << QByteArray("a\r\nchanged\nb\n\rc\r\nadded\n");
  // c was last and had no end. With a line after it, it needs one, or the file would read cadded.
  QTest::newRow("last line without an end")
      << QByteArray("a\r\nb\r\nc") << QByteArray("a\r\nchanged\nc\nadded\n");
  QTest::newRow("byte-order mark") << QByteArray(
                                          "\xEF\xBB\xBF"
                                          "a\r\nb\r\nc\r\n")
                                   << QByteArray(
                                          "\xEF\xBB\xBF"
                                          "a\r\nchanged\nc\r\nadded\n");
}

// FavList as the window saves it: the lines it did not change keep the line
// ends they were read with, byte for byte; a changed or new line ends in LF.
void TestLinksSave::listKeepsLineEnds() {
  QFETCH(QByteArray, read);
  QFETCH(QByteArray, saved);
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  bool hadBom = false;
  LineList list =
      LineList::FromFileBytes(std::string_view(read.constData(), static_cast<size_t>(read.size())), &hadBom);
  list.replace(1, "changed");
  list.append("added");
  QVERIFY(WriteLinksFile(path, list, hadBom).ok());
  QCOMPARE(QByteArray::fromStdString(ReadBytes(path)), saved);
  // Sorted as the view sorts it, each line takes its end along.
  LineList sorted = list;
  // The order of the list is a list of ids, so reversing them moves no text. A line's end has to
  // follow its id, not its place in the file.
  LineIds& ids = sorted.idsForChange();
  std::reverse(ids.begin(), ids.end());
  QVERIFY(WriteLinksFile(path, sorted, hadBom).ok());
  const std::vector<std::string> texts = Texts(list);
  QCOMPARE(Texts(LineList::FromFileBytes(ReadBytes(path), nullptr)),
           std::vector<std::string>(texts.rbegin(), texts.rend()));
  const std::string resaved = ReadBytes(path);
  // Picks the rows where c was read with CR LF. It is no longer in its old place after the
  // reversal and must still end the same way.
  if (read.contains("\r\nc\r\n")) QVERIFY(resaved.find("c\r\n") != std::string::npos);
}

void TestLinksSave::folderRefusingNewFilesIsWrittenInPlace_data() {
  QTest::addColumn<bool>("realFolder");  // a read-only folder rather than refusals scripted
  QTest::addColumn<int>("newBytes");
  // The old text is 64 KiB. A new one of 100 bytes leaves old bytes behind it unless the file is
  // cut, while 3 MiB makes it grow.
  QTest::newRow("shorter text, cut to length") << false << 100;
  QTest::newRow("longer text, several writes") << false << (3 << 20);
  QTest::newRow("read-only folder") << true << 4096;
}

void TestLinksSave::folderRefusingNewFilesIsWrittenInPlace() {
  QFETCH(bool, realFolder);
  QFETCH(int, newBytes);
  if (realFolder && ::geteuid() == 0)
    QSKIP("root creates files in a read-only folder; the scripted rows stand in");
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  WriteBytes(path, FileText(BigList('o', 64 * 1024)));
  QVERIFY(::chmod(path.c_str(), 0640) == 0);
  // Renaming a new file into place would change the inode, so the same number after the save shows
  // that the old file itself was written.
  const ino_t inode = InodeOf(path);
  const FileStamp expected = StampOf(path);
  const LineList list = BigList('n', static_cast<size_t>(newBytes));

  ScriptedCalls calls;
  // Refusing both the unnamed and the named temporary file leaves writing in place as the only way
  // to save.
  calls.unnamedError = EACCES;
  calls.namedError = EACCES;
  SaveOptions options;
  options.expected = &expected;
  if (!realFolder) options.calls = &calls;
  // Without its write bit the folder takes no new names, while links.txt, with mode 0640, can
  // still be written. The mode is put back before the checks, so that the temporary folder can be
  // cleared even if one fails.
  if (realFolder) QVERIFY(::chmod(dir.path().toStdString().c_str(), 0555) == 0);
  const SaveResult saved = WriteLinksFile(path, list, true, options);
  ::chmod(dir.path().toStdString().c_str(), 0755);

  QVERIFY2(saved.ok(), saved.error.c_str());
  QVERIFY(saved.inPlace);
  QCOMPARE(ReadBytes(path), "\xEF\xBB\xBF" + FileText(list));
  QCOMPARE(InodeOf(path), inode);
  QCOMPARE(ModeOf(path), mode_t{0640});
  QCOMPARE(saved.stamp, StampOf(path));
  // The recovery file went with the save; the backups folder it was
  // written in stays, for the backups.
  QStringList left = Entries(dir.path());
  // removeOne changes nothing where no such folder exists, so the same check serves the row whose
  // folder is read-only.
  left.removeOne(QStringLiteral("backups"));
  QCOMPARE(left, QStringList{QStringLiteral("links.txt")});
  QCOMPARE(Entries(dir.path() + QStringLiteral("/backups")), QStringList{});
}

void TestLinksSave::failedWriteInPlacePutsOldTextBack_data() {
  QTest::addColumn<bool>("putBackFails");
  QTest::newRow("old text put back") << false;
  QTest::newRow("putting it back fails too") << true;
}

void TestLinksSave::failedWriteInPlacePutsOldTextBack() {
  QFETCH(bool, putBackFails);
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  WriteBytes(path, kOldText);
  // The second write fails after half its bytes: by then a whole chunk of
  // the new text is in the file.
  ScriptedCalls calls;
  calls.unnamedError = EACCES;
  calls.namedError = EACCES;
  // The recovery file goes through the same calls. Counting only links.txt makes write 1 the
  // second one to the file under test.
  calls.countOnly = "links.txt";
  calls.failWrite = 1;
  // When off, just one write fails and putting the old text back succeeds. When on, that fails
  // too, which is the case that has to rely on the recovery file.
  calls.keepFailing = putBackFails;
  SaveOptions options;
  options.calls = &calls;
  const SaveResult saved = WriteLinksFile(path, BigList('n', 3 << 20), false, options);

  QCOMPARE(saved.status, SaveResult::Status::Failed);
  const std::string reason = std::strerror(ENOSPC);
  if (putBackFails) {
    QCOMPARE(saved.error, "Could not save " + path + ": " + reason +
                              "; writing the old text back failed too (" + reason +
                              "), so the file may be damaged until Tagvane starts again");
    // The next start finishes the save from its recovery file.
    QCOMPARE(Entries(dir.path() + QStringLiteral("/backups")).size(), 1);
    // The save was reported as failed, yet the next start completes it: the recovery file is
    // whole, so links.txt ends with the new text and not the old.
    QCOMPARE(FinishInterruptedSaves(path, 1000).finished, 1);
    QCOMPARE(ReadBytes(path), FileText(BigList('n', 3 << 20)));
  } else {
    QCOMPARE(saved.error, "Could not save " + path + ": " + reason);
    QCOMPARE(ReadBytes(path), kOldText);
  }
  QCOMPARE(Entries(dir.path()), (QStringList{QStringLiteral("backups"), QStringLiteral("links.txt")}));
  QCOMPARE(Entries(dir.path() + QStringLiteral("/backups")), QStringList{});
}

void TestLinksSave::killedSaveLeavesNoTemporaryFile_data() {
  QTest::addColumn<int>("hold");
  QTest::addColumn<bool>("unnamed");
  QTest::addColumn<bool>("named");  // whether the temporary file has a name when the save is killed
  using Hold = ScriptedCalls::Hold;
  // An unnamed file has no entry in the folder until it is linked, so a kill during the sync
  // leaves nothing behind. Held at the rename it already has its name, and a named file has one
  // from the start.
  QTest::newRow("unnamed file, killed while syncing") << int(Hold::Sync) << true << false;
  QTest::newRow("unnamed file, killed after naming it") << int(Hold::Rename) << true << true;
  QTest::newRow("named file, killed while syncing") << int(Hold::Sync) << false << true;
}

void TestLinksSave::killedSaveLeavesNoTemporaryFile() {
  QFETCH(int, hold);
  QFETCH(bool, unnamed);
  QFETCH(bool, named);
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  WriteBytes(path, kOldText);
  // The child sends a byte through this pipe when it reaches the hold. A kill before that could
  // come too early to test anything.
  int pipeFds[2];
  QVERIFY(::pipe(pipeFds) == 0);

  const pid_t child = ::fork();
  QVERIFY(child >= 0);
  if (child == 0) {
    ScriptedCalls calls;
    calls.hold = static_cast<ScriptedCalls::Hold>(hold);
    calls.reached = pipeFds[1];
    if (!unnamed) calls.unnamedError = EOPNOTSUPP;  // a file system without unnamed files
    SaveOptions options;
    options.calls = &calls;
    WriteLinksFile(path, BigList('n', 4096), false, options);
    ::_exit(1);
  }
  // The results are only collected while the child runs and checked after it has been killed and
  // waited for. A failing check returns at once and would leave the child asleep.
  const bool reached = ByteArrives(pipeFds[0]);
  const QStringList whileRunning = Entries(dir.path());
  // A start of another Tagvane meanwhile leaves a running save alone.
  const int removedWhileRunning = RemoveDeadTempFiles(path);
  ::kill(child, SIGKILL);
  int status = 0;
  // Once this returns the child is gone and its locks with it, so the clean-up further down finds
  // a file that nobody holds.
  QCOMPARE(::waitpid(child, &status, 0), child);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  QVERIFY(reached);

  QCOMPARE(whileRunning.size(), named ? 2 : 1);
  QCOMPARE(removedWhileRunning, 0);
  // The kill itself removes nothing: a named temporary file still lies beside links.txt until
  // RemoveDeadTempFiles is called.
  QCOMPARE(Entries(dir.path()).size(), named ? 2 : 1);
  QCOMPARE(RemoveDeadTempFiles(path), named ? 1 : 0);
  QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("links.txt")});
  QCOMPARE(ReadBytes(path), kOldText);
}

void TestLinksSave::startRemovesOnlyDeadLeftovers() {
  QTemporaryDir dir;
  const QString root = dir.path();
  QVERIFY(QDir(root).mkdir(QStringLiteral("real")));
  const std::string real = root.toStdString() + "/real/";
  // links.txt links to real/store.txt: saves, and so leftovers, are there.
  QVERIFY(::symlink("real/store.txt", (root.toStdString() + "/links.txt").c_str()) == 0);
  WriteBytes(real + "store.txt", kOldText);
  // A leftover is named dot, file name, dot and six letters or digits. Ab3dE9 and zzzzzz fit and
  // are dead. LIVE01 fits but is locked. The others have three or seven characters, no leading
  // dot, another file's name, or signs that are neither letter nor digit.
  for (const char* name :
       {".store.txt.Ab3dE9", ".store.txt.zzzzzz", ".store.txt.LIVE01", ".store.txt.bak", ".store.txt.ABCDEFG",
        "store.txt.ABCDEF", ".other.txt.ABCDEF", ".store.txt.-_-_-_"})
    WriteBytes(real + name, "leftover");
  // This folder and the link after it have fitting names but are not regular files, so they must
  // stay.
  QVERIFY(QDir(root).mkdir(QStringLiteral("real/.store.txt.FOLDER")));
  QVERIFY(::symlink("store.txt", (real + ".store.txt.LINKED").c_str()) == 0);
  // Held, as a running save holds its file.
  const int live = ::open((real + ".store.txt.LIVE01").c_str(), O_RDONLY | O_CLOEXEC);
  // A flock belongs to the open file, not to the process, so the clean-up is refused the lock even
  // though the same process holds it here.
  QVERIFY(live >= 0 && ::flock(live, LOCK_EX) == 0);

  // The path given is the link, and the two files removed lie beside its target in real/.
  QCOMPARE(RemoveDeadTempFiles(root.toStdString() + "/links.txt"), 2);
  ::close(live);
  QCOMPARE(Entries(root + QStringLiteral("/real")),
           (QStringList{QStringLiteral(".other.txt.ABCDEF"), QStringLiteral(".store.txt.-_-_-_"),
                        QStringLiteral(".store.txt.ABCDEFG"), QStringLiteral(".store.txt.FOLDER"),
                        QStringLiteral(".store.txt.LINKED"), QStringLiteral(".store.txt.LIVE01"),
                        QStringLiteral(".store.txt.bak"), QStringLiteral("store.txt"),
                        QStringLiteral("store.txt.ABCDEF")}));
  QCOMPARE(ReadBytes(real + "store.txt"), kOldText);
}

void TestLinksSave::saveKeepsPermissions_data() {
  QTest::addColumn<int>("oldMode");  // -1: no old file
  QTest::addColumn<int>("mask");
  QTest::addColumn<int>("mode");
  QTest::newRow("private file stays private") << 0600 << 022 << 0600;
  // The old file's mode wins over the umask: under 077 a freshly made file would have no group
  // bits, but this one must keep 0664.
  QTest::newRow("shared file stays shared") << 0664 << 077 << 0664;
  // Without an old file the usual rule holds: 0666 less the umask, so 022 gives 0644 and, in the
  // next row, 027 gives 0640.
  QTest::newRow("new file under umask 022") << -1 << 022 << 0644;
  QTest::newRow("new file under umask 027") << -1 << 027 << 0640;
}

void TestLinksSave::saveKeepsPermissions() {
  QFETCH(int, oldMode);
  QFETCH(int, mask);
  QFETCH(int, mode);
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  if (oldMode >= 0) {
    WriteBytes(path, "old\n");
    QVERIFY(::chmod(path.c_str(), static_cast<mode_t>(oldMode)) == 0);
  }
  // The umask counts for the whole process, so it is set just around the save and put back before
  // a check can leave the function.
  const mode_t oldMask = ::umask(static_cast<mode_t>(mask));
  const SaveResult saved = WriteLinksFile(path, MakeList({"new^line"}), false);
  ::umask(oldMask);
  QVERIFY2(saved.ok(), saved.error.c_str());

  struct stat status {};
  QVERIFY(::stat(path.c_str(), &status) == 0);
  QCOMPARE(static_cast<int>(status.st_mode & 07777), mode);
  QCOMPARE(ReadBytes(path), std::string("new^line\n"));
}

void TestLinksSave::saveThroughSymlink_data() {
  QTest::addColumn<QByteArray>("link");    // what links.txt points to
  QTest::addColumn<QByteArray>("target");  // the file that must get the text
  QTest::addColumn<bool>("targetExists");
  QTest::newRow("relative link") << QByteArray("real/store.txt") << QByteArray("real/store.txt") << true;
  // The leading @ stands for the temporary folder, whose path is known only when the test runs; it
  // is swapped in below.
  QTest::newRow("absolute link") << QByteArray("@/real/store.txt") << QByteArray("real/store.txt") << true;
  QTest::newRow("chain through a second link")
      << QByteArray("hop.txt") << QByteArray("real/store.txt") << true;
  QTest::newRow("dangling link") << QByteArray("real/new.txt") << QByteArray("real/new.txt") << false;
}

void TestLinksSave::saveThroughSymlink() {
  QFETCH(QByteArray, link);
  QFETCH(QByteArray, target);
  QFETCH(bool, targetExists);
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  QVERIFY(QDir().mkdir(dir.path() + QStringLiteral("/real")));
  if (targetExists) WriteBytes(root + "/" + Bytes(target), "old\n");
  // Made for every row but followed only by the chain: links.txt to hop.txt to real/store.txt.
  QVERIFY(::symlink("real/store.txt", (root + "/hop.txt").c_str()) == 0);
  std::string linkText = Bytes(link);
  if (linkText.starts_with('@')) linkText = root + linkText.substr(1);
  const std::string path = root + "/links.txt";
  QVERIFY(::symlink(linkText.c_str(), path.c_str()) == 0);

  const SaveResult saved = WriteLinksFile(path, MakeList({"new^text"}), false);
  QVERIFY2(saved.ok(), saved.error.c_str());

  struct stat status {};
  // lstat looks at the link itself. A save that renamed its file onto links.txt would have turned
  // the link into a regular file.
  QVERIFY(::lstat(path.c_str(), &status) == 0);
  QVERIFY(S_ISLNK(status.st_mode));
  char buffer[4096] = {};
  // readlink adds no terminating zero. The buffer is zeroed and one byte is held back, so the text
  // always ends inside it.
  QVERIFY(::readlink(path.c_str(), buffer, sizeof buffer - 1) > 0);
  QCOMPARE(std::string(buffer), linkText);
  QCOMPARE(ReadBytes(root + "/" + Bytes(target)), std::string("new^text\n"));
  QCOMPARE(Entries(dir.path()),
           (QStringList{QStringLiteral("hop.txt"), QStringLiteral("links.txt"), QStringLiteral("real")}));
  QCOMPARE(Entries(dir.path() + QStringLiteral("/real")).size(), 1);
}

void TestLinksSave::killDuringSaveLeavesOneWholeVersion() {
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  const LineList versionA = BigList('a', 3 << 20);
  const LineList versionB = BigList('b', 4 << 20);
  const std::string textA = FileText(versionA);
  const std::string textB = FileText(versionB);
  // One whole version is in place before the first kill, so even a child stopped after a
  // millisecond must leave a complete text.
  QVERIFY(WriteLinksFile(path, versionA, false).ok());

  int seenB = 0;
  // The growing delays stop the saver at different stages, and each round starts from whatever the
  // round before left.
  for (int delayMs : {1, 4, 9, 17, 30, 45, 70, 100, 140}) {
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      // Alternates between the versions, B first, until the parent kills it. They differ in letter
      // and length, so a mixture equals neither text.
      for (bool b = true;; b = !b) WriteLinksFile(path, b ? versionB : versionA, false);
    }
    ::usleep(static_cast<useconds_t>(delayMs) * 1000);
    QVERIFY(::kill(child, SIGKILL) == 0);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));

    const std::string text = ReadBytes(path);
    QVERIFY2(text == textA || text == textB,
             qPrintable(QStringLiteral("after %1 ms: %2 bytes").arg(delayMs).arg(text.size())));
    if (text == textB) ++seenB;
    // Nothing of the killed save stays once a start has cleaned up.
    RemoveDeadTempFiles(path);
    QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("links.txt")});
  }
  // Reported rather than checked, because how many saves finish before a kill depends on the speed
  // of the machine.
  qInfo("the killed saver had finished version B at %d of 9 kills", seenB);
}

// The rule behind the rows: a rewrite cut short holds a beginning of the new text and, past that
// point, the old text at its own offsets. The file keeps the old length until the new text grows
// past it or is complete.
void TestLinksSave::cutShortRewrite_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QByteArray>("now");
  QTest::addColumn<QByteArray>("old");
  QTest::addColumn<bool>("cutShort");
  QTest::newRow("nothing written yet")
      << QByteArray("oooooo") << QByteArray("nnnn") << QByteArray("oooooo") << true;
  QTest::newRow("new text begun") << QByteArray("nnoooo") << QByteArray("nnnn") << QByteArray("oooooo")
                                  << true;
  QTest::newRow("new text written, not yet cut")
      << QByteArray("nnnnoo") << QByteArray("nnnn") << QByteArray("oooooo") << true;
  QTest::newRow("longer new text, past the old end")
      << QByteArray("nnnnnnn") << QByteArray("nnnnnnnnn") << QByteArray("oooo") << true;
  QTest::newRow("longer new text, within the old")
      << QByteArray("nnoo") << QByteArray("nnnnnnnnn") << QByteArray("oooo") << true;
  // The first three bytes come from abXYZ and the rest, from offset 3, is the def of abcdef. The
  // shared ab fits either text and must not confuse the comparison.
  QTest::newRow("texts alike in places")
      << QByteArray("abXdef") << QByteArray("abXYZ") << QByteArray("abcdef") << true;
  QTest::newRow("edited since: a byte of neither")
      << QByteArray("nnxooo") << QByteArray("nnnn") << QByteArray("oooooo") << false;
  // Five bytes are fewer than the old six, and a rewrite shortens the file only once the new text
  // is complete, which would leave four. So someone else changed it.
  QTest::newRow("edited since: shorter")
      << QByteArray("nnooo") << QByteArray("nnnn") << QByteArray("oooooo") << false;
  // Beyond the old two bytes only the new text can stand, and the sixth byte, x, is not from it.
  QTest::newRow("edited since: longer")
      << QByteArray("nnnnnx") << QByteArray("nnnnnnn") << QByteArray("oo") << false;
  QTest::newRow("emptied") << QByteArray() << QByteArray("nnnn") << QByteArray("oooooo") << false;
}

void TestLinksSave::cutShortRewrite() {
  QFETCH(QByteArray, file);
  QFETCH(QByteArray, now);
  QFETCH(QByteArray, old);
  QFETCH(bool, cutShort);
  const auto view = [](const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()));
  };
  QCOMPARE(CutShortRewrite(view(file), view(now), view(old)), cutShort);
}

void TestLinksSave::killedRewriteInPlaceIsFinishedAtNextStart_data() {
  QTest::addColumn<QString>("killIn");  // the file being written when the kill comes
  QTest::addColumn<double>("share");    // how far into what goes to it
  QTest::addColumn<bool>("longer");     // the new text longer than the old
  QTest::addColumn<bool>("finished");   // the next start writes the new text
  const QString recovery = QStringLiteral("recovery");
  const QString links = QStringLiteral("links.txt");
  // A kill while the recovery file is being written comes before links.txt is touched, so the old
  // text stays and there is nothing to finish. In the rows for links.txt the recovery file is
  // complete, and the next start can write the new text.
  QTest::newRow("in the recovery file's header") << recovery << 0.0 << false << false;
  QTest::newRow("halfway through the recovery file") << recovery << 0.5 << true << false;
  QTest::newRow("first bytes written over") << links << 0.001 << false << true;
  QTest::newRow("halfway, shorter text") << links << 0.5 << false << true;
  QTest::newRow("halfway, longer text") << links << 0.5 << true << true;
  QTest::newRow("all but the last byte written, not yet cut") << links << 1.0 << false << true;
}

// A rewrite in place killed anywhere: once the next start has tidied up,
// links.txt holds the old text or the new one, whole, and no recovery file
// is left.
void TestLinksSave::killedRewriteInPlaceIsFinishedAtNextStart() {
  QFETCH(QString, killIn);
  QFETCH(double, share);
  QFETCH(bool, longer);
  QFETCH(bool, finished);
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  const std::string oldText = FileText(BigList('o', longer ? 1 << 20 : 3 << 20));
  const LineList now = BigList('n', longer ? 3 << 20 : 1 << 20);
  const std::string newText = FileText(now);
  WriteBytes(path, oldText);
  struct stat status {};
  QVERIFY(::stat(path.c_str(), &status) == 0);
  // Worked out before the fork from the file as it is then, so that the child can recognise the
  // recovery file by name when it is written.
  const std::string recoveryName = RecoveryName(path, status);
  // A recovery file is a header, the new text and the old text, in that order. The header is built
  // here with zero lengths just to learn its size.
  const size_t recoveryBytes = RecoveryHeader(path, 0, 0).size() + newText.size() + oldText.size();

  const pid_t child = ::fork();
  QVERIFY(child >= 0);
  if (child == 0) {
    ScriptedCalls calls;
    calls.unnamedError = EACCES;
    calls.namedError = EACCES;
    const bool inRecovery = killIn == QLatin1String("recovery");
    calls.killIn = inRecovery ? recoveryName : "links.txt";
    const size_t bytes = inRecovery ? recoveryBytes : newText.size();
    // Turns the share into a byte count of at least 1 and at most one less than the whole. For
    // 1,000,000 bytes, 0.001 gives 1001, 0.5 gives 500,001 and 1.0 gives 999,999, so the kill
    // comes before the last byte.
    calls.killAt = std::min(bytes - 1, static_cast<size_t>(static_cast<double>(bytes) * share) + 1);
    SaveOptions options;
    options.calls = &calls;
    WriteLinksFile(path, now, false, options);
    ::_exit(0);
  }
  int status2 = 0;
  QCOMPARE(::waitpid(child, &status2, 0), child);
  // An exit with 0 would mean that the save ended without reaching the kill point, and the checks
  // below would prove nothing.
  QVERIFY(WIFSIGNALED(status2) && WTERMSIG(status2) == SIGKILL);
  if (killIn == QLatin1String("links.txt") && share > 0.1)
    QVERIFY(ReadBytes(path) != oldText && ReadBytes(path) != newText);  // cut: what the start repairs

  const RecoveryResult tidied = FinishInterruptedSaves(path, 1000);
  QVERIFY2(tidied.error.empty(), tidied.error.c_str());
  QCOMPARE(tidied.finished, finished ? 1 : 0);
  QVERIFY(ReadBytes(path) == (finished ? newText : oldText));
  QCOMPARE(Entries(dir.path() + QStringLiteral("/backups")), QStringList{});
}

// Ways in which a recovery file no longer fits. Four of them change or remove links.txt, one
// damages the recovery file, and one ties it to a different links file.
enum class Stale { EditedSince, Replaced, Removed, Finished, CutRecovery, OtherFile };

void TestLinksSave::staleRecoveryIsDropped_data() {
  QTest::addColumn<int>("stale");
  QTest::addColumn<QByteArray>("left");  // links.txt afterwards; "-" for none
  QTest::newRow("links.txt edited since") << int(Stale::EditedSince) << QByteArray("edited^by hand\n");
  QTest::newRow("links.txt replaced since") << int(Stale::Replaced) << QByteArray("replaced\n");
  QTest::newRow("links.txt removed") << int(Stale::Removed) << QByteArray("-");
  QTest::newRow("rewrite finished, not yet removed") << int(Stale::Finished) << QByteArray("new^text\n");
  QTest::newRow("recovery file cut short") << int(Stale::CutRecovery) << QByteArray("old^text\n");
  QTest::newRow("another links file's, kept") << int(Stale::OtherFile) << QByteArray("old^text\n");
}

// Recovery files that do not fit the file as it is are removed, leaving
// links.txt alone; one of another file of the same name is kept.
void TestLinksSave::staleRecoveryIsDropped() {
  QFETCH(int, stale);
  QFETCH(QByteArray, left);
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  const std::string other = PathIn(dir, "other/links.txt");
  QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("backups")));
  QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("other")));
  WriteBytes(path, "old^text\n");
  WriteBytes(other, "old^text\n");
  struct stat status {};
  // For OtherFile the header and the name are made for other/links.txt, although the recovery file
  // lies in the backups beside the links.txt being started.
  const std::string& of = stale == int(Stale::OtherFile) ? other : path;
  QVERIFY(::stat(of.c_str(), &status) == 0);
  // Both texts are nine bytes long, line feed included, which is what the two numbers in the
  // header say.
  std::string recovery = RecoveryHeader(of, 9, 9) + "new^text\nold^text\n";
  // Three bytes off the end leave six of the nine bytes of old text, so the recovery file is
  // shorter than its header promises.
  if (stale == int(Stale::CutRecovery)) recovery.resize(recovery.size() - 3);
  // Where a read-only folder would have put it: the same file name, in
  // the backups beside links.txt.
  const std::string recoveryPath = dir.path().toStdString() + "/backups/" + RecoveryName(of, status);
  WriteBytes(recoveryPath, recovery);
  switch (static_cast<Stale>(stale)) {
    case Stale::EditedSince:
      WriteBytes(path, "edited^by hand\n");
      break;
    case Stale::Replaced:
      WriteBytes(path + ".new", "replaced\n");
      // The rename brings in a different file under the same path, while the recovery file was
      // named from the status of the old one.
      QVERIFY(::rename((path + ".new").c_str(), path.c_str()) == 0);
      break;
    case Stale::Removed:
      QVERIFY(::unlink(path.c_str()) == 0);
      break;
    case Stale::Finished:
      // The new text is already there in full, so the recovery file counts as dropped and not as
      // finished.
      WriteBytes(path, "new^text\n");
      break;
    default:
      break;
  }
  const RecoveryResult tidied = FinishInterruptedSaves(path, 1000);
  QCOMPARE(tidied.finished, 0);
  const bool kept = stale == int(Stale::OtherFile);
  QCOMPARE(tidied.dropped, kept ? 0 : 1);
  QCOMPARE(QFileInfo::exists(QString::fromStdString(recoveryPath)), kept);
  if (left == "-")
    QVERIFY(!QFileInfo::exists(QString::fromStdString(path)));
  else
    QCOMPARE(QByteArray::fromStdString(ReadBytes(path)), left);
}

// Where no recovery copy can be kept, links.txt is not written over in
// place at all: the save fails and the file stays whole.
void TestLinksSave::noRecoveryCopyNoRewriteInPlace() {
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "links.txt");
  WriteBytes(path, kOldText);
  // A plain file with the name of the backups folder keeps that folder from being made.
  WriteBytes(PathIn(dir, "backups"), "a file in the way");
  const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
  // Points the user's data folder below that same plain file, where nothing can be created, so a
  // recovery copy cannot go there either.
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(PathIn(dir, "backups/data")));
  ScriptedCalls calls;
  calls.unnamedError = EACCES;
  calls.namedError = EACCES;
  SaveOptions options;
  options.calls = &calls;
  const SaveResult saved = WriteLinksFile(path, BigList('n', 4096), false, options);
  qputenv("XDG_DATA_HOME", dataHome);
  QCOMPARE(saved.status, SaveResult::Status::Failed);
  QVERIFY2(QString::fromStdString(saved.error).contains(QStringLiteral("no recovery copy")),
           saved.error.c_str());
  // Writing in place was the only way left, and without a copy to repair from it must not even
  // begin.
  QCOMPARE(ReadBytes(path), kOldText);
}

QTEST_APPLESS_MAIN(TestLinksSave)
#include "tst_linkssave.moc"
