/*
 * Checks folder listing, recursive totals, searching by name and file details against real files
 * that each test creates in a Tree of its own. ReadFolder, ListSubfolders and FindFiles accept a
 * ListingContext, through which a test asks for a stop, receives progress or puts in a
 * FakeFileSystem that refuses or holds a folder. Many files get a fixed time and the time zone is
 * set to UTC before the first test, so lines and dates can be compared as whole texts. Where rows
 * come in the file system's own order, the tests sort them or take that order from the Tree.
 */
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <stop_token>

#include "../support/TreeFixture.h"
#include "explorer/FileInfo.h"
#include "explorer/FolderListing.h"
#include "explorer/SizeText.h"
#include "platform/fake/FakeFileSystem.h"

namespace {
// The names of the rows, in row order.
QStringList Names(const FileLines& lines) {
  QStringList names;
  // The line is split before the name is taken, so size and time do not show:
  // "/r/Music?-1?1600000000" becomes "Music".
  for (const auto& line : lines) names << Q(std::string(NamePart(SplitFileLine(line).Path)));
  return names;
}
}  // namespace

class TestReadFolder : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void nameOrderFoldersFirst();
  void lineFormat();
  void linksFollowed();
  void sortLimits_data();
  void sortLimits();
  void selectRow();
  void missingFolder();
  void unreadableFolder_data();
  void unreadableFolder();
  void stoppedListing();
  void subfolders();
  void realFolderThroughLinks();
  void captions();
  void fileInfo();
  void pathSize();
  void scanTotals();
  void scanCycles();
  void scanStops();
  void findFiles();
  void findFilesLeavesAHungFolder();
  void folderBookmarks();
};

// Qt Test calls this once before the other tests. tzset makes the C library take up the new TZ.
// The date in fileInfo() depends on it: 1677747907 is 09:05:07 on 2 March 2023 in UTC, but still 1
// March ten hours to the west.
void TestReadFolder::initTestCase() {
  qputenv("TZ", "UTC");
  tzset();
}

void TestReadFolder::nameOrderFoldersFirst() {
  Tree tree;
  tree.file("b");
  tree.file("A");
  tree.file("a.txt");
  tree.file("abc");
  tree.file("abc.txt");
  tree.file(".profile");
  tree.folder("zeta");
  tree.folder("Alpha");
  tree.folder(".hidden");
  const FolderListing listing = ReadFolder(tree.root(), "");
  // Folders come first and files after them, each group in name order, with hidden names included.
  // "a.txt" goes before "A" and "abc.txt" before "abc" because "." sorts below the "?" that
  // follows a name in its line.
  QCOMPARE(Names(listing.Lines),
           L({".hidden", "Alpha", "zeta", ".profile", "a.txt", "A", "abc.txt", "abc", "b"}));
  QVERIFY(listing.FolderExists);
}

void TestReadFolder::lineFormat() {
  Tree tree;
  tree.file("what?.txt", "abc", 1677747907);
  tree.folder("Music", 1600000000);
  // A trailing "/" on the folder is not doubled.
  const FolderListing listing = ReadFolder(tree.root() + "/", "");
  // The size is -1 for the folder and 3 for the bytes of "abc"; the last field is the time given
  // above, in seconds.
  QCOMPARE(Q(listing.Lines), Q(std::vector<std::string>{tree.root() + "/Music?-1?1600000000",
                                                        tree.root() + "/what?.txt?3?1677747907"}));
  // The "?" in the name stays in the path, since the record gives up just the last two fields of
  // the line.
  QCOMPARE(Q(GetFileRec(listing.Lines, 1).Path), Q(tree.path("what?.txt")));
}

void TestReadFolder::linksFollowed() {
  Tree tree;
  tree.folder("real");
  tree.file("real/data", "12345");
  tree.folder("list");
  tree.link("list/to-folder", tree.path("real"));
  tree.link("list/to-file", tree.path("real/data"));
  tree.link("list/dangling", tree.path("nothing"));
  const FolderListing listing = ReadFolder(tree.path("list"), "");
  // Classified by what they point to; a link whose target is gone cannot be
  // looked up and is left out.
  QCOMPARE(Names(listing.Lines), L({"to-folder", "to-file"}));
  // The size field tells the kinds apart: -1 for the link to a folder, and for the link to a file
  // the 5 bytes of its target, not the length of the link.
  QCOMPARE(Q(GetFileRec(listing.Lines, 0).Size), QStringLiteral("-1"));
  QCOMPARE(Q(GetFileRec(listing.Lines, 1).Size), QStringLiteral("5"));
}

