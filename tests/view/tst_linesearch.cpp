// The list filter reads the arena rather than line by line, and refines the
// last result while the search text grows: both must give exactly the lines
// that a plain test of each line (ContainsNoCase on the upper-cased line)
// gives, in FavList order.

#include <QtTest>
#include <cctype>
#include <random>

#include "store/FoldedFind.h"
#include "store/LineList.h"
#include "store/TextCase.h"
#include "view/HelperThread.h"
#include "view/LineSearch.h"
#include "view/TextCompare.h"

namespace {
std::string Bytes(const QByteArray& b) { return std::string(b.constData(), static_cast<size_t>(b.size())); }

std::vector<std::string> Plain(const LineList& FavList, std::string_view text) {
  std::vector<std::string> found;
  const std::string needle = ToUpperUtf8(text);
  for (int i = 0; i < FavList.count(); ++i)
    if (ContainsNoCase(ToUpperUtf8(FavList[i]), needle)) found.emplace_back(FavList[i]);
  return found;
}

std::vector<std::string> Texts(const LineList& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.count(); ++i) texts.emplace_back(list[i]);
  return texts;
}

const char* const kFile =
    "\xEF\xBB\xBFhttps://a.org/kernel^news^1^23.01.01 10:00:00^23.01.01 10:00:00\r\n"
    "ker\r\n"
    "nel^split over a line end\n"
    "caf\xC3\xA9 au lait^caf\xC3\xA9\n"
    "Stra\xC3\x9F"
    "e^Street\n"
    "STRASSE^upper already\n"
    "\n"
    "\xE6\x97\xA5\xE6\x9C\xAC^Japan\r"
    "Kernel^K\n"
    "tail without end^kernel";
}  // namespace

class TestLineSearch : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void findFolded_data();
  void findFolded();
  void findFoldedAtEveryPlace();
  void arenaScanAgreesWithPlainTest_data();
  void arenaScanAgreesWithPlainTest();
  void sharedScanAgreesWhereverTheArenaIsCut();
  void refiningAgreesWithAWholePass_data();
  void refiningAgreesWithAWholePass();
};

void TestLineSearch::findFolded_data() {
  QTest::addColumn<QByteArray>("haystack");
  QTest::addColumn<QByteArray>("needle");
  QTest::addColumn<int>("at");
  QTest::newRow("folded letters") << QByteArray("xxHtTpS://") << QByteArray("HTTPS") << 2;
  QTest::newRow("none") << QByteArray("abcdef") << QByteArray("XYZ") << -1;
  QTest::newRow("one byte") << QByteArray("abc") << QByteArray("C") << 2;
  QTest::newRow("not folded beyond a..z") << QByteArray("[\\]^_`{|}") << QByteArray("{|") << 6;
  QTest::newRow("whole haystack") << QByteArray("ab") << QByteArray("AB") << 0;
  QTest::newRow("needle longer") << QByteArray("ab") << QByteArray("ABC") << -1;
  // Past the blocks of 16, 32, 64 and 128 bytes the search reads at once.
  QTest::newRow("in the tail") << QByteArray(130, 'a') + "kernel" << QByteArray("KERNEL") << 130;
  QTest::newRow("across blocks") << QByteArray(61, 'a') + "kernel" + QByteArray(70, 'b')
                                 << QByteArray("KERNEL") << 61;
  QTest::newRow("first and last bytes only")
      << QByteArray(40, 'k') + "kxxxxl" + QByteArray(40, 'l') << QByteArray("KERNEL") << -1;
  // Blocks are read two at a time: a place that is only a candidate in the
  // first, the text in the second.
  QTest::newRow("candidate, then the text a block on")
      << QByteArray(10, 'a') + "kxxxxl" + QByteArray(64, 'a') + "kernel" + QByteArray(60, 'b')
      << QByteArray("KERNEL") << 80;
}

void TestLineSearch::findFolded() {
  QFETCH(QByteArray, haystack);
  QFETCH(QByteArray, needle);
  QFETCH(int, at);
  const size_t found = FindFolded(Bytes(haystack), Bytes(needle));
  QCOMPARE(found == std::string_view::npos ? -1 : static_cast<int>(found), at);
}

// Every length of line and every place of the text in it, for each way of
// reading that this processor runs: the ends of lines are where blocks are
// cut short. Around the text, a letter, or a byte beyond ASCII that is the
// text's first letter with the top bit set, which no way may fold to it.
void TestLineSearch::findFoldedAtEveryPlace() {
  for (const FoldedReads reads :
       {FoldedReads::OneByOne, FoldedReads::By8, FoldedReads::By16, FoldedReads::By32, FoldedReads::By64}) {
    if (!ProcessorRuns(reads)) continue;
    for (const char filler : {'e', '\xCB'}) {
      for (const std::string needle : {"K", "KE", "KERNEL", "KERNEL-PANIC-AT-BOOT"}) {
        for (size_t length = needle.size(); length <= 200; ++length) {
          for (size_t at = 0; at + needle.size() <= length; ++at) {
            std::string haystack(length, filler);
            std::string lower = needle;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            haystack.replace(at, needle.size(), at % 2 ? lower : needle);
            if (FindFoldedAs(reads, haystack, needle) != at)
              QFAIL(qPrintable(QStringLiteral("%1 bytes, %2 at %3, reads %4")
                                   .arg(length)
                                   .arg(QString::fromStdString(needle))
                                   .arg(at)
                                   .arg(static_cast<int>(reads))));
          }
          // Only the start of the text in the last place.
          std::string cut(length, filler);
          cut.replace(length - 1, 1, needle.substr(0, 1));
          if (needle.size() > 1 && FindFoldedAs(reads, cut, needle) != std::string_view::npos)
            QFAIL(qPrintable(
                QStringLiteral("%1 bytes, cut %2").arg(length).arg(QString::fromStdString(needle))));
        }
      }
    }
  }
}

