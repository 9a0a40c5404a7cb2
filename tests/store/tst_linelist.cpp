// The version of a line list, which lets a caller skip a scan of a million
// lines when nothing changed: every kind of change must move it.

#include <QtTest>
#include <functional>

#include "store/LineList.h"

using Change = std::function<void(LineList&)>;
Q_DECLARE_METATYPE(Change)

class TestLineList : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void everyChangeMovesTheVersion_data();
  void everyChangeMovesTheVersion();
  void readingKeepsTheVersion();
};

void TestLineList::everyChangeMovesTheVersion_data() {
  QTest::addColumn<Change>("change");
  QTest::newRow("append text") << Change([](LineList& l) { l.append(std::string("c^t")); });
  QTest::newRow("append line of another list") << Change([](LineList& l) {
    LineList other;
    other.append("c^t");
    l.appendLineOf(other, 0);
  });
  QTest::newRow("append own line") << Change([](LineList& l) { l.appendLineOf(l, 0); });
  QTest::newRow("replace") << Change([](LineList& l) { l.replace(0, "a^u"); });
  QTest::newRow("remove") << Change([](LineList& l) { l.remove(1); });
  QTest::newRow("clear") << Change([](LineList& l) { l.clear(); });
  QTest::newRow("assign texts") << Change([](LineList& l) { l.assign({"a^t", "b^t"}); });
  QTest::newRow("reorder") << Change([](LineList& l) {
    LineIds& ids = l.idsForChange();
    std::swap(ids[0], ids[1]);
  });
  QTest::newRow("remove some") << Change([](LineList& l) { l.removeIf([](std::string_view t) { return t == "a^t"; }); });
  // A list read afresh may have been built with as many changes as this
  // one has seen: its version must still differ.
  QTest::newRow("assign a fresh list") << Change([](LineList& l) {
    LineList fresh;
    fresh.append(std::string("x^t"));
    fresh.append(std::string("y^t"));
    l = std::move(fresh);
  });
  QTest::newRow("copy a list") << Change([](LineList& l) {
    LineList other;
    other.append(std::string("x^t"));
    other.append(std::string("y^t"));
    l = other;
  });
}

void TestLineList::everyChangeMovesTheVersion() {
  QFETCH(Change, change);
  LineList list;
  list.append(std::string("a^t"));
  list.append(std::string("b^t"));
  const std::uint64_t before = list.version();
  change(list);
  QVERIFY(list.version() != before);
}

void TestLineList::readingKeepsTheVersion() {
  LineList list;
  list.append(std::string("a^t"));
  const std::uint64_t before = list.version();
  const LineList& view = list;
  QCOMPARE(std::string(view[0]), std::string("a^t"));
  QCOMPARE(view.lastIndexOf("a^t"), 0);
  QCOMPARE(view.lastIndexOfField(0, "A"), 0);
  QCOMPARE(view.ids().size(), size_t(1));
  const LineList copy = list;
  QCOMPARE(list.version(), before);
  QCOMPARE(copy.count(), 1);
}

QTEST_APPLESS_MAIN(TestLineList)
#include "tst_linelist.moc"