void TestReadFolder::sortLimits_data() {
  // Each of the two folders holds four entries. A limit of 5 is above that and they are sorted; a
  // limit of 4 is not, because the count has to be below the limit.
  QTest::addColumn<int>("folderLimit");
  QTest::addColumn<int>("fileLimit");
  QTest::addColumn<bool>("foldersSorted");
  QTest::addColumn<bool>("filesSorted");
  QTest::newRow("both below") << 5 << 5 << true << true;
  QTest::newRow("folders at their limit") << 4 << 5 << false << true;
  QTest::newRow("files at their limit") << 5 << 4 << true << false;
}

void TestReadFolder::sortLimits() {
  QFETCH(int, folderLimit);
  QFETCH(int, fileLimit);
  QFETCH(bool, foldersSorted);
  QFETCH(bool, filesSorted);
  Tree tree;
  tree.folder("folders");
  tree.folder("files");
  for (const char* name : {"d", "B", "c", "a"}) {
    tree.folder(std::string("folders/") + name);
    tree.file(std::string("files/") + name);
  }
  const ListLimits limits{folderLimit, fileLimit};
  const QStringList sorted = L({"a", "B", "c", "d"});
  const QStringList folders = Names(ReadFolder(tree.path("folders"), "", limits).Lines);
  const QStringList files = Names(ReadFolder(tree.path("files"), "", limits).Lines);
  // Without sorting, the order is up to the file system, so the expected rows are asked from the
  // Tree and not written out here.
  QCOMPARE(folders, foldersSorted ? sorted : Q(Tree::systemOrder(tree.path("folders"))));
  QCOMPARE(files, filesSorted ? sorted : Q(Tree::systemOrder(tree.path("files"))));
  // The defaults: below 1000 folders and 5000 files.
  QCOMPARE(ListLimits().SortFoldersBelow, 1000);
  QCOMPARE(ListLimits().SortFilesBelow, 5000);
}

void TestReadFolder::selectRow() {
  Tree tree;
  tree.file("a");
  tree.file("b");
  tree.file("b.txt");
  // The rows are a, b.txt, b, as the dot sorts before the end of a name, so "b" is row 2 although
  // it was created second.
  QCOMPARE(ReadFolder(tree.root(), tree.path("b")).SelectRow, 2);
  QCOMPARE(ReadFolder(tree.root(), tree.path("B")).SelectRow, 0);  // exact case only
  // A path that is not listed gives row 0 as well, so SelectRow alone does not tell a match in the
  // first row from no match.
  QCOMPARE(ReadFolder(tree.root(), tree.path("gone")).SelectRow, 0);
  QCOMPARE(ReadFolder(tree.root(), "").SelectRow, 0);
}

void TestReadFolder::missingFolder() {
  Tree tree;
  const FolderListing missing = ReadFolder(tree.path("gone/"), tree.path("gone/x"));
  QVERIFY(missing.Lines.empty());
  QVERIFY(!missing.FolderExists);
  // Error is an errno value: ENOENT here, EACCES for a folder that refuses to be read, and 0 once
  // the folder has been read.
  QCOMPARE(missing.Error, ENOENT);
  // The path is filled in although the folder is missing, and the trailing "/" of the request is
  // gone.
  QCOMPARE(Q(missing.EmptyFolder), Q(tree.path("gone")));

  tree.folder("empty");
  // An empty folder gives no lines either; FolderExists and Error are what tell it from a missing
  // one.
  const FolderListing empty = ReadFolder(tree.path("empty"), "");
  QVERIFY(empty.Lines.empty());
  QVERIFY(empty.FolderExists);
  QCOMPARE(empty.Error, 0);
  QCOMPARE(Q(empty.EmptyFolder), Q(tree.path("empty")));

  // A file is no folder to list.
  tree.file("plain");
  QVERIFY(!ReadFolder(tree.path("plain"), "").FolderExists);
}

void TestReadFolder::unreadableFolder_data() {
  QTest::addColumn<bool>("bySeam");
  QTest::newRow("refused by the file system") << true;
  QTest::newRow("mode 000") << false;
}

