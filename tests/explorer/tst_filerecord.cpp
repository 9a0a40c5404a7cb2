/*
 * Checks the "path?size?time" text lines that stand for files and folders: how a line is taken
 * apart, looked up by path, read as numbers, compared and sorted. A slot whose name ends in _data
 * fills a table, and Qt Test then calls the slot of the same name without the ending once for each
 * row. The sorting tests sort a list in place and compare the whole resulting order, and the name
 * tests also hold the bulk sort against the pairwise comparison. The tests share no state, so each
 * can run alone.
 */
#include <QtTest>
#include <string>

#include "explorer/FileOrder.h"
#include "explorer/FileRecord.h"

namespace {
// As a QStringList the rows are compared element by element, and a failed QCOMPARE shows the first
// index that differs with both texts.
QStringList Q(const FileLines& lines) {
  QStringList list;
  for (const auto& line : lines) list << QString::fromStdString(line);
  return list;
}
}  // namespace

class TestFileRecord : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void split_data();
  void split();
  void getFileRecOutside();
  void findFileRow();
  void readNumber_data();
  void readNumber();
  void nameOrder_data();
  void nameOrder();
  void sortByName();
  void sortBySizeAndTime();
};

void TestFileRecord::split_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("size");
  QTest::addColumn<QString>("time");
  QTest::newRow("file") << "/home/u/a.txt?1500?1677747907"
                        << "/home/u/a.txt"
                        << "1500"
                        << "1677747907";
  // A folder carries -1 where a file has its byte count, so the minus sign has to come through the
  // split.
  QTest::newRow("folder") << "/home/u/Music?-1?1677747907"
                          << "/home/u/Music"
                          << "-1"
                          << "1677747907";
  // Size and time hold no "?": the name keeps its own.
  QTest::newRow("name with ?") << "/home/u/what?.txt?3?100"
                               << "/home/u/what?.txt"
                               << "3"
                               << "100";
  // The literal is in two pieces because two question marks followed by a minus form the trigraph
  // for "~" where trigraphs are honoured. Adjacent literals are joined after that replacement, so
  // the text stays as written.
  QTest::newRow("folder named ?") << "/tmp/?"
                                     "?-1?100"
                                  << "/tmp/?"
                                  << "-1"
                                  << "100";
  QTest::newRow("spaces and quotes are ordinary") << "/a b/\"c\"?1?2"
                                                  << "/a b/\"c\""
                                                  << "1"
                                                  << "2";
  // With fewer than two separators the fields fill from the left: path first, then size, and what
  // is absent comes out empty.
  QTest::newRow("one field") << "/x"
                             << "/x" << QString() << QString();
  QTest::newRow("two fields") << "/x?5"
                              << "/x"
                              << "5" << QString();
  QTest::newRow("empty") << QString() << QString() << QString() << QString();
}

void TestFileRecord::split() {
  QFETCH(QString, line);
  QFETCH(QString, path);
  QFETCH(QString, size);
  QFETCH(QString, time);
  const FileLines list{line.toStdString()};
  const FilesRecord record = GetFileRec(list, 0);
  QCOMPARE(QString::fromStdString(record.Path), path);
  QCOMPARE(QString::fromStdString(record.Size), size);
  QCOMPARE(QString::fromStdString(record.Time), time);
}

void TestFileRecord::getFileRecOutside() {
  const FileLines list{"/a?1?2"};
  // -1 lies before the list, 1 is just past its single row and 100 is far beyond. Each has to give
  // an empty record instead of reading outside the list.
  for (int i : {-1, 1, 100}) {
    const FilesRecord record = GetFileRec(list, i);
    QVERIFY(record.Path.empty() && record.Size.empty() && record.Time.empty());
  }
}

void TestFileRecord::findFileRow() {
  // Rows 2 and 3 are identical, and rows 1 and 4 differ in the case of one letter, so the index
  // returned shows which rule decided.
  const FileLines list{"/d/sub?-1?1", "/d/what?2?3", "/d/what?.txt?4?5", "/d/what?.txt?4?5", "/d/What?1?1"};
  QCOMPARE(FindFileRow(list, "/d/what?.txt"), 2);  // the first of equal rows
  QCOMPARE(FindFileRow(list, "/d/what"), 1);
  QCOMPARE(FindFileRow(list, "/d/What"), 4);  // case-sensitive
  QCOMPARE(FindFileRow(list, "/d/su"), -1);   // a prefix of a name is no match
  // Row 0 begins with this text, but its path ends at "/d/sub": the size field is no part of what
  // is compared.
  QCOMPARE(FindFileRow(list, "/d/sub?-1"), -1);
  QCOMPARE(FindFileRow(list, ""), -1);
  QCOMPARE(FindFileRow({}, "/d/sub"), -1);
}

void TestFileRecord::readNumber_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<qint64>("value");
  QTest::newRow("plain") << "1500" << qint64(1500);
  QTest::newRow("folder") << "-1" << qint64(-1);
  QTest::newRow("beyond 32 bits") << "6000000000" << qint64(6000000000);
  QTest::newRow("plus sign") << "+7" << qint64(7);
  QTest::newRow("empty") << QString() << qint64(0);
  // The text has to be a number from end to end. A number that merely starts well gives 0, not the
  // 12 read so far.
  QTest::newRow("letters") << "12a" << qint64(0);
  QTest::newRow("two signs") << "+-3" << qint64(0);
  QTest::newRow("space") << " 3" << qint64(0);
  // The value is above 9223372036854775807, the largest signed 64-bit number, and gives 0 rather
  // than that limit.
  QTest::newRow("beyond 64 bits") << "99999999999999999999" << qint64(0);
}

