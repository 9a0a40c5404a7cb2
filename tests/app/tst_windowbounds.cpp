// Window bounds for the configured size, including hand-edited sizes far
// outside the editor's bounds, and the Resize button's toggle between them.

#include <QtTest>

#include "app/HotCorner.h"

Q_DECLARE_METATYPE(ScreenRect)

namespace {

QRect Q(ScreenRect r) { return QRect(r.x, r.y, r.width, r.height); }

}  // namespace

class TestWindowBounds : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void bounds_data();
  void bounds();
  void resizeToggle_data();
  void resizeToggle();
};

void TestWindowBounds::bounds_data() {
  QTest::addColumn<ScreenRect>("area");
  QTest::addColumn<int>("percent");
  QTest::addColumn<QRect>("expected");
  const ScreenRect screen{0, 0, 1920, 1080};
  QTest::newRow("0: the minimum, centred") << screen << 0 << QRect(720, 360, 480, 360);
  QTest::newRow("40") << screen << 40 << QRect(576, 324, 768, 432);
  QTest::newRow("80") << screen << 80 << QRect(192, 108, 1536, 864);
  QTest::newRow("95") << screen << 95 << QRect(48, 27, 1824, 1026);
  QTest::newRow("100") << screen << 100 << QRect(0, 0, 1920, 1080);
  QTest::newRow("150: no larger than the work area") << screen << 150 << QRect(0, 0, 1920, 1080);
  QTest::newRow("99999") << screen << 99999 << QRect(0, 0, 1920, 1080);
  QTest::newRow("-5: the minimum") << screen << -5 << QRect(720, 360, 480, 360);
  QTest::newRow("largest whole number")
      << screen << std::numeric_limits<int>::max() << QRect(0, 0, 1920, 1080);

  // A panel across the top: centred as if the work area began at the top,
  // but never reaching above it.
  const ScreenRect belowPanel{0, 30, 1920, 1050};
  QTest::newRow("panel on top, 80") << belowPanel << 80 << QRect(192, 105, 1536, 840);
  QTest::newRow("panel on top, 100") << belowPanel << 100 << QRect(0, 30, 1920, 1050);
  QTest::newRow("panel on top, 150") << belowPanel << 150 << QRect(0, 30, 1920, 1050);
  const ScreenRect rightOfPanel{100, 0, 1820, 1080};
  QTest::newRow("panel on the left, 95") << rightOfPanel << 95 << QRect(100, 27, 1729, 1026);

  // A screen smaller than the minimum: the whole work area.
  const ScreenRect tiny{0, 0, 400, 300};
  QTest::newRow("tiny screen, 0") << tiny << 0 << QRect(0, 0, 400, 300);
  QTest::newRow("tiny screen, 80") << tiny << 80 << QRect(0, 0, 400, 300);
}

void TestWindowBounds::bounds() {
  QFETCH(ScreenRect, area);
  QFETCH(int, percent);
  QFETCH(QRect, expected);
  QCOMPARE(Q(WindowBoundsFor(area, static_cast<float>(percent) / 100.0f)), expected);
}

// The Resize button: from the configured size to the whole work area and
// back, or nothing to toggle when the configured size already fills it.
void TestWindowBounds::resizeToggle_data() {
  QTest::addColumn<int>("percent");
  QTest::addColumn<int>("afterOne");
  QTest::addColumn<int>("afterTwo");
  QTest::newRow("80") << 80 << 1080 << 864;
  QTest::newRow("0") << 0 << 1080 << 360;
  QTest::newRow("-5") << -5 << 1080 << 360;
  QTest::newRow("96 stays") << 96 << 1037 << 1037;
  QTest::newRow("150 stays whole") << 150 << 1080 << 1080;
  QTest::newRow("99999 stays whole") << 99999 << 1080 << 1080;
}

void TestWindowBounds::resizeToggle() {
  QFETCH(int, percent);
  QFETCH(int, afterOne);
  QFETCH(int, afterTwo);
  const ScreenRect screen{0, 0, 1920, 1080};
  const float configured = static_cast<float>(percent) / 100.0f;
  const auto press = [&](int height) {
    return WindowBoundsFor(screen, IsWindowFull(height, screen.height) ? configured : 1.0f).height;
  };
  const int start = WindowBoundsFor(screen, configured).height;
  QCOMPARE(press(start), afterOne);
  QCOMPARE(press(afterOne), afterTwo);
}

QTEST_APPLESS_MAIN(TestWindowBounds)
#include "tst_windowbounds.moc"