void TestReadFolder::unreadableFolder() {
  QFETCH(bool, bySeam);
  // Root reads any folder: then only the seam can refuse one.
  if (!bySeam && ::geteuid() == 0) QSKIP("root reads a folder of mode 000");
  Tree tree;
  const std::string locked = tree.folder("locked");
  tree.file("locked/inside");
  FakeFileSystem fs;
  ListingContext context;
  if (bySeam) {
    // The fake refuses this one folder whoever runs the test, root included. The other row takes
    // the permissions away for real.
    fs.refuseFolder = locked;
    context.files = &fs;
  } else {
    QVERIFY(::chmod(locked.c_str(), 0) == 0);
  }
  // The mode is put back straight after the listing and before the checks, because a failed check
  // leaves the test at once and the folder would stay locked.
  const FolderListing listing = ReadFolder(locked, "", {}, context);
  ::chmod(locked.c_str(), 0755);
  QVERIFY(listing.Lines.empty());
  QCOMPARE(listing.Error, EACCES);
  // It is there: it is bookmarked as any folder listed.
  QVERIFY(listing.FolderExists);
  // The caption goes on with the system's own message, whose wording can vary, so just its
  // beginning is compared.
  QVERIFY(ListFolderCaption(0, 1, listing.Error).starts_with("   0 items   /   cannot be read: "));
}

void TestReadFolder::stoppedListing() {
  Tree tree;
  tree.file("a");
  std::stop_source stop;
  // The stop is requested before the calls, so the test needs neither a second thread nor any
  // timing.
  stop.request_stop();
  ListingContext context;
  context.stop = stop.get_token();
  const FolderListing listing = ReadFolder(tree.root(), "", {}, context);
  QVERIFY(listing.Cancelled);
  QVERIFY(listing.Lines.empty());
  // FindFiles returns bare lines with no Cancelled flag, so a search stopped at the start looks
  // like one that found nothing. A caller that needs the difference has to ask its token.
  QVERIFY(FindFiles({tree.root()}, "a", context).empty());
}

// The folders of a folder box: folders alone, links to folders followed,
// hidden ones too, in the explorer's name order; why a folder is not read.
void TestReadFolder::subfolders() {
  Tree tree;
  tree.folder("zeta");
  tree.folder("Alpha");
  tree.folder("abc");
  tree.folder("abc.d");
  tree.folder(".hidden");
  tree.file("file");
  tree.link("to-zeta", tree.path("zeta"));
  tree.link("to-file", tree.path("file"));
  const SubfolderListing listing = ListSubfolders(tree.root());
  // "abc.d" goes before "abc" here too, although these names have no "?" behind them; a plain text
  // comparison would put the shorter one first.
  QCOMPARE(Q(listing.Names), Q(std::vector<std::string>{".hidden", "abc.d", "abc", "Alpha", "to-zeta", "zeta"}));
  QCOMPARE(listing.Error, 0);
  // The names are those the explorer lists, in its order.
  FileLines folders = ReadFolder(tree.root(), "").Lines;
  // ReadFolder lists folders first, so cutting its eight rows to the number of subfolders, six,
  // drops "file" and "to-file".
  folders.resize(listing.Names.size());
  QCOMPARE(Names(folders), Q(listing.Names));

  QCOMPARE(ListSubfolders(tree.path("gone")).Error, ENOENT);
  std::stop_source stop;
  stop.request_stop();
  ListingContext context;
  context.stop = stop.get_token();
  QVERIFY(ListSubfolders(tree.root(), context).Cancelled);
}

void TestReadFolder::realFolderThroughLinks() {
  Tree tree;
  tree.folder("loop");
  tree.link("loop/self", ".");
  tree.link("elsewhere", tree.path("loop"));
  // Four ways into one folder: "self" links to ".", so any number of steps through it ends in
  // "loop" again. RealFolder is the same for each, while EmptyFolder keeps the path as it was
  // asked for, less a trailing "/".
  for (const char* shown : {"loop", "loop/self", "loop/self/self/", "elsewhere/self"}) {
    const FolderListing listing = ReadFolder(tree.path(shown), "");
    QVERIFY2(listing.FolderExists, shown);
    // The expected path is resolved as well; if the tree itself lay behind a link, its plain path
    // would not match.
    QCOMPARE(Q(listing.RealFolder), Q(RealPathOf(tree.path("loop"))));
    QCOMPARE(Q(listing.EmptyFolder), Q(std::string(WithoutTrailingSlash(tree.path(shown)))));
  }
  QVERIFY(ReadFolder(tree.path("gone"), "").RealFolder.empty());
}

