// The search box's key-release rule and the popular-tags count.

#include <QTest>

#include "view/PopularTags.h"
#include "view/SearchBox.h"

namespace {
// Builds one line per tag, with the tag in the second ^ field and a numbered address in the first,
// so equal tags still come from different lines.
LineList WithTags(const QList<QByteArray>& tags) {
  LineList list;
  int i = 0;
  for (const QByteArray& tag : tags)
    list.append("https://" + std::to_string(i++) + ".example/^" + tag.toStdString() + "^0^d^d");
  return list;
}
}  // namespace

// The cases call free functions with plain values, so they need no window and no QApplication. The
// tag count is covered in stages: cleaning one tag, counting words over a whole list, and reading
// the word back out of a finished line.
class TestSearch : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void keyRelease_data();
  void keyRelease();
  void cleanTag_data();
  void cleanTag();
  void popularLines_data();
  void popularLines();
  void lineWord_data();
  void lineWord();
};

// The key and modifier columns hold int, so the Qt enum values are cast first: Qt Test rejects a
// value whose type differs from its column's.
void TestSearch::keyRelease_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<bool>("explorer");
  QTest::addColumn<bool>("searches");

  QTest::newRow("letter") << int(Qt::Key_A) << 0 << false << true;
  QTest::newRow("shifted letter") << int(Qt::Key_A) << int(Qt::ShiftModifier) << false << true;
  // Ctrl must not block the search as Alt does, because releasing V can follow a paste that
  // changed the text.
  QTest::newRow("ctrl+v") << int(Qt::Key_V) << int(Qt::ControlModifier) << false << true;
  QTest::newRow("digit") << int(Qt::Key_5) << 0 << false << true;
  QTest::newRow("minus") << int(Qt::Key_Minus) << 0 << false << true;
  QTest::newRow("delete") << int(Qt::Key_Delete) << 0 << false << true;
  QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << false << false;
  QTest::newRow("space") << int(Qt::Key_Space) << 0 << false << false;
  QTest::newRow("enter") << int(Qt::Key_Return) << 0 << false << false;
  QTest::newRow("keypad enter") << int(Qt::Key_Enter) << 0 << false << false;
  QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << false << false;
  for (const int key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Home, Qt::Key_End})
    QTest::addRow("move key %x", key) << key << 0 << false << false;
  for (const int key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt})
    QTest::addRow("modifier key %x", key) << key << 0 << false << false;
  QTest::newRow("F1") << int(Qt::Key_F1) << 0 << false << false;
  QTest::newRow("F12") << int(Qt::Key_F12) << 0 << false << false;
  // The function keys that are ignored end at F12; the next one counts like a letter.
  QTest::newRow("F13") << int(Qt::Key_F13) << 0 << false << true;
  QTest::newRow("alt held") << int(Qt::Key_A) << int(Qt::AltModifier) << false << false;
  QTest::newRow("explorer open") << int(Qt::Key_A) << 0 << true << false;
}

void TestSearch::keyRelease() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(bool, explorer);
  QFETCH(bool, searches);
  QCOMPARE(KeyReleaseSearches(key, Qt::KeyboardModifiers(modifiers), explorer), searches);
}

// Three steps in a fixed order: the first " - " is cut out, then the first ".dir", then each ", "
// becomes a space. The last row pins the order: cutting the dash pair from ".d - ir" makes ".dir",
// which the next step removes. The other way round, ".dir" would be left over.
void TestSearch::cleanTag_data() {
  QTest::addColumn<QByteArray>("tag");
  QTest::addColumn<QByteArray>("cleaned");

  QTest::newRow("first dash pair") << QByteArray("a - b") << QByteArray("ab");
  QTest::newRow("only the first dash pair") << QByteArray("x - y - z") << QByteArray("xy - z");
  QTest::newRow("folder tag") << QByteArray(".dir") << QByteArray("");
  QTest::newRow("only the first .dir") << QByteArray(".dir.dir") << QByteArray(".dir");
  QTest::newRow("commas") << QByteArray("music, rock, jazz") << QByteArray("music rock jazz");
  QTest::newRow("comma without space") << QByteArray("a,b") << QByteArray("a,b");
  QTest::newRow("order: dash first") << QByteArray(".d - ir") << QByteArray("");
}

