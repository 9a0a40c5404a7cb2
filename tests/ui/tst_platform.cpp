// The desktop seams: the Qt side against the offscreen platform, and the
// scripted prompts the window tests rely on.

#include <QtTest>
#include <algorithm>

#include "platform/fake/FakePrompts.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtScreen.h"

// Checks the Qt-backed screen and clipboard through real calls, then the scripted prompts in plain
// memory. Each slot builds its own object, so the slots share no state and may run in any order.
// The prompts slot first uses up its queued answers, then reads back the calls recorded along the
// way.
class TestPlatform : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void screenReportsWorkAreaAndFonts();
  void clipboardKeepsUtf8Text();
  void fakePromptsAnswerInOrderThenCancel();
};

void TestPlatform::screenReportsWorkAreaAndFonts() {
  QtScreen screen;
  const ScreenRect work = screen.workArea();
  QVERIFY(work.width > 0);
  QVERIFY(work.height > 0);
  const ScreenRect bounds = screen.monitorBounds();
  // Equality is allowed because a screen without reserved panels has a work area as large as the
  // monitor.
  QVERIFY(bounds.width >= work.width);
  QVERIFY(bounds.height >= work.height);

  const std::vector<std::string> families = screen.fontFamilies();
  QVERIFY(std::find(families.begin(), families.end(), "DejaVu Sans") != families.end());
}

void TestPlatform::clipboardKeepsUtf8Text() {
  QtClipboard clipboard;
  // Each \xC3\xA9 pair is one two-byte é. A hex escape runs on while hex digits follow, so the
  // next character must not be one; here ? and t end it.
  const std::string text = "https://example.org/caf\xC3\xA9?q=\xC3\xA9t\xC3\xA9";
  clipboard.setText(text);
  QCOMPARE(clipboard.text(), text);
  const std::vector<std::string> types = clipboard.mimeTypes();
  QVERIFY(std::find(types.begin(), types.end(), "text/plain") != types.end());
}

void TestPlatform::fakePromptsAnswerInOrderThenCancel() {
  FakePrompts prompts;
  // The nullopt in the middle is a scripted cancel, showing that a cancel uses up one answer and
  // 42 still follows.
  prompts.numberAnswers = {7, std::nullopt, 42};
  prompts.textAnswers = {std::string("first"), std::string("")};

  QCOMPARE(prompts.askNumber("", "", 0, 0, 9999), std::optional<int>(7));
  QCOMPARE(prompts.askNumber("", "", 0, 0, 9999), std::optional<int>());
  QCOMPARE(prompts.askNumber("t", "p", 80, 40, 90), std::optional<int>(42));
  // The three answers are spent, so this fourth call reads as a cancel.
  QCOMPARE(prompts.askNumber("", "", 0, 0, 9999), std::optional<int>());

  QCOMPARE(prompts.askText("name.txt", "", "/tmp/name.txt"), std::optional<std::string>("first"));
  // An empty answer is a confirmed empty text, not a cancel.
  QCOMPARE(prompts.askText("", "", ""), std::optional<std::string>(""));
  QCOMPARE(prompts.askText("", "", ""), std::optional<std::string>());

  // No colour or folder answers were queued, so the first request already cancels.
  QVERIFY(!prompts.chooseColor(0xFFFFFF).has_value());
  QVERIFY(!prompts.chooseFolder("/").has_value());

  // Cancelled calls are recorded too: 7, cancel, 42 and the exhausted one make four.
  QCOMPARE(prompts.numberCalls.size(), std::size_t{4});
  // The third call passed distinct arguments, so swapped fields would show.
  const FakePrompts::NumberCall& third = prompts.numberCalls[2];
  QCOMPARE(third.title, std::string("t"));
  QCOMPARE(third.prompt, std::string("p"));
  QCOMPARE(third.value, 80);
  QCOMPARE(third.min, 40);
  QCOMPARE(third.max, 90);
  QCOMPARE(prompts.textCalls.size(), std::size_t{3});
  QCOMPARE(prompts.textCalls[0].title, std::string("name.txt"));
  QCOMPARE(prompts.textCalls[0].value, std::string("/tmp/name.txt"));
  QCOMPARE(prompts.colorCalls, std::vector<std::uint32_t>{0xFFFFFF});
  QCOMPARE(prompts.folderCalls, std::vector<std::string>{"/"});
}

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