void TestReadFolder::captions() {
  QCOMPARE(Q(ListFolderCaption(12, 3)), QStringLiteral("   12 items   /   3 ms to load   "));
  QCOMPARE(Q(ListFolderCaption(0, 0)), QStringLiteral("   0 items   /   0 ms to load   "));
  // With an error, the reason takes the place of the loading time.
  QCOMPARE(Q(ListFolderCaption(0, 0, ENOENT)),
           Q("   0 items   /   cannot be read: " + std::string(std::strerror(ENOENT)) + "   "));
  QCOMPARE(Q(FindFilesCaption(2, 17)), QStringLiteral("   2 items   /   17 ms to find   "));
  // Of the path just the last folder is shown, and a count of 0 is left out. The next line has an
  // empty path, which reads as "/".
  QCOMPARE(Q(ReadingCaption("/mnt/nas/photos/", 0)), QStringLiteral("   Reading photos …   "));
  QCOMPARE(Q(ReadingCaption("", 4096)), QStringLiteral("   Reading / …   /   4096 items   "));
  QCOMPARE(Q(SearchingCaption(0)), QStringLiteral("   Searching …   "));
  QCOMPARE(Q(SearchingCaption(3)), QStringLiteral("   Searching …   /   3 found   "));
}

void TestReadFolder::fileInfo() {
  Tree tree;
  const long long t = 1677747907;
  const std::string file = tree.sparse("big.bin", 1500000);
  Tree::touch(file, t);
  // The current time is passed in milliseconds, while file times are in seconds, hence the factor
  // of 1000. The extra 600 seconds keep the age clear of the border at exactly three days.
  const std::int64_t threeDaysLater = (t + 3 * 86400 + 600) * 1000;
  const TFileInfo info = GetFileInfo(file, threeDaysLater);
  QCOMPARE(info.Size, std::int64_t{1500000});
  QCOMPARE(Q(info.SizeInfo), Q(SizeText(1500000) + "  /  1 500 000 bytes"));
  QCOMPARE(info.Time, std::int64_t{t});
  QCOMPARE(Q(info.DateText), QStringLiteral("2023.03.02"));
  QCOMPARE(Q(info.AgeText), QStringLiteral("3 days"));
  QVERIFY(info.Spare.empty());

  const std::string folder = tree.folder("sub", t);
  const TFileInfo dir = GetFileInfo(folder, threeDaysLater);
  QCOMPARE(dir.Size, std::int64_t{-1});
  QCOMPARE(Q(dir.SizeInfo), QStringLiteral("dir"));
  QCOMPARE(Q(dir.AgeText), QStringLiteral("3 days"));

  // "sub/.." is an existing folder, yet it gives the same blank record as a missing path and an
  // empty one.
  for (const std::string& empty : {tree.path("gone"), tree.path("sub/.."), std::string()}) {
    const TFileInfo none = GetFileInfo(empty, threeDaysLater);
    QVERIFY(none.SizeInfo.empty() && none.DateText.empty() && none.AgeText.empty());
    // An empty file has size 0 too, so the blank texts, not the size, mark a path without details.
    QCOMPARE(none.Size, std::int64_t{0});
    QCOMPARE(none.Time, std::int64_t{0});
  }
}

void TestReadFolder::pathSize() {
  Tree tree;
  tree.file("f", "hello");
  tree.folder("d");
  tree.link("to-d", tree.path("d"));
  tree.link("dangling", tree.path("gone"));
  // The answer is a byte count from 0 up, -1 for a folder or -2 when nothing is there. Links are
  // followed, so "to-d" is a folder, and "dangling" counts as missing although the link itself
  // exists.
  QCOMPARE(PathSize(tree.path("f")), std::int64_t{5});
  QCOMPARE(PathSize(tree.path("d")), std::int64_t{-1});
  QCOMPARE(PathSize(tree.path("to-d")), std::int64_t{-1});
  QCOMPARE(PathSize(tree.path("gone")), std::int64_t{-2});
  QCOMPARE(PathSize(tree.path("dangling")), std::int64_t{-2});
  QCOMPARE(PathSize(""), std::int64_t{-2});
}

