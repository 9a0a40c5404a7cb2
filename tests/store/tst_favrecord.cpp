/*
 * Pins down the line format: five fields parted by carets, how a line is split, joined, searched
 * by path or tag, and which texts may go into a field. It also covers upper-casing and the
 * current-time text. Test rows hold QByteArray rather than QString, so that invalid UTF-8 reaches
 * the code unchanged, and the two Bytes overloads carry it to std::string and back. The search and
 * upper-case rows belong together: texts match when their upper-case forms are equal.
 */
#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

#include "store/FavRecord.h"
#include "store/TextCase.h"

namespace {
// Passing the size keeps zero bytes inside the text. A detour through QString would replace
// invalid UTF-8 and defeat the rows that test it.
std::string Bytes(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
QByteArray Bytes(std::string_view text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

LineList MakeList(const QList<QByteArray>& lines) {
  LineList list;
  for (const QByteArray& line : lines) list.append(Bytes(line));
  return list;
}
}  // namespace

class TestFavRecord : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void splitFields_data();
  void splitFields();
  void getFavOutsideList();
  void joinDropsExtraFields();
  void findFav_data();
  void findFav();
  void upperCase_data();
  void upperCase();
  void isStorableField_data();
  void isStorableField();
  void nowText();
};

void TestFavRecord::splitFields_data() {
  QTest::addColumn<QByteArray>("line");
  QTest::addColumn<QList<QByteArray>>("fields");

  QTest::newRow("path and tag") << QByteArray("a^b") << QList<QByteArray>{"a", "b", "", "", ""};
  QTest::newRow("four carets") << QByteArray("^^^^") << QList<QByteArray>{"", "", "", "", ""};
  QTest::newRow("empty line") << QByteArray("") << QList<QByteArray>{"", "", "", "", ""};
  QTest::newRow("path only") << QByteArray("http://x") << QList<QByteArray>{"http://x", "", "", "", ""};
  // The fifth field ends at the next caret, so it is "dm" and not "dm^six^seven".
  QTest::newRow("seven fields") << QByteArray("p^t^3^da^dm^six^seven")
                                << QList<QByteArray>{"p", "t", "3", "da", "dm"};
  // Quotes do not shield a caret: the one between a and b still splits, and spaces stay with their
  // fields.
  QTest::newRow("no trimming, no quotes")
      << QByteArray(" \"a^b\" ^ t ") << QList<QByteArray>{" \"a", "b\" ", " t ", "", ""};
  QTest::newRow("utf-8") << QByteArray("/home/ü/straße^Ärger^12^23.04.01 09:05:07^23.04.02 10:00:00")
                         << QList<QByteArray>{"/home/ü/straße", "Ärger", "12", "23.04.01 09:05:07",
                                              "23.04.02 10:00:00"};
  QTest::newRow("invalid utf-8 kept")
      << QByteArray("\xff\xfe^\xc3") << QList<QByteArray>{"\xff\xfe", "\xc3", "", "", ""};
  // Lines are searched for carets eight bytes at a time.
  QTest::newRow("six carets in the first eight bytes")
      << QByteArray("a^b^c^^^^longer text") << QList<QByteArray>{"a", "b", "c", "", ""};
  // The carets are at offsets 7 and 8, 16 and 17, and 25, so one is the last byte of a block of
  // eight and others are the first of the next. Two neighbours must give an empty field between
  // them.
  QTest::newRow("carets on both sides of each eight")
      << QByteArray("1234567^^abcdefg^^2345678^x")
      << QList<QByteArray>{"1234567", "", "abcdefg", "", "2345678"};
  // A caret is 0x5E. 0x5D and 0x5F are one below and one above it, and 0x1E and 0xDE differ from
  // it in a single bit. A search that compares several bytes at once must not take them for
  // carets.
  QTest::newRow("bytes next to a caret's value")
      << QByteArray("\x5d\x5f]_~^\x1e\xde^") << QList<QByteArray>{"\x5d\x5f]_~", "\x1e\xde", "", "", ""};
  // The line has 47 bytes. Five blocks of eight cover the first 40, and the last caret, at offset
  // 45, is among the seven left over.
  QTest::newRow("the last caret in the tail")
      << QByteArray("https://example.org/a^tag^1^23.04.01 09:05:07^d")
      << QList<QByteArray>{"https://example.org/a", "tag", "1", "23.04.01 09:05:07", "d"};
}

void TestFavRecord::splitFields() {
  QFETCH(QByteArray, line);
  QFETCH(QList<QByteArray>, fields);
  const std::string text = Bytes(line);

  const auto views = SplitFavFields(text);
  for (int k = 0; k < 5; ++k) QCOMPARE(Bytes(views[static_cast<size_t>(k)]), fields[k]);

  LineList list;
  // A line in front makes sure that GetFav goes by the index and does not just read the first
  // line.
  list.append("other^line");
  list.append(text);
  const FavRecord record = GetFav(list, 1);
  QCOMPARE(Bytes(record.Path), fields[0]);
  QCOMPARE(Bytes(record.Tag), fields[1]);
  QCOMPARE(Bytes(record.Count), fields[2]);
  QCOMPARE(Bytes(record.DateA), fields[3]);
  QCOMPARE(Bytes(record.DateM), fields[4]);
}

void TestFavRecord::getFavOutsideList() {
  const LineList list = MakeList({"a^b^1^x^y", "c^d^2^x^y"});
  // Just before the list, just past its two lines, and far beyond. Each gives a record with empty
  // fields instead of an error, so callers can't tell a bad index from an empty line by the record
  // alone.
  for (int i : {-1, 2, 1000}) {
    const FavRecord record = GetViewFav(list, i);
    QVERIFY(record.Path.empty() && record.Tag.empty() && record.Count.empty() && record.DateA.empty() &&
            record.DateM.empty());
  }
  QVERIFY(GetFav(LineList{}, 0).Path.empty());
  QCOMPARE(GetFav(list, 1).Tag, std::string("d"));
}

void TestFavRecord::joinDropsExtraFields() {
  QCOMPARE(JoinFavLine(SplitFavLine("p^t^3^da^dm^six^seven")), std::string("p^t^3^da^dm"));
  // Splitting and joining does not always give the same bytes back: short lines are filled up to
  // four carets and long ones are cut.
  QCOMPARE(JoinFavLine(SplitFavLine("a^b")), std::string("a^b^^^"));
  QCOMPARE(JoinFavLine(FavRecord{}), std::string("^^^^"));
}

void TestFavRecord::findFav_data() {
  QTest::addColumn<QList<QByteArray>>("lines");
  QTest::addColumn<int>("field");  // 0 Path, 1 Tag
  QTest::addColumn<QByteArray>("wanted");
  QTest::addColumn<int>("index");

  const QList<QByteArray> variants{"http://Example.org/A^news", "http://other^News", "HTTP://example.ORG/a^x",
                                   "http://third^NEWS", "http://last^y"};
  QTest::newRow("path: later case variant wins") << variants << 0 << QByteArray("http://example.org/a") << 2;
  QTest::newRow("tag: later case variant wins") << variants << 1 << QByteArray("news") << 3;
  // The whole field has to match; here the wanted text is only the beginning of two paths.
  QTest::newRow("path: no match") << variants << 0 << QByteArray("http://example.org") << -1;
  QTest::newRow("tag is not path") << variants << 1 << QByteArray("http://last") << -1;
  QTest::newRow("empty list") << QList<QByteArray>{} << 0 << QByteArray("a") << -1;
  // An empty text can match an empty field, but with no lines there is nothing to match and the
  // result is still -1.
  QTest::newRow("empty list, empty text") << QList<QByteArray>{} << 1 << QByteArray("") << -1;
  QTest::newRow("sharp s equals SS") << QList<QByteArray>{"/straße^t", "/other^t"} << 0
                                     << QByteArray("/STRASSE") << 0;
  QTest::newRow("SS equals sharp s") << QList<QByteArray>{"x^STRASSE", "y^z"} << 1 << QByteArray("straße")
                                     << 0;
  QTest::newRow("accented letters") << QList<QByteArray>{"x^Élan", "y^éLAN"} << 1 << QByteArray("ÉLAN") << 1;
  // A line without a caret has an empty tag, so a search for the empty tag finds it.
  QTest::newRow("empty tag of a path-only line")
      << QList<QByteArray>{"a^b", "just a path", "c^d"} << 1 << QByteArray("") << 1;
  QTest::newRow("empty line has empty fields")
      << QList<QByteArray>{"a^b", "", "c^d"} << 0 << QByteArray("") << 1;
  // The line begins with "a^b", but that spans two fields, and a single field cannot contain a
  // caret.
  QTest::newRow("text with a caret never matches")
      << QList<QByteArray>{"a^b^1^2^3"} << 0 << QByteArray("a^b") << -1;
  QTest::newRow("invalid bytes compare as bytes")
      << QList<QByteArray>{"\xff" "a^t", "\xfe" "a^t"} << 0 << QByteArray("\xff" "A") << 0;
}

void TestFavRecord::findFav() {
  QFETCH(QList<QByteArray>, lines);
  QFETCH(int, field);
  QFETCH(QByteArray, wanted);
  QFETCH(int, index);

  const LineList list = MakeList(lines);
  const std::string text = Bytes(wanted);
  QCOMPARE(field == 0 ? FindFavByPath(list, text) : FindFavByTag(list, text), index);
}

void TestFavRecord::upperCase_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QByteArray>("upper");