void TestFileRecord::readNumber() {
  QFETCH(QString, text);
  QFETCH(qint64, value);
  QCOMPARE(ReadFileNumber(text.toStdString()), value);
}

// The whole line is compared, so the "?" that ends a name takes part. In "a.txt?" against "A?" the
// letters count as equal, and then "." (46) meets "?" (63).
void TestFileRecord::nameOrder_data() {
  QTest::addColumn<QString>("first");
  QTest::addColumn<QString>("second");
  QTest::addColumn<int>("sign");
  QTest::newRow("a.txt before A: dot 46 before ? 63") << "/d/a.txt?1?1"
                                                      << "/d/A?1?1" << -1;
  QTest::newRow("A before b") << "/d/A?1?1"
                              << "/d/b?1?1" << -1;
  QTest::newRow("a equals A when all else equal") << "/d/a?1?1"
                                                  << "/d/A?1?1" << 0;
  QTest::newRow("abc.txt before abc") << "/d/abc.txt?1?1"
                                      << "/d/abc?1?1" << -1;
  QTest::newRow("abc before abc_ (? 63 before _ 95)") << "/d/abc?1?1"
                                                      << "/d/abc_?1?1" << -1;
  QTest::newRow("prefix first") << "/d/a"
                                << "/d/a?" << -1;
  // The two bytes are é in UTF-8. They are decoded into the QString and encoded again by
  // toStdString, so the comparison meets both bytes, each above the ASCII range.
  QTest::newRow("non-ASCII after ASCII, unfolded") << "/d/z?1?1"
                                                   << "/d/\xc3\xa9?1?1" << -1;
}

void TestFileRecord::nameOrder() {
  QFETCH(QString, first);
  QFETCH(QString, second);
  QFETCH(int, sign);
  const std::string a = first.toStdString();
  const std::string b = second.toStdString();
  const int ab = CompareByName(a, b);
  // Reduces the result to -1, 0 or 1, since its sign is what counts: -17 becomes 0 - 1 = -1.
  QCOMPARE((ab > 0) - (ab < 0), sign);
  // Swapping the arguments has to flip the sign; a sort needs that to have one consistent order.
  const int ba = CompareByName(b, a);
  QCOMPARE((ba > 0) - (ba < 0), -sign);
  // The bulk sort on precomputed keys agrees with the comparison.
  if (sign != 0) {
    // The rows that get here expect a before b, so the list starts in the wrong order and a sort
    // that did nothing would fail.
    FileLines lines{b, a};
    SortFileLines(lines, FileOrder::Name);
    QCOMPARE(Q(lines), Q(FileLines{a, b}));
  }
}

void TestFileRecord::sortByName() {
  // Names sharing long beginnings exercise the comparison past the first
  // sixteen bytes of the key.
  FileLines lines{"/d/report-2023-annual-final-b.pdf?1?1", "/d/b?1?1",     "/d/A?1?1",
                  "/d/report-2023-annual-final-A.pdf?1?1", "/d/a.txt?1?1", "/d/report-2023-annual-final?1?1"};
  SortFileLines(lines, FileOrder::Name);
  // After "annual-final" the longer names go on with "-" (45) and the short one with "?" (63), so
  // the short one comes last.
  QCOMPARE(Q(lines),
           Q(FileLines{"/d/a.txt?1?1", "/d/A?1?1", "/d/b?1?1", "/d/report-2023-annual-final-A.pdf?1?1",
                       "/d/report-2023-annual-final-b.pdf?1?1", "/d/report-2023-annual-final?1?1"}));
  for (size_t i = 1; i < lines.size(); ++i) QVERIFY(CompareByName(lines[i - 1], lines[i]) <= 0);
}

void TestFileRecord::sortBySizeAndTime() {
  // The two files of size 5 are the tie in the size order; the times all differ.
  const FileLines listed{"/d/Folder?-1?300", "/d/big?900?100", "/d/new?5?400", "/d/odd?x?200",
                         "/d/small?5?50"};
  FileLines bySize = listed;
  SortFileLines(bySize, FileOrder::Size);
  // Larger first; "x" reads as 0; the folder's -1 puts it last; equal sizes
  // keep their name order.
  QCOMPARE(Q(bySize), Q(FileLines{"/d/big?900?100", "/d/new?5?400", "/d/small?5?50", "/d/odd?x?200",
                                  "/d/Folder?-1?300"}));
  // A negative result puts the first argument ahead: 900 bytes go before the folder's -1, while 5
  // against 5 gives 0.
  QVERIFY(CompareBySize(listed[1], listed[0]) < 0);
  QVERIFY(CompareBySize(listed[2], listed[4]) == 0);

  FileLines byTime = listed;
  SortFileLines(byTime, FileOrder::Time);
  // Newest first, folders and files mixed.
  QCOMPARE(Q(byTime), Q(FileLines{"/d/new?5?400", "/d/Folder?-1?300", "/d/odd?x?200", "/d/big?900?100",
                                  "/d/small?5?50"}));
  QVERIFY(CompareByTime(listed[2], listed[0]) < 0);
}

// Makes a main without an application object. The .moc include has to follow because the Q_OBJECT
// class is declared in a .cpp.
QTEST_APPLESS_MAIN(TestFileRecord)
#include "tst_filerecord.moc"
