// What opening a bookmark decides without the desktop: web addresses, the
// redirects and what a local path names.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "store/Visit.h"

// Checks three free functions against small cases. Two are driven by tables: a slot ending in
// _data fills the rows, and the slot of the same name without that ending runs once for each row.
// The third works on real files and links in a temporary folder. The tables hold QByteArray so
// that a row can carry bytes that are not valid UTF-8; they become std::string only at the call.
class TestVisit : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void isWebAddress_data();
  void isWebAddress();
  void redirects_data();
  void redirects();
  void localPathKind();
};

void TestVisit::isWebAddress_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<bool>("web");

  QTest::newRow("https") << QByteArray("https://example.org/") << true;
  QTest::newRow("upper case") << QByteArray("HTTP://EXAMPLE.ORG") << true;
  QTest::newRow("mixed case ftp") << QByteArray("fTp://files.example") << true;
  // Nothing has to follow the slashes: the prefix decides, not whether the address could be
  // opened.
  QTest::newRow("scheme alone") << QByteArray("http://") << true;
  // The scheme is a good one here, so the caret alone must turn the answer to false.
  QTest::newRow("caret anywhere") << QByteArray("https://example.org/^x") << false;
  QTest::newRow("space first") << QByteArray(" https://example.org/") << false;
  QTest::newRow("one slash") << QByteArray("http:/example.org") << false;
  QTest::newRow("other scheme") << QByteArray("mailto:a@example.org") << false;
  QTest::newRow("file") << QByteArray("file:///home") << false;
  QTest::newRow("local path") << QByteArray("/home/user") << false;
  QTest::newRow("empty") << QByteArray("") << false;
  // Full upper-casing: the long s becomes S.
  QTest::newRow("long s") << QByteArray("http\xC5\xBF://example.org") << true;
  // 100,020 bytes in all: the length of the text must not change the answer.
  QTest::newRow("long text") << QByteArray("https://example.org/").append(QByteArray(100000, 'a')) << true;
}

void TestVisit::isWebAddress() {
  QFETCH(QByteArray, text);
  QFETCH(bool, web);
  QCOMPARE(IsWebAddress(text.toStdString()), web);
}

void TestVisit::redirects_data() {
  QTest::addColumn<QByteArray>("text");
  // The list is read by index, so a row needs all four entries; a pair that is not wanted is
  // written as two empty strings.
  QTest::addColumn<QList<QByteArray>>("pairs");  // from1, to1, from2, to2
  QTest::addColumn<QByteArray>("result");

  QTest::newRow("every occurrence, any case") << QByteArray("https://Old.example/?u=OLD.EXAMPLE")
                                              << QList<QByteArray>{"old.example", "new.example", "", ""}
                                              << QByteArray("https://new.example/?u=new.example");
  // The pairs run one after the other: a.example becomes b.example, which B.EXAMPLE then matches
  // in any case, giving c.example. Matching both pairs against the first text would end at
  // b.example.
  QTest::newRow("second pair on the first's result")
      << QByteArray("https://a.example/")
      << QList<QByteArray>{"a.example", "b.example", "B.EXAMPLE", "c.example"}
      << QByteArray("https://c.example/");
  // An empty "to" is not a deletion, and an empty "from" matches nowhere.
  QTest::newRow("half a pair does nothing")
      << QByteArray("https://a.example/") << QList<QByteArray>{"a.example", "", "", "z"}
      << QByteArray("https://a.example/");
  QTest::newRow("local paths too") << QByteArray("/media/old/film.mkv")
                                   << QList<QByteArray>{"/media/old/", "/media/new/", "", ""}
                                   << QByteArray("/media/new/film.mkv");
  // The search goes on behind the inserted text: the a of "ab" becomes "aa", then b follows.
  // Searching the new text again would never end.
  QTest::newRow("to text holding from")
      << QByteArray("ab") << QList<QByteArray>{"a", "aa", "", ""} << QByteArray("aab");
  QTest::newRow("non-ASCII letters fold")
      << QByteArray("https://ÄRGER.example/") << QList<QByteArray>{"ärger", "x", "", ""}
      << QByteArray("https://x.example/");
  // FF and FE occur in no valid UTF-8, so decoding the text and encoding it again would not give
  // these bytes back.
  QTest::newRow("no match keeps every byte")
      << QByteArray("/data/\xFF\xFE") << QList<QByteArray>{"old", "new", "", ""}
      << QByteArray("/data/\xFF\xFE");
}

void TestVisit::redirects() {
  QFETCH(QByteArray, text);
  QFETCH(QList<QByteArray>, pairs);
  QFETCH(QByteArray, result);
  const std::string f1 = pairs[0].toStdString(), t1 = pairs[1].toStdString();
  const std::string f2 = pairs[2].toStdString(), t2 = pairs[3].toStdString();
  QCOMPARE(QByteArray::fromStdString(ApplyRedirects(text.toStdString(), {f1, t1}, {f2, t2})), result);
}

void TestVisit::localPathKind() {
  QTemporaryDir dir;
  // The leading dash and the spaces must make no difference to the answer.
  const QString folder = dir.filePath(QStringLiteral("- a folder"));
  QVERIFY(QDir().mkdir(folder));
  const QString file = dir.filePath(QStringLiteral("note.txt"));
  QFile f(file);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.close();
  const QString link = dir.filePath(QStringLiteral("link"));
  QVERIFY(QFile::link(folder, link));
  // A symbolic link can be made to a target that does not exist.
  const QString dangling = dir.filePath(QStringLiteral("dangling"));
  QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), dangling));

  QCOMPARE(LocalPathKind(folder.toStdString()), PathKind::Folder);
  QCOMPARE(LocalPathKind(file.toStdString()), PathKind::File);
  // A link counts as what it leads to, so this one is a folder and the dangling one below is
  // nothing.
  QCOMPARE(LocalPathKind(link.toStdString()), PathKind::Folder);
  QCOMPARE(LocalPathKind(dangling.toStdString()), PathKind::None);
  QCOMPARE(LocalPathKind(dir.filePath(QStringLiteral("missing")).toStdString()), PathKind::None);
  QCOMPARE(LocalPathKind(""), PathKind::None);
}

QTEST_APPLESS_MAIN(TestVisit)
#include "tst_visit.moc"