  // The caret is unchanged, so the upper-case line splits into the same fields as the original.
  QTest::newRow("ascii") << QByteArray("abc^Xyz 1") << QByteArray("ABC^XYZ 1");
  // One letter can become two, and the byte length can change: the fi ligature takes three bytes
  // and FI two. Offsets into the upper-case text therefore do not hold for the original.
  QTest::newRow("full mapping") << QByteArray("straße ﬁx") << QByteArray("STRASSE FIX");
  QTest::newRow("stray byte kept") << QByteArray(
                                          "a\xff"
                                          "b")
                                   << QByteArray(
                                          "A\xff"
                                          "B");
  // 0xC3 starts a two-byte sequence that never ends. It stays as it is and the letter before it is
  // still converted.
  QTest::newRow("cut sequence kept") << QByteArray("é\xc3") << QByteArray("É\xc3");
  // These two bytes are an overlong form of "/", which is not valid UTF-8 and must not turn into a
  // real slash.
  QTest::newRow("overlong form kept") << QByteArray(
                                             "\xc0\xaf"
                                             "é")
                                      << QByteArray(
                                             "\xc0\xaf"
                                             "É");
  // ED A0 80 would decode to U+D800, a surrogate, which valid UTF-8 cannot contain.
  QTest::newRow("surrogate kept") << QByteArray(
                                         "\xed\xa0\x80"
                                         "a")
                                  << QByteArray(
                                         "\xed\xa0\x80"
                                         "A");
  // Many decoders drop U+FEFF at the start of a text as a byte-order mark; here its three bytes
  // must come through.
  QTest::newRow("leading U+FEFF kept") << QByteArray(
                                              "\xef\xbb\xbf"
                                              "é")
                                       << QByteArray(
                                              "\xef\xbb\xbf"
                                              "É");
  // A converter that starts afresh after a bad byte would see the mark at the start of its next
  // piece and could drop it there.
  QTest::newRow("U+FEFF after a bad byte kept") << QByteArray(
                                                       "\xff\xef\xbb\xbf"
                                                       "ä")
                                                << QByteArray(
                                                       "\xff\xef\xbb\xbf"
                                                       "Ä");
}

