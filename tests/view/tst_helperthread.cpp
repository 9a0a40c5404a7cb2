// The helper thread takes one share of a job beside its caller: what both
// shares did is there once runBeside() returns, even when one failed; a
// failure reaches the caller, and the helper goes on taking shares.

#include <QtTest>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "view/HelperThread.h"

class TestHelperThread : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void sharesRunBesideTheCaller();
  void failureReachesTheCaller();
  void callerFailingStillWaitsForTheHelper();
};

void TestHelperThread::sharesRunBesideTheCaller() {
  HelperThread helper;
  std::vector<int> numbers(2000);
  for (int round = 0; round < 500; ++round) {
    const size_t half = numbers.size() / 2;
    helper.runBeside(
        [&] {
          for (size_t i = half; i < numbers.size(); ++i) numbers[i] = round + static_cast<int>(i);
        },
        [&] {
          for (size_t i = 0; i < half; ++i) numbers[i] = round + static_cast<int>(i);
        });
    for (size_t i = 0; i < numbers.size(); i += 97) QCOMPARE(numbers[i], round + static_cast<int>(i));
    QCOMPARE(numbers.back(), round + static_cast<int>(numbers.size()) - 1);
  }
}

void TestHelperThread::failureReachesTheCaller() {
  HelperThread helper;
  QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                           helper.runBeside([] { throw std::runtime_error("out of room"); }, [] {}));
  // The failure is reported once, and the next share runs as usual.
  bool ran = false;
  helper.runBeside([&] { ran = true; }, [] {});
  QVERIFY(ran);
}

void TestHelperThread::callerFailingStillWaitsForTheHelper() {
  HelperThread helper;
  std::atomic<bool> done = false;
  QVERIFY_THROWS_EXCEPTION(std::logic_error, helper.runBeside(
                                                 [&] {
                                                   std::this_thread::sleep_for(std::chrono::milliseconds(30));
                                                   done = true;
                                                 },
                                                 [] { throw std::logic_error("caller's share"); }));
  QVERIFY(done);
}

QTEST_APPLESS_MAIN(TestHelperThread)
#include "tst_helperthread.moc"