void TestLineSearch::arenaScanAgreesWithPlainTest_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::newRow("in many lines") << QByteArray("kernel");
  QTest::newRow("not across a line end") << QByteArray("ker\r\nnel");
  QTest::newRow("not across a line feed") << QByteArray("ker\nnel");
  QTest::newRow("line end and next line") << QByteArray("ernel^s");
  QTest::newRow("sharp s matches SS") << QByteArray("ss");
  QTest::newRow("SS matches sharp s") << QByteArray("strasse");
  QTest::newRow("sharp s searched") << QByteArray("stra\xC3\x9F");
  QTest::newRow("accented") << QByteArray("CAF\xC3\xA9");
  QTest::newRow("long s folds to S") << QByteArray("\xC5\xBFtreet");
  QTest::newRow("no case") << QByteArray("\xE6\x97\xA5\xE6\x9C");
  QTest::newRow("caret") << QByteArray("^k");
  QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFhttps");
  QTest::newRow("nowhere") << QByteArray("zqxj");
  QTest::newRow("empty") << QByteArray("");
}

void TestLineSearch::arenaScanAgreesWithPlainTest() {
  QFETCH(QByteArray, text);
  LineList FavList = LineList::FromFileBytes(kFile, nullptr);
  // Lines added and replaced after loading live in other parts of the arena.
  FavList.append("appended kernel^x");
  FavList.append(
      "Stra\xC3\x9F"
      "enbahn^tram");
  FavList.replace(1, "replaced KERNEL line^y");
  LineIds& ids = FavList.idsForChange();
  std::reverse(ids.begin(), ids.end());
  const std::vector<std::string> expected = Plain(FavList, Bytes(text));
  QCOMPARE(Texts(FilterLines(FavList, Bytes(text))), expected);
  // Its second half searched on the helper thread.
  HelperThread helper;
  SearchMemo memo;
  memo.shareFrom(0);
  QCOMPARE(Texts(FilterLines(FavList, Bytes(text), memo, &helper)), expected);
}

// The arena is cut in two at the line start after its middle: files of
// every length up to the whole test file put that middle in every line,
// next to line ends of each kind, an empty line and the byte-order mark.
void TestLineSearch::sharedScanAgreesWhereverTheArenaIsCut() {
  HelperThread helper;
  const std::string file = kFile;
  for (size_t length = 0; length <= file.size(); ++length) {
    const LineList FavList = LineList::FromFileBytes(file.substr(0, length), nullptr);
    for (const char* text : {"kernel", "e", "^", "ker\nnel", "strasse", "\xEF\xBB\xBFhttps"}) {
      SearchMemo memo;
      memo.shareFrom(0);
      QCOMPARE(Texts(FilterLines(FavList, text, memo, &helper)), Plain(FavList, text));
    }
  }
}

void TestLineSearch::refiningAgreesWithAWholePass_data() {
  QTest::addColumn<int>("packLimit");
  QTest::newRow("lines packed") << (1 << 30);
  QTest::newRow("packing given up halfway") << 20000;
  QTest::newRow("scattered lines") << 0;
}

// Typing, deleting and pasting over lists that change between the
// keystrokes: every result of the refining search equals a whole pass.
void TestLineSearch::refiningAgreesWithAWholePass() {
  QFETCH(int, packLimit);
  const char* const words[] = {"kernel", "ker", "k", "https", "caf\xC3\xA9", "strasse", "\xC3\x9F", "news"};
  std::mt19937 random(5);
  std::string file;
  for (int i = 0; i < 3000; ++i) {
    file += std::string("https://x.org/") + words[random() % 8] + "/" + words[random() % 8] + "^" +
            words[random() % 8] + "^" + std::to_string(i % 7) + "\n";
  }
  LineList FavList = LineList::FromFileBytes(file, nullptr);
  SearchMemo memo;
  memo.limitPacking(static_cast<size_t>(packLimit));
  // The same searches with their whole passes shared with a helper.
  HelperThread helper;
  SearchMemo shared;
  shared.limitPacking(static_cast<size_t>(packLimit));
  shared.shareFrom(0);
  std::string text;
  for (int step = 0; step < 600; ++step) {
    const unsigned what = random() % 10;
    if (what < 6) {
      const std::string word = words[random() % 8];
      text += word.substr(0, 1 + random() % word.size());
    } else if (what == 6) {
      if (!text.empty()) text.pop_back();
    } else if (what == 7) {
      text = words[random() % 8];
    } else if (what == 8) {
      FavList.replace(static_cast<int>(random() % FavList.count()),
                      std::string("edited ") + words[random() % 8]);
    } else {
      LineIds& ids = FavList.idsForChange();
      std::shuffle(ids.begin(), ids.end(), random);
    }
    if (text.size() > 12) text.clear();
    const std::vector<std::string> expected = Plain(FavList, text);
    QCOMPARE(Texts(FilterLines(FavList, text, memo)), expected);
    QCOMPARE(Texts(FilterLines(FavList, text, shared, &helper)), expected);
  }
}

QTEST_APPLESS_MAIN(TestLineSearch)
#include "tst_linesearch.moc"