void TestSearch::cleanTag() {
  QFETCH(QByteArray, tag);
  QFETCH(QByteArray, cleaned);
  QCOMPARE(QByteArray::fromStdString(CleanTagForCount(tag.toStdString())), cleaned);
}

// An expected line is a space, the word, "=" and the count. Words counted once are absent, and the
// comparison covers the order of the lines as well as their content.
void TestSearch::popularLines_data() {
  QTest::addColumn<QList<QByteArray>>("tags");
  QTest::addColumn<QList<QByteArray>>("lines");

  QTest::newRow("words used once left out")
      << QList<QByteArray>{"music, rock", "music jazz"} << QList<QByteArray>{" music=2"};
  QTest::newRow("letter case counts apart") << QList<QByteArray>{"Music", "music"} << QList<QByteArray>{};
  QTest::newRow("most used first") << QList<QByteArray>{"b a", "a", "b", "a c", "c"}
                                   << QList<QByteArray>{" a=3", " b=2", " c=2"};
  // A tag that is empty, or empty after cleaning, is skipped as a whole; otherwise these three
  // would give an empty word counted 3 times.
  QTest::newRow("folder tags give no word") << QList<QByteArray>{".dir", ".dir", ""} << QList<QByteArray>{};
  QTest::newRow("dash pair joins") << QList<QByteArray>{"a - b", "ab"} << QList<QByteArray>{" ab=2"};
  // Tags are split at every single space: "a  b" has an empty word between its two spaces, " x"
  // one in front and "y " one behind, 3 in all.
  QTest::newRow("empty words count") << QList<QByteArray>{"a  b", " x", "y "} << QList<QByteArray>{" =3"};
  // Hyphens without spaces around them are no dash pair, so the word stays whole.
  QTest::newRow("settings lines too") << QList<QByteArray>{"-settings-Color-Main", "-settings-Color-Main"}
                                      << QList<QByteArray>{" -settings-Color-Main=2"};
  // A line's word is what stands before its first "=".
  QTest::newRow("word holding = never counts") << QList<QByteArray>{"a=b", "a=b"} << QList<QByteArray>{};
  // The entry left by "a=b" reads as the word "a", so the first "a" finds it and the second brings
  // it to 2.
  QTest::newRow("its first part takes its entry over")
      << QList<QByteArray>{"a=b", "x", "a", "a", "x"} << QList<QByteArray>{" a=2", " x=2"};
  // Had the entry kept the 1 from "a=b", this "a" would raise it to 2 and produce a line. Counting
  // from 0 it reaches only 1 and is left out.
  QTest::newRow("taken over counting from 0") << QList<QByteArray>{"a=b", "a"} << QList<QByteArray>{};
  QTest::newRow("nothing twice") << QList<QByteArray>{"one", "two"} << QList<QByteArray>{};
}

void TestSearch::popularLines() {
  QFETCH(QList<QByteArray>, tags);
  QFETCH(QList<QByteArray>, lines);
  QList<QByteArray> result;
  for (const std::string& line : PopularTagLines(WithTags(tags)))
    result.push_back(QByteArray::fromStdString(line));
  QCOMPARE(result, lines);
}

void TestSearch::lineWord_data() {
  QTest::addColumn<QByteArray>("line");
  QTest::addColumn<QByteArray>("word");

  QTest::newRow("word") << QByteArray(" music=12") << QByteArray("music");
  QTest::newRow("word before the first =") << QByteArray(" a=b=2") << QByteArray("a");
  QTest::newRow("empty word") << QByteArray(" =3") << QByteArray("");
  QTest::newRow("leading control") << QByteArray(" \tx=2") << QByteArray("x");
  // Bytes beyond ASCII are negative where char is signed, so a plain comparison with the space
  // would strip them along with leading control characters.
  QTest::newRow("utf-8") << QByteArray(" Ärger=2") << QByteArray("Ärger");
}

void TestSearch::lineWord() {
  QFETCH(QByteArray, line);
  QFETCH(QByteArray, word);
  QCOMPARE(QByteArray::fromStdString(PopularLineWord(line.toStdString())), word);
}

QTEST_APPLESS_MAIN(TestSearch)
#include "tst_search.moc"
