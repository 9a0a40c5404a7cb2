/*
 * Runs LoadLanguageFile and Translate against small files whose exact bytes are spelled out in the
 * test rows. The data-driven tests write those bytes to language.txt in a fresh temporary folder
 * and load them into a LangLines. translate() then looks up one key, while lineEnds() compares the
 * loaded lines themselves. The last two tests start from a table that already holds lines and
 * check what a failed and a successful load do to it.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <string>

#include "settings/Translation.h"

namespace {

// Writes `bytes` to `name` inside `dir` and returns the file's path.
std::string WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  // A short write counts as a failure, and either failure gives an empty path. Opening without the
  // Text flag keeps "\n" from being translated on platforms that do so, which the line-end rows
  // depend on. The bytes are flushed when the local QFile is destroyed on return, before the
  // caller can load the file.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
  return path.toStdString();
}

// QCOMPARE on two QStringLists reports the first index that differs, with both texts.
QStringList ToQStrings(const LangLines& lines) {
  QStringList out;
  for (const std::string& line : lines) out << QString::fromStdString(line);
  return out;
}

}  // namespace

// QtTest runs these private slots as tests, and a slot ending in _data fills the rows for the slot
// it is named after. A new test has to be declared here to run at all.
class TestTranslation : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void translate_data();
  void translate();
  void lineEnds_data();
  void lineEnds();
  void missingFileKeepsTable();
  void loadReplacesTable();
};

void TestTranslation::translate_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("text");
  QTest::newRow("case ignored in the file")
      << QByteArray("Folders=Ordner\n") << QStringLiteral("folders") << QStringLiteral("Ordner");
  QTest::newRow("case ignored in the key")
      << QByteArray("folders=Ordner\n") << QStringLiteral("FOLDERS") << QStringLiteral("Ordner");
  // Nothing is trimmed around the key, so this line defines "folders " with a space and a lookup
  // of "folders" comes back empty.
  QTest::newRow("space before = is part of the key")
      << QByteArray("folders =x\n") << QStringLiteral("folders") << QString();
  QTest::newRow("space before the key")
      << QByteArray(" folders=x\n") << QStringLiteral("folders") << QString();
  QTest::newRow("text kept untrimmed")
      << QByteArray("folders= x \n") << QStringLiteral("folders") << QStringLiteral(" x ");
  // The split is at the first =, giving the key "items-found" and the text "a=b==".
  QTest::newRow("text keeps its =") << QByteArray("items-found=a=b==\n") << QStringLiteral("items-found")
                                    << QStringLiteral("a=b==");
  QTest::newRow("first of two wins") << QByteArray("size=First\nsize=Second\n") << QStringLiteral("size")
                                     << QStringLiteral("First");
  // The search ends at the first matching key even if its text is empty; going on to the next line
  // would return "Later". An empty result therefore means either an empty text or no such key.
  QTest::newRow("an empty first line still wins")
      << QByteArray("time=\ntime=Later\n") << QStringLiteral("time") << QString();
  QTest::newRow("key with nothing after =")
      << QByteArray("delete=\n") << QStringLiteral("delete") << QString();
  // The bare "resize" in the second line must be passed over. Taken as a key with empty text, it
  // would win over "resize=Scale" below it.
  QTest::newRow("lines without = never match") << QByteArray("# comments\nresize\n\nresize=Scale")
                                               << QStringLiteral("resize") << QStringLiteral("Scale");
  QTest::newRow("no such key") << QByteArray("size=Size\n") << QStringLiteral("time") << QString();
  // If the mark stayed in the table, the first key would be those three bytes plus "folders" and
  // never be found. The literal is split because a hex escape would swallow the "f" that follows.
  QTest::newRow("byte-order mark before the first key")
      << QByteArray(
             "\xEF\xBB\xBF"
             "folders=Ordner\n")
      << QStringLiteral("folders") << QStringLiteral("Ordner");
  // A carriage return left on the line would end up in the text, because texts are not trimmed.
  QTest::newRow("CR LF line ends") << QByteArray(
                                          "a=1\r\nsize=Gr\xC3\xB6\xC3\x9F"
                                          "e\r\n")
                                   << QStringLiteral("size") << QStringLiteral("Gr\u00F6\u00DFe");
  // Split at LF only, this file would be one line with the key "a", and "time" would not be found.
  QTest::newRow("CR line ends") << QByteArray("a=1\rtime=Zeit\r") << QStringLiteral("time")
                                << QStringLiteral("Zeit");
}

void TestTranslation::translate() {
  QFETCH(QByteArray, file);
  QFETCH(QString, key);
  QFETCH(QString, text);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const std::string path = WriteFile(dir, QStringLiteral("language.txt"), file);
  // Stops here if the file could not be written, so that it is not mistaken for a loading error.
  QVERIFY(!path.empty());

  LangLines LangList;
  QVERIFY(LoadLanguageFile(path, LangList));
  QCOMPARE(QString::fromStdString(Translate(LangList, key.toStdString())), text);
}

void TestTranslation::lineEnds_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QStringList>("lines");
  QTest::newRow("empty file") << QByteArray() << QStringList();
  // Once the mark is taken off nothing is left, which must give no lines rather than one empty
  // line.
  QTest::newRow("only a byte-order mark") << QByteArray("\xEF\xBB\xBF") << QStringList();
  QTest::newRow("last line without end")
      << QByteArray("a\nb") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
  QTest::newRow("end after the last line adds nothing")
      << QByteArray("a\n") << QStringList{QStringLiteral("a")};
  QTest::newRow("one empty line") << QByteArray("\n") << QStringList{QString()};
  // Cut as a CRLF, b CR, c LF, then LF, CR and CR each ending an empty line, then d without an
  // end: seven lines, three of them empty.
  QTest::newRow("mixed ends and empty lines")
      << QByteArray("a\r\nb\rc\n\n\r\rd")
      << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString(),
                     QString(),           QString(),           QStringLiteral("d")};
  // Only CR followed by LF is a pair, so the CR here ends an empty line of its own.
  QTest::newRow("LF CR is two line ends")
      << QByteArray("a\n\rb") << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
}

void TestTranslation::lineEnds() {
  QFETCH(QByteArray, file);
  QFETCH(QStringList, lines);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const std::string path = WriteFile(dir, QStringLiteral("language.txt"), file);

  // The old line shows that loading replaces the table even when the file yields no lines, as in
  // the first two rows.
  LangLines LangList{"old"};
  QVERIFY(LoadLanguageFile(path, LangList));
  QCOMPARE(ToQStrings(LangList), lines);
}

void TestTranslation::missingFileKeepsTable() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const LangLines before{"folders=Ordner",
                         "size=Gr\xC3\xB6\xC3\x9F"
                         "e"};

  LangLines LangList = before;
  QVERIFY(!LoadLanguageFile(dir.filePath(QStringLiteral("language.txt")).toStdString(), LangList));
  QCOMPARE(ToQStrings(LangList), ToQStrings(before));

  // A folder of that name is not a language file either.
  QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("language.txt")));
  // Some systems let a folder be opened like a file and fail only on reading, so this case can
  // take another path than a file that does not exist. The table must survive both.
  QVERIFY(!LoadLanguageFile(dir.filePath(QStringLiteral("language.txt")).toStdString(), LangList));
  QCOMPARE(ToQStrings(LangList), ToQStrings(before));
  QCOMPARE(Translate(LangList, "folders"), std::string("Ordner"));
}

void TestTranslation::loadReplacesTable() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  LangLines LangList{"folders=Old", "settings=Old"};
  QVERIFY(LoadLanguageFile(WriteFile(dir, QStringLiteral("language.txt"), "folders=New\n"), LangList));
  QCOMPARE(Translate(LangList, "folders"), std::string("New"));
  // The file has no "settings" line, so finding one would mean the new lines were merged into the
  // old table.
  QVERIFY(Translate(LangList, "settings").empty());
}

QTEST_APPLESS_MAIN(TestTranslation)
#include "tst_translation.moc"
