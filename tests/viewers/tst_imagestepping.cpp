/*
 * Tests how the image viewer moves from one row of a listing to the next picture: forward,
 * backward and at random. The stepping functions get a row count and a predicate that tells
 * whether a row is an image, so a list of names stands in for a real folder. They return the rows
 * they visited, in order, and whether the last of these is an image. The tests compare that whole
 * path, which also shows where a search wraps round and when it gives up.
 */
#include <QtTest>

#include "viewers/ImageStepping.h"
#include "viewers/ImageViewer.h"

namespace {
// A folder listing as names; a trailing "/" marks a folder.
RowIsImage ImagesIn(const QStringList& names) {
  // The list is captured by value, so the predicate stays valid after the argument is gone.
  return [names](int row) {
    const QString& name = names.at(row);
    // The name is passed with its slash, and the flag tells that it is a folder; "holiday.jpg/"
    // must not count as a picture.
    return IsImagePath(name.toStdString(), name.endsWith(QLatin1Char('/')));
  };
}

QList<int> Rows(const ImageSteps& steps) { return QList<int>(steps.rows.begin(), steps.rows.end()); }

// Rows 0 to 4 are a folder, a text, an image, a text and an image, so the only places to stop are
// 2 and 4.
const QStringList kFolder = {QStringLiteral("holiday.jpg/"), QStringLiteral("a.txt"), QStringLiteral("b.jpg"),
                             QStringLiteral("c.txt"), QStringLiteral("d.png")};
}  // namespace

class TestImageStepping : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void step_data();
  void step();
  void randomStopsAtAnImage();
  void randomGivesUpAfterCountDraws();
  void randomNeedsMoreThanTwoRows();
};

void TestImageStepping::step_data() {
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<int>("current");
  QTest::addColumn<bool>("forward");
  QTest::addColumn<QList<int>>("rows");
  QTest::addColumn<bool>("found");

  // The rows column lists every row tried, with the stop at the end: from 2 the search tries the
  // text at 3 and stops at 4.
  QTest::newRow("next skips a text file") << kFolder << 2 << true << QList<int>{3, 4} << true;
  QTest::newRow("next wraps past folders and text") << kFolder << 4 << true << QList<int>{0, 1, 2} << true;
  QTest::newRow("previous wraps to the last row") << kFolder << 2 << false << QList<int>{1, 0, 4} << true;
  // With -1 nothing is selected, and the first row tried is 0.
  QTest::newRow("selection outside the list starts at the top")
      << kFolder << -1 << true << QList<int>{0, 1, 2} << true;
  // Going back from -1 must start at the last row, 4, and not count on downwards from -1.
  QTest::newRow("previous from outside starts at the bottom")
      << kFolder << -1 << false << QList<int>{4} << true;
  const QStringList oneImage = {QStringLiteral("a.txt"), QStringLiteral("b.jpg"), QStringLiteral("c.txt")};
  // The start row is tried last, after 2 and 0, and counts as found because it is an image itself.
  QTest::newRow("the only image comes round to itself")
      << oneImage << 1 << true << QList<int>{2, 0, 1} << true;
  const QStringList noImage = {QStringLiteral("a.txt"), QStringLiteral("b/"), QStringLiteral("c.mp3"),
                               QStringLiteral("d.pdf")};
  // Each of the four rows is tried once, the start row last, and then the search ends. Without
  // that limit it would circle for ever.
  QTest::newRow("no image: once round, back where it began")
      << noImage << 1 << true << QList<int>{2, 3, 0, 1} << false;
  const QStringList two = {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")};
  // Both rows are images, so the empty result comes from the row count alone: stepping needs more
  // than two rows.
  QTest::newRow("two rows are not stepped") << two << 0 << true << QList<int>{} << false;
  QTest::newRow("nor backwards") << two << 1 << false << QList<int>{} << false;
}

void TestImageStepping::step() {
  QFETCH(QStringList, names);
  QFETCH(int, current);
  QFETCH(bool, forward);
  QFETCH(QList<int>, rows);
  QFETCH(bool, found);
  const int count = static_cast<int>(names.size());
  const ImageSteps steps = forward ? NextImageRows(current, count, ImagesIn(names))
                                   : PrevImageRows(current, count, ImagesIn(names));
  QCOMPARE(Rows(steps), rows);
  QCOMPARE(steps.found, found);
}

void TestImageStepping::randomStopsAtAnImage() {
  const RowIsImage isImage = ImagesIn(kFolder);
  // An image is not demanded for every seed. Two of the five rows are images, so five even draws
  // all miss with a chance of (3/5)^5, about 8 percent.
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    const ImageSteps steps = RandomImageRows(static_cast<int>(kFolder.size()), isImage, random);
    QVERIFY(!steps.rows.empty());
    QVERIFY(steps.rows.size() <= static_cast<size_t>(kFolder.size()));
    for (size_t i = 0; i < steps.rows.size(); ++i) {
      QVERIFY(steps.rows[i] >= 0 && steps.rows[i] < kFolder.size());
      // Every draw before the last missed; the last is the image when one was found.
      QCOMPARE(isImage(steps.rows[i]), steps.found && i + 1 == steps.rows.size());
    }
  }
}

void TestImageStepping::randomGivesUpAfterCountDraws() {
  std::mt19937 random(7);
  int asked = 0;
  // The predicate refuses every row and counts the questions, so the search can end only through
  // its own limit.
  const ImageSteps steps = RandomImageRows(
      1000,
      [&](int) {
        ++asked;
        return false;
      },
      random);
  // One question for each draw, and as many draws as there are rows. Draws may repeat a row, so
  // 1000 of them do not mean that every row was tried.
  QCOMPARE(asked, 1000);
  QCOMPARE(steps.rows.size(), size_t{1000});
  QVERIFY(!steps.found);
  // Uniform draws: about a third land in each third of the rows.
  const auto low = std::count_if(steps.rows.begin(), steps.rows.end(), [](int row) { return row < 333; });
  // About 333 of 1000 draws are expected below row 333, with a standard deviation near 15, so the
  // limits lie more than five deviations away on either side.
  QVERIFY2(low > 250 && low < 420, qPrintable(QString::number(low)));
}

void TestImageStepping::randomNeedsMoreThanTwoRows() {
  std::mt19937 random(1);
  // Every row passes as an image, so only the count of two can explain the empty result.
  const ImageSteps steps = RandomImageRows(
      2, [](int) { return true; }, random);
  QVERIFY(steps.rows.empty());
  QVERIFY(!steps.found);
}

QTEST_APPLESS_MAIN(TestImageStepping)
#include "tst_imagestepping.moc"
