// The branches of the key commands that are decided on texts: the note of
// Alt+T, the box Alt+E focuses, what Enter commits in the edit panel, Alt+X,
// and the explorer's Enter.

#include <QtTest>
#include <string>

#include "commands/KeyRules.h"

Q_DECLARE_METATYPE(EditFocus)
Q_DECLARE_METATYPE(EditCommit::Kind)

class TestKeyRules : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void noteText_data();
  void noteText();
  void editFocus_data();
  void editFocus();
  void editCommit_data();
  void editCommit();
  void readAndDropAndRight();
};

namespace {
std::string Bytes(const QByteArray& b) { return std::string(b.constData(), static_cast<size_t>(b.size())); }
}  // namespace

void TestKeyRules::noteText_data() {
  QTest::addColumn<QByteArray>("search");
  QTest::addColumn<QByteArray>("note");
  QTest::newRow("empty") << QByteArray() << QByteArray("new line");
  QTest::newRow("one byte") << QByteArray("a") << QByteArray("a");
  QTest::newRow("149 bytes") << QByteArray(149, 'n') << QByteArray(149, 'n');
  QTest::newRow("150 bytes") << QByteArray(150, 'n') << QByteArray("new line");
  // 74 two-byte characters and one byte: 149 bytes, though 75 characters.
  QTest::newRow("149 bytes of UTF-8")
      << QByteArray("\xC3\xA9").repeated(74) + "x" << QByteArray("\xC3\xA9").repeated(74) + "x";
  QTest::newRow("150 bytes of UTF-8") << QByteArray("\xC3\xA9").repeated(75) << QByteArray("new line");
}

void TestKeyRules::noteText() {
  QFETCH(QByteArray, search);
  QFETCH(QByteArray, note);
  QCOMPARE(NoteTextFor(Bytes(search)), Bytes(note));
}

void TestKeyRules::editFocus_data() {
  QTest::addColumn<QByteArray>("tag");
  QTest::addColumn<EditFocus>("focus");
  QTest::newRow("note") << QByteArray(".text") << EditFocus::MemoPath;
  QTest::newRow("note in other case, inside a tag") << QByteArray("todo .TeXt") << EditFocus::MemoPath;
  QTest::newRow("translation line") << QByteArray("-translation-de") << EditFocus::MemoPath;
  QTest::newRow("translation in capitals") << QByteArray("X-TRANSLATION-") << EditFocus::MemoPath;
  QTest::newRow("ordinary tag") << QByteArray("music rock") << EditFocus::MemoTag;
  QTest::newRow("text without the dot") << QByteArray("text") << EditFocus::MemoTag;
  QTest::newRow("folder") << QByteArray(".dir") << EditFocus::MemoTag;
  QTest::newRow("no tag") << QByteArray() << EditFocus::MemoTag;
}

void TestKeyRules::editFocus() {
  QFETCH(QByteArray, tag);
  QFETCH(EditFocus, focus);
  QCOMPARE(EditFocusForTag(Bytes(tag)), focus);
}

void TestKeyRules::editCommit_data() {
  QTest::addColumn<EditFocus>("focus");
  QTest::addColumn<QByteArray>("tagText");
  QTest::addColumn<QByteArray>("pathText");
  QTest::addColumn<EditCommit::Kind>("kind");
  QTest::addColumn<QByteArray>("text");

  using K = EditCommit::Kind;
  QTest::newRow("tag box: first line") << EditFocus::MemoTag << QByteArray("music\nrock") << QByteArray("p")
                                       << K::SetTag << QByteArray("music");
  QTest::newRow("tag box: CR ends the line too")
      << EditFocus::MemoTag << QByteArray("a b\r\nc") << QByteArray() << K::SetTag << QByteArray("a b");
  QTest::newRow("tag box: empty first line clears the tag")
      << EditFocus::MemoTag << QByteArray("\nrest") << QByteArray("p") << K::SetTag << QByteArray();
  QTest::newRow("tag box: empty box clears the tag")
      << EditFocus::MemoTag << QByteArray() << QByteArray("p") << K::SetTag << QByteArray();
  QTest::newRow("tag box: spaces kept")
      << EditFocus::MemoTag << QByteArray(" x ") << QByteArray() << K::SetTag << QByteArray(" x ");
  QTest::newRow("path box: first line")
      << EditFocus::MemoPath << QByteArray("t") << QByteArray("https://e.org/\nmore") << K::SetPath
      << QByteArray("https://e.org/");
  QTest::newRow("path box: empty first line keeps the panel")
      << EditFocus::MemoPath << QByteArray("t") << QByteArray("\nsecond") << K::Nothing << QByteArray();
  QTest::newRow("path box: empty") << EditFocus::MemoPath << QByteArray("t") << QByteArray() << K::Nothing
                                   << QByteArray();
  QTest::newRow("focus elsewhere") << EditFocus::Other << QByteArray("t") << QByteArray("p") << K::Nothing
                                   << QByteArray();
}

void TestKeyRules::editCommit() {
  QFETCH(EditFocus, focus);
  QFETCH(QByteArray, tagText);
  QFETCH(QByteArray, pathText);
  QFETCH(EditCommit::Kind, kind);
  QFETCH(QByteArray, text);
  const EditCommit commit = DecideEditCommit(focus, Bytes(tagText), Bytes(pathText));
  QCOMPARE(commit.kind, kind);
  QCOMPARE(commit.text, Bytes(text));
}

void TestKeyRules::readAndDropAndRight() {
  const auto isWebAddress = [](const std::string& text) { return text.starts_with("https://"); };
  QCOMPARE(ReadAndDropFor("https://e.org/", isWebAddress), ReadAndDropAction::DeleteThenOpen);
  QCOMPARE(ReadAndDropFor("/home/u/notes", isWebAddress), ReadAndDropAction::SayNope);
  QCOMPARE(ReadAndDropFor("", isWebAddress), ReadAndDropAction::SayNope);
  QCOMPARE(std::string(kNotWebAddressMessage), std::string("nope"));

  QVERIFY(ExploresOnRight(".dir"));
  QVERIFY(!ExploresOnRight(".DIR"));
  QVERIFY(!ExploresOnRight(".dir music"));

  QVERIFY(DeletesWhileEditing(EditFocus::MemoTag));
  QVERIFY(DeletesWhileEditing(EditFocus::MemoPath));
  QVERIFY(!DeletesWhileEditing(EditFocus::Other));
}

QTEST_APPLESS_MAIN(TestKeyRules)
#include "tst_keyrules.moc"
