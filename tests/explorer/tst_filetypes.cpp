/*
 * Checks how a file is classed by its name. ExtensionOf cuts the upper-cased extension out of a
 * name or path, IsOneOf looks an extension up in a list, and FileKindOf goes from the name
 * straight to one kind. The first two tables try the cutting and the lookup apart, and the last
 * one sends the same name through all three. A file has one kind but can be in the text list as
 * well, so the two answers are checked separately.
 */
#include <QtTest>
#include <string>

#include "explorer/FileTypes.h"

class TestFileTypes : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void extensionOf_data();
  void extensionOf();
  void groups_data();
  void groups();
  void fileNames_data();
  void fileNames();
};

void TestFileTypes::extensionOf_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("extension");
  QTest::newRow("last dot wins") << QStringLiteral("a.tar.gz") << QStringLiteral(".GZ");
  // A dot that opens the name starts no extension, so ".bashrc" has none, while ".config.ini"
  // further down is cut at its second dot.
  QTest::newRow("hidden file") << QStringLiteral(".bashrc") << QString();
  QTest::newRow("no dot") << QStringLiteral("Music") << QString();
  QTest::newRow("mixed case") << QStringLiteral("x.JpEg") << QStringLiteral(".JPEG");
  QTest::newRow("hidden file with extension") << QStringLiteral(".config.ini") << QStringLiteral(".INI");
  // A final dot is returned as "." and not as empty, so a lookup has to cope with a bare dot too.
  QTest::newRow("trailing dot") << QStringLiteral("name.") << QStringLiteral(".");
  // é (U+00E9) becomes É (U+00C9), so the upper-casing has to work on characters; changing the
  // ASCII letters alone would give ".éTé".
  QTest::newRow("non-ASCII") << QStringLiteral("f.\u00e9t\u00e9") << QStringLiteral(".\u00c9T\u00c9");
  QTest::newRow("empty") << QString() << QString();
  QTest::newRow("path") << QStringLiteral("/home/u/photo.jpg") << QStringLiteral(".JPG");
  // The dot is looked for after the last "/". Taking the last dot of the whole path would give
  // ".DIR/MAKEFILE".
  QTest::newRow("dot in a folder only") << QStringLiteral("/home/my.dir/Makefile") << QString();
  QTest::newRow("hidden file in a path") << QStringLiteral("/home/u/.profile") << QString();
}

void TestFileTypes::extensionOf() {
  QFETCH(QString, name);
  QFETCH(QString, extension);
  QCOMPARE(QString::fromStdString(ExtensionOf(name.toStdString())), extension);
}

void TestFileTypes::groups_data() {
  QTest::addColumn<QString>("extension");
  QTest::addColumn<QString>("group");
  QTest::addColumn<bool>("member");
  QTest::newRow("mp4 is video") << QStringLiteral(".MP4") << QStringLiteral("video") << true;
  QTest::newRow("lower case is upper-cased") << QStringLiteral(".flac") << QStringLiteral("audio") << true;
  // "JPEG" is listed without a dot and still takes the extension with it.
  QTest::newRow("jpeg is image") << QStringLiteral(".JPEG") << QStringLiteral("image") << true;
  QTest::newRow("tiff is image") << QStringLiteral(".TIFF") << QStringLiteral("image") << true;
  QTest::newRow("webp is image") << QStringLiteral(".WebP") << QStringLiteral("image") << true;
  // Shares ".WEB" with ".WEBP", which is an image, so agreeing in the first letters must not be
  // enough.
  QTest::newRow("webm is no image") << QStringLiteral(".WEBM") << QStringLiteral("image") << false;
  QTest::newRow("json is text") << QStringLiteral(".JSON") << QStringLiteral("text") << true;
  QTest::newRow("css is text") << QStringLiteral(".CSS") << QStringLiteral("text") << true;
  QTest::newRow("debug is package") << QStringLiteral(".DEBUG") << QStringLiteral("package") << true;
  QTest::newRow("mp4 is no audio") << QStringLiteral(".MP4") << QStringLiteral("audio") << false;
  // An empty text is contained in any string, so a plain search for it would put files without an
  // extension into this group. The bare dot in the next row is a similar case for entries written
  // with a dot.
  QTest::newRow("empty is nothing") << QString() << QStringLiteral("document") << false;
  QTest::newRow("bare dot is nothing") << QStringLiteral(".") << QStringLiteral("archive") << false;
}

