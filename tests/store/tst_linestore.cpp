// The arena of lines and the lookups made over it: a file's bytes split into
// the same lines as SplitFileLines, upper-cased forms that agree with full
// Unicode upper-casing, and index lookups that agree with a plain scan after
// every kind of change.

#include <QtTest>
#include <random>

#include "store/FavRecord.h"
#include "store/LineList.h"
#include "store/LinksFile.h"
#include "store/TextCase.h"

namespace {
std::string Bytes(const QByteArray& b) { return std::string(b.constData(), static_cast<size_t>(b.size())); }

// What the lookups must answer, by walking the list from its end.
int LinearLastIndexOf(const LineList& list, std::string_view text) {
  for (int i = list.count() - 1; i >= 0; --i)
    if (list[i] == text) return i;
  return -1;
}

int LinearFindByField(const LineList& list, int field, std::string_view text) {
  const std::string wanted = ToUpperUtf8(text);
  for (int i = list.count() - 1; i >= 0; --i) {
    const std::string upper = ToUpperUtf8(list[i]);
    if (SplitFavFields(upper)[static_cast<size_t>(field)] == wanted) return i;
  }
  return -1;
}
}  // namespace

class TestLineStore : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void fileBytesSplitLikeTheFile_data();
  void fileBytesSplitLikeTheFile();
  void upperCaseOfEveryCharacter();
  void upperFormIsTheUnicodeOne_data();
  void upperFormIsTheUnicodeOne();
  void lookupsAgreeWithAScan();
  void olderListsKeepTheirLines();
  void longLinesAndManyAddedLinesKeepTheirBytes();
};

void TestLineStore::fileBytesSplitLikeTheFile_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("empty") << QByteArray("");
  QTest::newRow("one line, no end") << QByteArray("a^b");
  QTest::newRow("LF") << QByteArray("a\nb\n");
  QTest::newRow("CR") << QByteArray("a\rb\r");
  QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n");
  QTest::newRow("mixed, empty lines") << QByteArray("\n\na\r\r\nb\n\rc");
  QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFhttps://x^y\nz");
  QTest::newRow("byte-order mark alone") << QByteArray("\xEF\xBB\xBF");
  QTest::newRow("CR at the very end") << QByteArray("a\r");
  QTest::newRow("long lines") << QByteArray(40, 'x') + "\n" + QByteArray(100, 'y') + "\r\n" + QByteArray(17, 'z');
}

void TestLineStore::fileBytesSplitLikeTheFile() {
  QFETCH(QByteArray, bytes);
  bool splitBom = false;
  const std::vector<std::string> expected = SplitFileLines(Bytes(bytes), &splitBom);
  bool hadBom = false;
  const LineList list = LineList::FromFileBytes(Bytes(bytes), &hadBom);
  QCOMPARE(hadBom, splitBom);
  QCOMPARE(list.count(), static_cast<int>(expected.size()));
  for (int i = 0; i < list.count(); ++i) QCOMPARE(std::string(list[i]), expected[static_cast<size_t>(i)]);
}

// Upper-casing goes character by character where it can: for every
// character, alone and between others, it must give what QString gives,
// and every character it changes is seen as one that may change.
void TestLineStore::upperCaseOfEveryCharacter() {
  for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const QString one = QString::fromUcs4(&c, 1);
    const std::string utf8 = one.toStdString();
    const std::string expected = one.toUpper().toStdString();
    if (ToUpperUtf8(utf8) != expected) QFAIL(("U+" + QString::number(c, 16).toStdString()).c_str());
    // A store keeps no form for a line this says cannot change.
    if (expected != utf8 && !UpperMayDifferFromAsciiFold("ab" + utf8))
      QFAIL(("change missed: U+" + QString::number(c, 16).toStdString()).c_str());
    if (c % 97 == 0) QCOMPARE(ToUpperUtf8("a" + utf8 + "z"), "A" + expected + "Z");
  }
}

void TestLineStore::upperFormIsTheUnicodeOne_data() {
  QTest::addColumn<QByteArray>("line");
  QTest::addColumn<bool>("kept");  // the form differs from the folded text
  QTest::newRow("ASCII") << QByteArray("https://a.org/Page^tag") << false;
  QTest::newRow("letters without case") << QByteArray("\xE6\x97\xA5\xE6\x9C\xAC^x") << false;
  QTest::newRow("caf\xC3\xA9") << QByteArray("caf\xC3\xA9^tag") << true;
  QTest::newRow("sharp s grows") << QByteArray("Stra\xC3\x9F" "e^x") << true;
  QTest::newRow("ill-formed bytes") << QByteArray("a\xFF\xC3^b") << false;
  QTest::newRow("upper case already") << QByteArray("M\xC3\x9CLLER") << false;
}

void TestLineStore::upperFormIsTheUnicodeOne() {
  QFETCH(QByteArray, line);
  QFETCH(bool, kept);
  for (const bool fromFile : {false, true}) {
    LineList list;
    if (fromFile)
      list = LineList::FromFileBytes(Bytes(line) + "\n", nullptr);
    else
      list.append(Bytes(line));
    QCOMPARE(list.upper(0), ToUpperUtf8(Bytes(line)));
    QCOMPARE(list.upperForm(0).fold, !kept);
    QCOMPARE(list.store().keepsUpper(list.ids()[0]), kept);
  }
}

