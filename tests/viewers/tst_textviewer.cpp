/*
 * Tests the plain functions behind the text viewer: repairing invalid UTF-8, loading a file up to
 * a size limit, finding where to cut, breaking long lines and choosing what opening a file should
 * do. Most tests are table-driven: a slot ending in _data fills rows, and Qt Test runs the slot of
 * the same name once per row, fetching columns by name. File tests write into a temporary
 * directory that is removed when the test returns. Inputs travel as byte arrays with explicit
 * lengths, so malformed sequences and NULs reach the functions unchanged.
 */
#include <sys/stat.h>

#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <random>

#include "viewers/TextViewer.h"

namespace {
// U+FFFD, the replacement character, as its three UTF-8 bytes.
const std::string kFffd = "\xEF\xBF\xBD";

// Passes the length explicitly, so a NUL inside the text doesn't end the copy.
QByteArray Bytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
// before the path is returned. Binary mode keeps the bytes as given.
std::string Write(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
  const std::string path = dir.path().toStdString() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}
}  // namespace

class TestTextViewer : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void replaceInvalid_data();
  void replaceInvalid();
  void replacementIsWellFormed();
  void load();
  void loadCutsLargeFiles();
  void cut_data();
  void cut();
  void breakLongLines_data();
  void breakLongLines();
  void choice_data();
  void choice();
};