void TestFavRecord::upperCase() {
  QFETCH(QByteArray, text);
  QFETCH(QByteArray, upper);
  QCOMPARE(Bytes(ToUpperUtf8(Bytes(text))), upper);

  LineList list;
  list.append(Bytes(text));
  // The list's own upper-case form must agree with ToUpperUtf8, and asking for it must leave the
  // stored line alone.
  QCOMPARE(Bytes(list.upper(0)), upper);
  QCOMPARE(Bytes(list[0]), text);
}

void TestFavRecord::isStorableField_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<bool>("storable");

  QTest::newRow("plain") << QByteArray("https://example.org/?q=1&r=2") << true;
  QTest::newRow("empty") << QByteArray("") << true;
  QTest::newRow("utf-8 and tab") << QByteArray("Ärger\tstraße") << true;
  // A caret would start a new field, and CR or LF would end the line, so these three are refused.
  // A tab divides nothing and is allowed.
  QTest::newRow("caret") << QByteArray("a^b") << false;
  QTest::newRow("carriage return") << QByteArray("a\rb") << false;
  QTest::newRow("line feed") << QByteArray("note\n") << false;
}

void TestFavRecord::isStorableField() {
  QFETCH(QByteArray, text);
  QFETCH(bool, storable);
  QCOMPARE(IsStorableField(Bytes(text)), storable);
}

void TestFavRecord::nowText() {
  const QString format = QStringLiteral("yy.MM.dd hh:mm:ss");
  // The system's coarse seconds clock may lag the fine one by a tick, so
  // the text may name the second before the one read just before it.
  const QString before = QDateTime::currentDateTime().addSecs(-1).toString(format);
  const QString now = QString::fromStdString(NowText());
  // Read after NowText, so the three texts should be in order even if the second changes during
  // the test.
  const QString after = QDateTime::currentDateTime().toString(format);

  // Fixed width with leading zeros is what lets the comparison below treat text order as time
  // order, so the shape is checked first.
  static const QRegularExpression shape(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
  QVERIFY2(shape.match(now).hasMatch(), qPrintable(now));
  // Within a century the text orders like the time it names.
  QVERIFY2(before <= now && now <= after, qPrintable(now + QStringLiteral(" vs ") + before));
}

QTEST_APPLESS_MAIN(TestFavRecord)
#include "tst_favrecord.moc"