// Random changes of every kind on lines with duplicates and paths that
// differ only in case; after each, every lookup must give what a scan from
// the end gives.
void TestLineStore::lookupsAgreeWithAScan() {
  const std::vector<std::string> paths = {"https://a.org", "HTTPS://A.ORG", "https://b.org", "caf\xC3\xA9",
                                          "CAF\xC3\x89", "Stra\xC3\x9F" "e", "STRASSE", "", "x"};
  const std::vector<std::string> tags = {"news", "NEWS", "-settings-Search-F1", "", ".dir"};
  std::mt19937 random(11);
  const auto someLine = [&] {
    return paths[random() % paths.size()] + "^" + tags[random() % tags.size()] + "^" + std::to_string(random() % 3);
  };
  LineList list;
  for (int i = 0; i < 20; ++i) list.append(someLine());
  std::vector<std::string> probes;
  for (const auto& p : paths)
    for (const auto& t : tags)
      for (int c = 0; c < 3; ++c) probes.push_back(p + "^" + t + "^" + std::to_string(c));
  probes.push_back("absent");

  for (int step = 0; step < 400; ++step) {
    switch (random() % 7) {
      case 0:
        list.append(someLine());
        break;
      case 1:
        if (!list.empty()) list.replace(static_cast<int>(random() % list.count()), someLine());
        break;
      case 2:
        if (!list.empty()) list.remove(static_cast<int>(random() % list.count()));
        break;
      case 3: {
        LineIds& ids = list.idsForChange();
        std::shuffle(ids.begin(), ids.end(), random);
        break;
      }
      case 4: {
        // Read again, as after another program's save.
        std::string file;
        for (int i = 0; i < list.count(); ++i) (file += list[i]) += "\n";
        list = LineList::FromFileBytes(file, nullptr);
        break;
      }
      case 5:
        if (!list.empty()) list.appendLineOf(list, static_cast<int>(random() % list.count()));
        break;
      default:
        list.removeIf([&](std::string_view line) { return line.ends_with("^2") && random() % 2 == 0; });
        break;
    }
    for (const std::string& probe : probes)
      QCOMPARE(list.lastIndexOf(probe), LinearLastIndexOf(list, probe));
    for (const std::string& path : paths)
      QCOMPARE(FindFavByPath(list, path), LinearFindByField(list, 0, path));
    for (const std::string& tag : tags) QCOMPARE(FindFavByTag(list, tag), LinearFindByField(list, 1, tag));
  }
}

void TestLineStore::olderListsKeepTheirLines() {
  LineList FavList = LineList::FromFileBytes("a^1\nb^2\nc^3\n", nullptr);
  const LineList ViewList = FavList.withIds({FavList.ids()[0], FavList.ids()[2]});
  FavList.replace(0, "A^changed");
  FavList.remove(2);
  FavList.append("d^4");
  QCOMPARE(std::string(ViewList[0]), std::string("a^1"));
  QCOMPARE(std::string(ViewList[1]), std::string("c^3"));
  QCOMPARE(FavList.lastIndexOf("a^1"), -1);
  QCOMPARE(FavList.lastIndexOf("d^4"), 2);
}

// Lines longer than a line's place records a length for, read and added,
// and enough added lines to fill many pieces of the arena: every line reads
// back as it was, with the upper-cased form of the ones that keep one.
void TestLineStore::longLinesAndManyAddedLinesKeepTheirBytes() {
  const std::string longLine = "https://a.org/" + std::string(3 << 20, 'q') + "^caf\xC3\xA9";
  std::vector<std::string> lines = {"a^1", longLine, "Z\xC3\xBCrich^x", "", "b^2"};
  std::string file;
  for (const std::string& line : lines) file += line + "\n";
  LineList list = LineList::FromFileBytes(file, nullptr);
  for (int i = 0; i < 30000; ++i) {
    lines.push_back("https://example.com/" + std::to_string(i) + (i % 7 == 0 ? "^\xC3\xA9t\xC3\xA9" : "^tag"));
    list.append(lines.back());
  }
  lines.push_back(longLine + "x");
  list.append(lines.back());
  lines.push_back("\xC3\xA0 la fin");
  list.append(lines.back());
  QCOMPARE(list.count(), static_cast<int>(lines.size()));
  for (int i = 0; i < list.count(); ++i) {
    const std::string& line = lines[static_cast<size_t>(i)];
    if (list[i] != line) QFAIL(("line " + std::to_string(i)).c_str());
    if (i % 97 == 0 || line.size() > 1000 || i == list.count() - 1) QCOMPARE(list.upper(i), ToUpperUtf8(line));
  }
  QCOMPARE(list.lastIndexOf(longLine), 1);
}

QTEST_APPLESS_MAIN(TestLineStore)
#include "tst_linestore.moc"