void TestTextViewer::replaceInvalid_data() {
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<QByteArray>("output");
  const QByteArray r = Bytes(kFffd);
  QTest::newRow("ASCII") << QByteArray("plain text\n") << QByteArray("plain text\n");
  QTest::newRow("two, three and four bytes") << QByteArray("\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80")
                                             << QByteArray("\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
  // One mark stands for a whole truncated but so far valid sequence, as with E2 82 below. Bytes
  // that can't begin or continue a valid sequence get one mark each.
  QTest::newRow("stray continuation byte") << QByteArray("a\x80z") << QByteArray("a" + r + "z");
  QTest::newRow("Latin-1 text") << QByteArray("caf\xE9!") << QByteArray("caf" + r + "!");
  QTest::newRow("cut-off sequence, one mark") << QByteArray("x\xE2\x82") << QByteArray("x" + r);
  // The literal is split because A is a hex digit and would otherwise be read as part of the \x82
  // escape.
  QTest::newRow("broken sequence keeps what follows") << QByteArray(
                                                             "\xE2\x82"
                                                             "A")
                                                      << QByteArray(r + "A");
  QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << QByteArray(r + r);
  // After ED only 80 to 9F may follow, so A0 already breaks the sequence and all three bytes are
  // marked separately. F4 in the next row likewise allows only 80 to 8F.
  QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QByteArray(r + r + r);
  QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << QByteArray(r + r + r + r);
  QTest::newRow("never a lead byte") << QByteArray("\xFF\xFE") << QByteArray(r + r);
  // The explicit 3 is needed: without it the array would end at the NUL, after one byte.
  QTest::newRow("NUL stays") << QByteArray("a\0b", 3) << QByteArray("a\0b", 3);
}

void TestTextViewer::replaceInvalid() {
  QFETCH(QByteArray, input);
  QFETCH(QByteArray, output);
  QCOMPARE(Bytes(ReplaceInvalidUtf8(std::string_view(input.constData(), static_cast<size_t>(input.size())))),
           output);
}

// Whatever the bytes, the result survives a strict decoder unchanged.
void TestTextViewer::replacementIsWellFormed() {
  // A fixed seed repeats the same inputs on each run, so a failure can be reproduced.
  std::mt19937 random(3);
  std::uniform_int_distribution<int> length(0, 12);
  std::uniform_int_distribution<int> byte(0x70, 0xFF);  // mostly high bytes
  for (int round = 0; round < 5000; ++round) {
    std::string input(static_cast<size_t>(length(random)), '\0');
    for (char& c : input) c = static_cast<char>(byte(random));
    const QByteArray output = Bytes(ReplaceInvalidUtf8(input));
    // Decoding turns malformed bytes into U+FFFD, so output that was still malformed would come
    // back different.
    QCOMPARE(QString::fromUtf8(output).toUtf8(), output);
  }
}

void TestTextViewer::load() {
  QTemporaryDir dir;
  const ViewerText text = LoadTextForViewer(Write(dir, "a.txt", "line 1\nna\xEFve\n"));
  QCOMPARE(Bytes(text.text), Bytes("line 1\nna" + kFffd + "ve\n"));
  QVERIFY(!text.cut());
  // An empty file, a missing one and a directory all give empty text.
  QCOMPARE(LoadTextForViewer(Write(dir, "empty.txt", "")).text, std::string());
  QCOMPARE(LoadTextForViewer(dir.path().toStdString() + "/missing.txt").text, std::string());
  QCOMPARE(LoadTextForViewer(dir.path().toStdString()).text, std::string());
  // A pipe has no end to read up to: empty at once, not a hang.
  const std::string fifo = dir.path().toStdString() + "/pipe.txt";
  // Opening a pipe for reading normally blocks until a writer appears, and none does here.
  QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
  QCOMPARE(LoadTextForViewer(fifo).text, std::string());
}

// A file above the limit shows its start, up to a line feed, and says how
// much of it that is.
void TestTextViewer::loadCutsLargeFiles() {
  QTemporaryDir dir;
  // Grows to 15 lines, 315 bytes.
  std::string bytes;
  while (bytes.size() < 300) bytes += "0123456789 abcdefghi\n";  // 21 bytes a line
  const ViewerText text = LoadTextForViewer(Write(dir, "big.log", bytes), 100);
  // Four lines take 84 bytes and the fifth would end at 105, past the limit of 100, so the text
  // stops after the fourth.
  QCOMPARE(text.text, bytes.substr(0, 84));
  QCOMPARE(text.shownBytes, std::int64_t{84});
  QCOMPARE(text.fileBytes, static_cast<std::int64_t>(bytes.size()));
  QVERIFY(text.cut());
  // Exactly at the limit nothing is cut.
  QVERIFY(!LoadTextForViewer(Write(dir, "exact.log", bytes.substr(0, 100)), 100).cut());
}

void TestTextViewer::cut_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("limit");
  QTest::addColumn<int>("cut");
  QTest::newRow("fits") << QByteArray("abc") << 3 << 3;
  // The last line feed within the first 7 bytes is at index 5, so 6 bytes are kept, line feed
  // included.
  QTest::newRow("after the last line feed") << QByteArray("ab\ncd\nef") << 7 << 6;
  QTest::newRow("no line feed: at the limit") << QByteArray("abcdef") << 4 << 4;
  // The three-byte character fills bytes 2 to 4, so a limit of 4 would split it and the cut moves
  // back to 2.
  QTest::newRow("never inside a character") << QByteArray("ab\xE2\x82\xAC") << 4 << 2;
  QTest::newRow("four-byte character") << QByteArray("a\xF0\x9F\x98\x80") << 4 << 1;
  QTest::newRow("a character ending at the limit stays") << QByteArray("a\xC3\xA9z") << 3 << 3;
  // The only line feed is at index 0, and cutting there would keep 1 byte out of 70000. The
  // expected result is the limit itself: a line feed that far back is ignored.
  QByteArray far(70 * 1024, 'x');
  far.prepend('\n');
  QTest::newRow("line feed too far back") << far << 70000 << 70000;
}

void TestTextViewer::cut() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, limit);
  QFETCH(int, cut);
  QCOMPARE(TextViewerCut(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                         static_cast<size_t>(limit)),
           static_cast<size_t>(cut));
}

