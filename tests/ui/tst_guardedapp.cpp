// A failure that escapes a handler ends that handler, not the program: a
// repeating tick swallows it and ticks on, any other handler tells it.

#include <QTimer>
#include <QtTest>
#include <stdexcept>

#include "app/ui/GuardedApplication.h"
#include "support/TestWindow.h"

namespace {

// A clipboard that fails at every read, as one whose owner died mid-copy
// might.
class BrokenClipboard final : public ClipboardPort {
 public:
  // The count goes up before the throw, so a test can tell that ticks kept coming although no read
  // ever succeeded.
  std::string text() override {
    ++reads;
    throw std::runtime_error("the clipboard owner went away");
  }
  // Goes through text(), so a bounded read is counted and fails just like a full one; the pair in
  // the braces is never built.
  ClipboardText textUpTo(std::size_t) override { return {text(), 0}; }
  std::vector<std::string> mimeTypes() override { return {"text/plain"}; }
  std::string mimeData(const std::string&) override { return {}; }
  void setText(const std::string&) override {}
  std::uint64_t copies() override { return 0; }
  int reads = 0;
};

// The cast is unchecked. It holds because main() makes a GuardedApplication before any test runs.
GuardedApplication& App() { return *static_cast<GuardedApplication*>(QCoreApplication::instance()); }

}  // namespace

class TestGuardedApp : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Qt Test calls this before each test function, so failures told in one test don't count in the
  // next.
  void init() { told_.clear(); }
  void handlerFailureIsTold();
  void tickFailureIsSwallowed();
  void windowTicksOnAfterAFailure();

 private:
  std::vector<std::string> told_;
};

void TestGuardedApp::handlerFailureIsTold() {
  App().report = [this](const std::string& text) { told_.push_back(text); };
  bool later = false;
  // The first handler throws, the second sets the flag. The flag turning true shows that the event
  // loop went on after the failure, and by then the failure must have been told.
  QTimer::singleShot(0, [] { throw std::runtime_error("disk on fire"); });
  QTimer::singleShot(0, [&later] { later = true; });
  QTRY_VERIFY(later);
  QCOMPARE(told_, std::vector<std::string>{"disk on fire"});

  // For this exception a fixed sentence is expected, not its what() text. The list still holds the
  // first failure, hence size 2 and index 1.
  QTimer::singleShot(0, [] { throw std::bad_alloc(); });
  QTRY_COMPARE(told_.size(), size_t(2));
  QCOMPARE(told_[1], std::string("Not enough memory for that."));
}

void TestGuardedApp::tickFailureIsSwallowed() {
  App().report = [this](const std::string& text) { told_.push_back(text); };
  QTimer tick;
  int ticks = 0;
  // Every tick throws, so a count of 3 means the timer outlived at least two failures.
  QObject::connect(&tick, &QTimer::timeout, [&ticks] {
    ++ticks;
    throw std::runtime_error("tick");
  });
  tick.start(1);
  QTRY_VERIFY(ticks >= 3);
  QVERIFY(told_.empty());
}

void TestGuardedApp::windowTicksOnAfterAFailure() {
  App().report = [this](const std::string& text) { told_.push_back(text); };
  TestWindow w;
  BrokenClipboard clipboard;
  w.fake.prompts.messages.clear();
  QFile file(w.linksPath());
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("https://a.example/^docs^9^23.03.01 10:00:00^23.03.09 10:00:00\n");
  file.close();
  Desktop desktop = w.fake.desktop();
  desktop.clipboard = &clipboard;
  w.form = std::make_unique<TForm1>(desktop, w.dir.path().toStdString() + "/");
  w.form->show();
  w.form->TimerStartTimer();
  // One millisecond between ticks brings the three failing reads well within the wait of
  // QTRY_VERIFY.
  w.form->TimerClip->setInterval(1);
  QTRY_VERIFY(clipboard.reads >= 3);
  QVERIFY(w.form->isVisible());
  QVERIFY(told_.empty());
}

int main(int argc, char** argv) {
  // QTEST_MAIN would make a plain QApplication, for which the cast in App() would be wrong.
  GuardedApplication app(argc, argv);
  TestGuardedApp test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_guardedapp.moc"