void TestFileTypes::groups() {
  QFETCH(QString, extension);
  QFETCH(QString, group);
  QFETCH(bool, member);
  // The table names the group by a word, and this chain turns it into the list. A misspelt word
  // leaves the pointer null, and the check below ends the test before it is used.
  const ExtList* list = nullptr;
  if (group == QStringLiteral("audio")) list = &AudioExts;
  if (group == QStringLiteral("image")) list = &ImageExts;
  if (group == QStringLiteral("video")) list = &VideoExts;
  if (group == QStringLiteral("document")) list = &DocumentExts;
  if (group == QStringLiteral("archive")) list = &ArchiveExts;
  if (group == QStringLiteral("package")) list = &PackageExts;
  if (group == QStringLiteral("text")) list = &TextExts;
  QVERIFY(list != nullptr);
  QCOMPARE(IsOneOf(extension.toStdString(), *list), member);
}

// A file's kind from its name, as the file list colours it (first group wins)
// and as the viewers pick it up.
void TestFileTypes::fileNames_data() {
  QTest::addColumn<QString>("name");
  // The kind goes into the table as an int, so the column needs no metatype for the enum.
  QTest::addColumn<int>("kind");
  QTest::addColumn<bool>("image");
  QTest::addColumn<bool>("text");
  QTest::newRow("photo.JPEG") << QStringLiteral("photo.JPEG") << int(FileKind::Image) << true << false;
  QTest::newRow("scan.TIFF") << QStringLiteral("scan.TIFF") << int(FileKind::Image) << true << false;
  // Text is not what decides the kind here: the extension is in TextExts and the kind is still
  // Other.
  QTest::newRow("data.json") << QStringLiteral("data.json") << int(FileKind::Other) << false << true;
  QTest::newRow("style.css") << QStringLiteral("style.css") << int(FileKind::Other) << false << true;
  QTest::newRow("notes.debug") << QStringLiteral("notes.debug") << int(FileKind::Package) << false << false;
  QTest::newRow(".profile") << QStringLiteral(".profile") << int(FileKind::Other) << false << false;
  QTest::newRow("notes.txt is a document and text")
      << QStringLiteral("notes.txt") << int(FileKind::Document) << false << true;
  QTest::newRow("song.m4a") << QStringLiteral("/music/song.m4a") << int(FileKind::Audio) << false << false;
  QTest::newRow("film.webm") << QStringLiteral("film.webm") << int(FileKind::Video) << false << false;
  // The ".GZ" after the last dot decides; ".tar" is not part of the extension.
  QTest::newRow("a.tar.gz") << QStringLiteral("a.tar.gz") << int(FileKind::Archive) << false << false;
}

void TestFileTypes::fileNames() {
  QFETCH(QString, name);
  QFETCH(int, kind);
  QFETCH(bool, image);
  QFETCH(bool, text);
  // The list checks use this extension, while FileKindOf gets the whole name, so both ways of
  // classing a file are tried on the same input.
  const std::string ext = ExtensionOf(name.toStdString());
  QCOMPARE(int(FileKindOf(name.toStdString())), kind);
  QCOMPARE(IsOneOf(ext, ImageExts), image);
  QCOMPARE(IsOneOf(ext, TextExts), text);
}

QTEST_APPLESS_MAIN(TestFileTypes)
#include "tst_filetypes.moc"