void TestTextViewer::breakLongLines_data() {
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<int>("maxLine");
  QTest::addColumn<QByteArray>("output");
  QTest::newRow("short lines stay") << QByteArray("abc\ndef\n") << 4 << QByteArray("abc\ndef\n");
  QTest::newRow("long line in pieces")
      << QByteArray("abcdefghij\nxy") << 4 << QByteArray("abcd\nefgh\nij\nxy");
  // The first five bytes are "ab cd", so the break goes after the space. Breaks only insert line
  // feeds: the space before "hi" stays and starts the last piece.
  QTest::newRow("after a space") << QByteArray("ab cdefg hi") << 5 << QByteArray("ab \ncdefg\n hi");
  QTest::newRow("never inside a character")
      << QByteArray("ab\xE2\x82\xAC\xE2\x82\xAC") << 4 << QByteArray("ab\n\xE2\x82\xAC\n\xE2\x82\xAC");
  // The line feed itself doesn't count towards the length.
  QTest::newRow("a line of exactly the length stays") << QByteArray("abcd\n") << 4 << QByteArray("abcd\n");
}

void TestTextViewer::breakLongLines() {
  QFETCH(QByteArray, input);
  QFETCH(int, maxLine);
  QFETCH(QByteArray, output);
  QCOMPARE(Bytes(BreakLongLines(std::string_view(input.constData(), static_cast<size_t>(input.size())),
                                static_cast<size_t>(maxLine))),
           output);
}

void TestTextViewer::choice_data() {
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("isFolder");
  QTest::addColumn<int>("choice");
  // The enum values go through the table as ints, matching the int column and the cast in
  // choice().
  const int image = static_cast<int>(ViewerChoice::OpenImage);
  const int text = static_cast<int>(ViewerChoice::OpenText);
  const int nothing = static_cast<int>(ViewerChoice::Nothing);
  const int close = static_cast<int>(ViewerChoice::CloseViewers);
  const QString explorer = QStringLiteral("files");
  QTest::newRow("text file") << explorer << QStringLiteral("/p/notes.txt") << false << text;
  QTest::newRow("script is text") << explorer << QStringLiteral("/p/run.sh") << false << text;
  QTest::newRow("picture") << explorer << QStringLiteral("/p/cat.png") << false << image;
  QTest::newRow("pdf is neither") << explorer << QStringLiteral("/p/book.pdf") << false << nothing;
  // The folder flag outweighs the .txt extension.
  QTest::newRow("folder opens in neither") << explorer << QStringLiteral("/p/logs.txt") << true << nothing;
  // With a viewer already shown, the answer is to close it, even though the path could be opened.
  QTest::newRow("image viewer shown: close")
      << QStringLiteral("files image") << QStringLiteral("/p/cat.png") << false << close;
  QTest::newRow("text viewer shown: close")
      << QStringLiteral("files text") << QStringLiteral("/p/a.txt") << false << close;
  QTest::newRow("information panel open")
      << QStringLiteral("files bottom") << QStringLiteral("/p/a.txt") << false << nothing;
  QTest::newRow("info popup open") << QStringLiteral("files info") << QStringLiteral("/p/cat.png") << false
                                   << nothing;
  // Splitting an empty string gives one empty word, which matches no panel, so no layer is set.
  QTest::newRow("explorer closed") << QString() << QStringLiteral("/p/a.txt") << false << nothing;
}

void TestTextViewer::choice() {
  QFETCH(QString, shown);
  QFETCH(QString, path);
  QFETCH(bool, isFolder);
  QFETCH(int, choice);
  // Each word in the column switches on one layer; "bottom" stands for FilePanel and "info" for
  // EditPanel.
  const QStringList panels = shown.split(QLatin1Char(' '));
  OpenLayers layers;
  layers.set(Layer::Explorer, panels.contains(QStringLiteral("files")));
  layers.set(Layer::ImageViewer, panels.contains(QStringLiteral("image")));
  layers.set(Layer::TextViewer, panels.contains(QStringLiteral("text")));
  layers.set(Layer::FilePanel, panels.contains(QStringLiteral("bottom")));
  layers.set(Layer::EditPanel, panels.contains(QStringLiteral("info")));
  QCOMPARE(static_cast<int>(OpenInViewerChoice(layers, path.toStdString(), isFolder)), choice);
}

QTEST_APPLESS_MAIN(TestTextViewer)
#include "tst_textviewer.moc"