void TestReadFolder::scanTotals() {
  Tree tree;
  tree.file("a", "1234");
  tree.folder("sub");
  tree.file("sub/b", "12");
  tree.folder("sub/deeper");
  tree.file("sub/deeper/.c", "123");
  tree.folder("other");
  tree.file("other/d", "1");
  // A link to a folder elsewhere counts what it points to, as listed.
  tree.link("sub/to-other", tree.path("other"));
  const FolderTotals totals = ScanFolder(tree.root());
  // a, b, .c and d add up to 4 + 2 + 3 + 1, and d counts once more through the link "to-other",
  // which makes 11 bytes in 5 files. The 4 folders are sub, deeper, other and the link; the
  // starting folder is not counted.
  QCOMPARE(totals.Bytes, std::int64_t{4 + 2 + 3 + 1 + 1});
  QCOMPARE(totals.Files, std::int64_t{5});
  QCOMPARE(totals.Folders, std::int64_t{4});
  QVERIFY(!totals.Cancelled);

  const FolderTotals none = ScanFolder(tree.path("gone"));
  QCOMPARE(none.Bytes + none.Files + none.Folders, std::int64_t{0});
  // A scan that starts at a file gives zeros: the file does not count itself.
  const FolderTotals file = ScanFolder(tree.path("a"));
  QCOMPARE(file.Bytes + file.Files + file.Folders, std::int64_t{0});
}

void TestReadFolder::scanCycles() {
  Tree tree;
  tree.folder("top");
  tree.file("top/f", "12345");
  tree.folder("top/sub");
  tree.file("top/sub/g", "1");
  tree.link("top/sub/up", tree.path("top"));    // back to an ancestor
  tree.link("top/sub/self", ".");               // to itself
  tree.link("top/loop", tree.path("top/sub"));  // two ways into sub: entered twice, but ends
  // A link is not entered when it leads to a folder that the scan is already inside. Merely having
  // been seen elsewhere does not bar a folder, which is why "loop" leads through sub a second
  // time.
  const FolderTotals totals = ScanFolder(tree.path("top"));
  // top: f, sub, loop; sub (twice): g, up, self. The links back are counted
  // as folders and not entered.
  QCOMPARE(totals.Files, std::int64_t{3});
  // f has 5 bytes, and g adds 1 on each of the two passes through sub.
  QCOMPARE(totals.Bytes, std::int64_t{7});
  QCOMPARE(totals.Folders, std::int64_t{2 + 2 * 2});
  QVERIFY(!totals.Cancelled);
}

void TestReadFolder::scanStops() {
  Tree tree;
  tree.folder("sub");
  tree.file("sub/a", "1");
  std::stop_source stop;
  stop.request_stop();
  // ScanFolder takes the token itself, not a ListingContext. Cancelled is what tells these zeros
  // from the totals of an empty folder.
  const FolderTotals totals = ScanFolder(tree.root(), stop.get_token());
  QVERIFY(totals.Cancelled);
  QCOMPARE(totals.Files, std::int64_t{0});
}

