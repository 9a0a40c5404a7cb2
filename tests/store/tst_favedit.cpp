// How the bookmark changes rewrite lines: new lines, one field replaced, a
// visit counted, protected tags and the folder paths added.

#include <QTest>

#include "store/FavEdit.h"

namespace {
// The functions under test take the current time as an argument, so a fixed one lets the expected
// lines be written out in full.
const char kNow[] = "23.04.09 12:00:00";

LineList MakeList(const QStringList& lines) {
  LineList list;
  for (const QString& line : lines) list.append(line.toStdString());
  return list;
}
}  // namespace

class TestFavEdit : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void newLine();
  void withField_data();
  void withField();
  void visitCounted_data();
  void visitCounted();
  void protectedTag();
  void pathToAdd_data();
  void pathToAdd();
};

void TestFavEdit::newLine() {
  QCOMPARE(NewFavLine("https://a.example/", "tag1", kNow),
           std::string("https://a.example/^tag1^0^23.04.09 12:00:00^23.04.09 12:00:00"));
  // Empty fields keep their carets, so the count is still the third field.
  QCOMPARE(NewFavLine("", "", kNow), std::string("^^0^23.04.09 12:00:00^23.04.09 12:00:00"));
}

void TestFavEdit::withField_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<int>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("expected");

  const QString line = QStringLiteral("p^t^3^23.01.01 10:00:00^23.01.02 10:00:00");
  // Besides the chosen field, the fifth one changes in each row: it becomes kNow, while the fourth
  // keeps the date it had.
  QTest::newRow("tag keeps path, count and DateA") << line << int(FavField::Tag) << "news"
                                                   << "p^news^3^23.01.01 10:00:00^23.04.09 12:00:00";
  QTest::newRow("path") << line << int(FavField::Path) << "/home/a b"
                        << "/home/a b^t^3^23.01.01 10:00:00^23.04.09 12:00:00";
  QTest::newRow("count") << line << int(FavField::Count) << "0"
                         << "p^t^0^23.01.01 10:00:00^23.04.09 12:00:00";
  QTest::newRow("empty tag") << line << int(FavField::Tag) << ""
                             << "p^^3^23.01.01 10:00:00^23.04.09 12:00:00";
  // The result has exactly five fields. "six" and "seven" go, and "dm" gives way to the new date.
  QTest::newRow("extra fields dropped") << "p^t^3^da^dm^six^seven" << int(FavField::Tag) << "x"
                                        << "p^x^3^da^23.04.09 12:00:00";
  // Count and DateA are absent from "p^t" and come out empty, which leaves three carets in a row
  // before the date.
  QTest::newRow("missing fields filled") << "p^t" << int(FavField::Tag) << "x"
                                         << "p^x^^^23.04.09 12:00:00";
}

void TestFavEdit::withField() {
  QFETCH(QString, line);
  QFETCH(int, field);
  QFETCH(QString, text);
  QFETCH(QString, expected);
  // The field travels through the table as an int, which QtTest can store without the enum being
  // registered as a metatype, and is cast back here.
  QCOMPARE(QString::fromStdString(
               WithFavField(line.toStdString(), static_cast<FavField>(field), text.toStdString(), kNow)),
           expected);
}

// Text that is not a whole number within 32 bits counts as zero, so the visit makes it 1.
void TestFavEdit::visitCounted_data() {
  QTest::addColumn<QString>("count");
  QTest::addColumn<QString>("counted");

  QTest::newRow("zero") << "0"
                        << "1";
  QTest::newRow("nine") << "9"
                        << "10";
  QTest::newRow("empty") << ""
                         << "1";
  QTest::newRow("not a number") << "x"
                                << "1";
  // Leading space is not skipped as strtol would do; otherwise this would give 6.
  QTest::newRow("space before") << " 5"
                                << "1";
  // A plus sign is accepted, which std::from_chars alone would refuse.
  QTest::newRow("plus sign") << "+4"
                             << "5";
  QTest::newRow("negative") << "-3"
                            << "-2";
  // One above the highest signed 32-bit value, so it is treated like text that is no number and
  // the count starts over at 1.
  QTest::newRow("beyond 32 bits") << "2147483648"
                                  << "1";
  // Adding one here would overflow a signed 32-bit integer, so the count stays at its limit.
  QTest::newRow("highest stays") << "2147483647"
                                 << "2147483647";
}

void TestFavEdit::visitCounted() {
  QFETCH(QString, count);
  QFETCH(QString, counted);
  // "old" and "extra" show that counting a visit also sets the fifth field to the new time and
  // drops whatever follows it, while path, tag and DateA stay.
  const std::string line = "https://a.example/^news^" + count.toStdString() + "^23.01.01 10:00:00^old^extra";
  QCOMPARE(QString::fromStdString(WithVisitCounted(line, kNow)),
           QStringLiteral("https://a.example/^news^") + counted +
               QStringLiteral("^23.01.01 10:00:00^23.04.09 12:00:00"));
}

void TestFavEdit::protectedTag() {
  QVERIFY(IsProtectedTag("-settings-Font-Size"));
  QVERIFY(IsProtectedTag("-my-translation-"));
  QVERIFY(IsProtectedTag("-"));
  QVERIFY(!IsProtectedTag("tag1"));
  QVERIFY(!IsProtectedTag(""));
  // Only the very first byte decides and nothing is trimmed, so a space before the dash leaves the
  // tag unprotected.
  QVERIFY(!IsProtectedTag(" -settings-"));
}

void TestFavEdit::pathToAdd_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("added");  // empty: nothing added

  QTest::newRow("folder") << "/home/user/Videos"
                          << "/home/user/Videos";
  QTest::newRow("one trailing slash removed") << "/home/user/Videos/"
                                              << "/home/user/Videos";
  // Exactly one slash is taken off, so a path ending in two keeps one.
  QTest::newRow("only one slash removed") << "/home/user/Videos//"
                                          << "/home/user/Videos/";
  QTest::newRow("file") << "/home/user/a.pdf"
                        << "/home/user/a.pdf";
  QTest::newRow("root") << "/"
                        << "";
  // Taking off one slash leaves "/", a single byte, which is refused just like "/" and "a" given
  // directly.
  QTest::newRow("double root") << "//"
                               << "";
  QTest::newRow("one byte") << "a"
                            << "";
  QTest::newRow("empty") << ""
                         << "";
  QTest::newRow("present in other case") << "/HOME/USER/music"
                                         << "";
  // The slash comes off before the list is searched; otherwise "/home/user/Music/" would not match
  // the stored path and would be added a second time.
  QTest::newRow("present with slash") << "/home/user/Music/"
                                      << "";
  // "/srv" stands in the list only as the tag of the second line, and only paths count as present.
  QTest::newRow("present as a tag only") << "/srv"
                                         << "/srv";
}

void TestFavEdit::pathToAdd() {
  QFETCH(QString, path);
  QFETCH(QString, added);
  const LineList FavList = MakeList(
      {QStringLiteral("/home/user/Music^.dir^0^d^d"), QStringLiteral("https://a.example/^/srv^0^d^d")});
  const std::optional<std::string> result = PathToAdd(FavList, path.toStdString());
  QCOMPARE(QString::fromStdString(result.value_or(std::string())), added);
}

QTEST_APPLESS_MAIN(TestFavEdit)
#include "tst_favedit.moc"
