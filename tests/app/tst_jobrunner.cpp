// The job runner: work on a thread of its own, its result and reports on
// the runner's thread, only for the job still wanted, and never a wait for
// work stuck in the system.

#include <QtTest>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/JobRunner.h"

namespace {

// Holds work up until opened, as a call into a hung network mount does.
struct Gate {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  int waiting = 0;

  void pass() {
    std::unique_lock lock(mutex);
    ++waiting;
    opened.wait(lock, [&] { return open; });
    --waiting;
  }
  void release() {
    {
      std::lock_guard lock(mutex);
      open = true;
    }
    opened.notify_all();
  }
  int held() {
    std::lock_guard lock(mutex);
    return waiting;
  }
};

// Lets whatever the runner's finished work queued arrive.
void Deliver(const JobRunner& runner) {
  QTRY_VERIFY(runner.idle());
  QCoreApplication::processEvents();
}

}  // namespace

class TestJobRunner : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void resultOnTheRunnersThread();
  void newerJobDropsTheOlder();
  void cancelDropsResultAndReports();
  void reportsComeBeforeTheResultNewestLast();
  void stuckWorkHoldsNothingUp();
  void hidingAWatchedObjectCancels();
  void failedWorkEnds();
  void runAloneJobsAllFinish();
};

void TestJobRunner::resultOnTheRunnersThread() {
  JobRunner runner;
  std::thread::id workedOn;
  std::thread::id shownOn;
  runner.start([&](JobRunner::Control&) -> JobRunner::Finish {
    workedOn = std::this_thread::get_id();
    return [&] { shownOn = std::this_thread::get_id(); };
  });
  QVERIFY(runner.running());
  QTRY_VERIFY(!runner.running());
  QCOMPARE(shownOn, std::this_thread::get_id());
  QVERIFY(workedOn != std::this_thread::get_id());
}

void TestJobRunner::newerJobDropsTheOlder() {
  JobRunner runner;
  auto gate = std::make_shared<Gate>();
  QStringList shown;
  runner.start([gate, &shown](JobRunner::Control&) -> JobRunner::Finish {
    gate->pass();
    return [&shown] { shown << QStringLiteral("first"); };
  });
  QTRY_COMPARE(gate->held(), 1);
  // The second starts and ends while the first is held.
  runner.start([&shown](JobRunner::Control&) -> JobRunner::Finish {
    return [&shown] { shown << QStringLiteral("second"); };
  });
  QTRY_VERIFY(!runner.running());
  QCOMPARE(shown, QStringList{QStringLiteral("second")});
  // Released later, the first has finished its work; what it returns never shows.
  gate->release();
  Deliver(runner);
  QCOMPARE(shown, QStringList{QStringLiteral("second")});
}

void TestJobRunner::cancelDropsResultAndReports() {
  JobRunner runner;
  auto gate = std::make_shared<Gate>();
  int reports = 0;
  bool finished = false;
  runner.start([gate, &reports, &finished](JobRunner::Control& control) -> JobRunner::Finish {
    gate->pass();
    control.progress([&reports] { ++reports; });
    return [&finished] { finished = true; };
  });
  QTRY_COMPARE(gate->held(), 1);
  runner.cancel();
  QVERIFY(!runner.running());
  gate->release();
  Deliver(runner);
  QCOMPARE(reports, 0);
  QVERIFY(!finished);
}

void TestJobRunner::reportsComeBeforeTheResultNewestLast() {
  JobRunner runner;
  QList<int> seen;
  runner.start([&seen](JobRunner::Control& control) -> JobRunner::Finish {
    for (int i = 1; i <= 1000; ++i) control.progress([&seen, i] { seen << i; });
    return [&seen] { seen << -1; };
  });
  QTRY_VERIFY(!runner.running());
  // A report not yet shown gives way to a newer one: at most every report,
  // in order, the last of them shown, then the result.
  QVERIFY(seen.size() >= 2 && seen.size() <= 1001);
  QCOMPARE(seen.last(), -1);
  QCOMPARE(seen[seen.size() - 2], 1000);
  QVERIFY(std::is_sorted(seen.begin(), seen.end() - 1));
}

void TestJobRunner::stuckWorkHoldsNothingUp() {
  auto gate = std::make_shared<Gate>();
  {
    JobRunner runner;
    for (int i = 0; i < 3; ++i)
      runner.start([gate](JobRunner::Control&) -> JobRunner::Finish {
        gate->pass();
        return {};
      });
    // Three held at once: none waited for another, nor did the caller.
    QTRY_COMPARE(gate->held(), 3);
    bool done = false;
    runner.start([&done](JobRunner::Control&) -> JobRunner::Finish { return [&done] { done = true; }; });
    QTRY_VERIFY(done);
    QVERIFY(!runner.idle());
    // Going away leaves the held work behind rather than waiting for good.
  }
  QCOMPARE(gate->held(), 3);
  gate->release();
  QTRY_COMPARE(gate->held(), 0);
}

void TestJobRunner::hidingAWatchedObjectCancels() {
  JobRunner runner;
  QObject panel;
  runner.cancelWhenHidden(&panel);
  QEvent hide(QEvent::Hide);
  auto gate = std::make_shared<Gate>();
  bool finished = false;
  runner.start([gate, &finished](JobRunner::Control& control) -> JobRunner::Finish {
    gate->pass();
    return control.stopped() ? JobRunner::Finish() : [&finished] { finished = true; };
  });
  QTRY_COMPARE(gate->held(), 1);
  QCoreApplication::sendEvent(&panel, &hide);
  QVERIFY(!runner.running());
  gate->release();
  Deliver(runner);
  QVERIFY(!finished);
}

void TestJobRunner::failedWorkEnds() {
  JobRunner runner;
  runner.start([](JobRunner::Control&) -> JobRunner::Finish { throw std::runtime_error("no"); });
  QTRY_VERIFY(!runner.running());
  QVERIFY(runner.idle());
}

void TestJobRunner::runAloneJobsAllFinish() {
  QObject parent;
  int finished = 0;
  for (int i = 0; i < 3; ++i)
    JobRunner::runAlone(
        &parent, QStringLiteral("Alone"),
        [&finished](JobRunner::Control&) -> JobRunner::Finish { return [&finished] { ++finished; }; });
  QTRY_COMPARE(finished, 3);
  // Each runner goes once its job is done.
  QTRY_VERIFY(parent.findChildren<QObject*>(QStringLiteral("Alone")).isEmpty());
}

QTEST_GUILESS_MAIN(TestJobRunner)
#include "tst_jobrunner.moc"