void TestReadFolder::findFiles() {
  Tree tree;
  tree.folder("one");
  tree.folder("two");
  tree.file("one/Report.pdf", "123", 1000);
  tree.file("one/other.txt");
  tree.folder("one/reports");
  tree.file("one/reports/report-inside.pdf");  // no descent
  Tree::touch(tree.path("one/reports"), 2000);
  tree.file("two/REPORT.pdf", "12345", 3000);
  tree.file("two/.report-hidden", "", 4000);
  // A good folder, a missing one, one with a trailing "/" and a file in the place of a folder: the
  // search has to get past the second and the last without an error.
  const std::vector<std::string> folders{tree.path("one"), tree.path("gone"), tree.path("two") + "/",
                                         tree.path("one/Report.pdf")};
  const FileLines found = FindFiles(folders, "report");
  // Folder by folder, each in the file system's order; only names match,
  // hidden ones too; paths that are no folders are skipped.
  QCOMPARE(found.size(), size_t{4});
  // What is fixed is that the rows of one folder come before those of the next. Within a folder
  // the order can vary, so each pair is sorted before it is compared.
  QStringList one{Q(found[0]), Q(found[1])};
  QStringList two{Q(found[2]), Q(found[3])};
  one.sort();
  two.sort();
  QCOMPARE(one, QStringList(
                    {Q(tree.path("one/Report.pdf") + "?3?1000"), Q(tree.path("one/reports") + "?-1?2000")}));
  QCOMPARE(two, QStringList({Q(tree.path("two/.report-hidden") + "?0?4000"),
                             Q(tree.path("two/REPORT.pdf") + "?5?3000")}));

  // A folder given twice is searched twice, and its rows are not merged.
  QCOMPARE(FindFiles({tree.path("one"), tree.path("one")}, "other").size(), size_t{2});
  // A folder that cannot be read is skipped; the rest are searched, and the
  // search says how far it got after each folder.
  FakeFileSystem fs;
  fs.refuseFolder = tree.path("one");
  std::vector<std::int64_t> reports;
  ListingContext context;
  context.files = &fs;
  context.progress = [&](std::int64_t count) { reports.push_back(count); };
  QCOMPARE(FindFiles(folders, "report", context).size(), size_t{2});
  // One report for each entry of folders, with the running total: "one" is refused and "gone" is
  // missing, so both leave 0; "two" brings 2, and the file adds nothing.
  QCOMPARE(reports, (std::vector<std::int64_t>{0, 0, 2, 2}));
  // An empty search text finds nothing, although it is contained in any name.
  QVERIFY(FindFiles(folders, "").empty());
  QVERIFY(FindFiles(folders, "nothing-like-this").empty());
  QVERIFY(!FindFilesApplies(10));
  QVERIFY(FindFilesApplies(11));
}

// A folder on a mount that does not answer holds up only itself: the search
// goes on past it once it has waited its patience, and says so after it.
void TestReadFolder::findFilesLeavesAHungFolder() {
  Tree tree;
  tree.folder("hung");
  tree.folder("fine");
  tree.file("hung/report-a.txt");
  tree.file("fine/report-b.txt");
  // Outlives the test: the reader left behind may still be inside it.
  static FakeFileSystem fs;
  // Reading this folder now blocks until release() is called below.
  fs.hold(tree.path("hung"));
  std::vector<std::int64_t> reports;
  ListingContext context;
  context.files = &fs;
  // The search waits this long on the held folder, so a short time keeps the test quick. It still
  // has to be enough for reading "fine", which must not be given up.
  context.patience = std::chrono::milliseconds(200);
  context.progress = [&](std::int64_t count) { reports.push_back(count); };
  // "fine" stands before and after the held folder, so the second match shows that the search went
  // on past it.
  const FileLines found =
      FindFiles({tree.path("fine"), tree.path("hung"), tree.path("fine")}, "report", context);
  QCOMPARE(found.size(), size_t{2});
  QCOMPARE(Q(found[0]), Q(found[1]));
  QVERIFY(Q(found[0]).startsWith(Q(tree.path("fine/report-b.txt"))));
  // 1 after the first folder, still 1 once the held one is given up, and 2 after the last.
  QCOMPARE(reports, (std::vector<std::int64_t>{1, 1, 2}));
  // FindFiles has returned, but the reader it left behind is still blocked inside the fake. After
  // release() the count drops in that reader's own time, so QTRY_COMPARE repeats the check until
  // it holds or times out.
  QCOMPARE(fs.held(), 1);
  fs.release();
  QTRY_COMPARE(fs.held(), 0);
}

void TestReadFolder::folderBookmarks() {
  LineList favs;
  favs.assign({"/home/u/Music^.dir^0^a^b", "https://x.org^tag1^0^a^b", "/home/u/a.txt^.dir^0^a^b",
               "/home/u/Docs^.DIR^0^a^b", "/srv^.dir"});
  // The second field, split off by "^", decides: it has to be ".dir" in exactly this case, so
  // "Docs" is left out. The path itself is not judged, which keeps "a.txt", and "/srv" shows that
  // the later fields may be missing.
  QCOMPARE(Q(FolderBookmarkPaths(favs)), L({"/home/u/Music", "/home/u/a.txt", "/srv"}));
}

QTEST_APPLESS_MAIN(TestReadFolder)
#include "tst_readfolder.moc"
