// FitJob: the work runs off the GUI thread, and what it reports, returns or
// throws reaches the GUI thread in order, or not at all once abandoned.

#include "app/fit_job.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrava {
namespace {

bool WaitUntilEnded(const FitJob& job) {
  return QTest::qWaitFor([&] { return !job.Running(); }, 30000);
}

TEST(FitJob, RunsOffTheGuiThreadAndDeliversProgressThenFinishThenEndOnIt) {
  FitJob job;
  QThread* const gui = QThread::currentThread();
  std::atomic<QThread*> worker{nullptr};
  std::vector<std::string> events;
  const bool started = job.Start(
      [&](const JobControl& control) -> FitJob::Finish {
        worker = QThread::currentThread();
        for (int done = 1; done <= 3; ++done) control.progress(done, 3);
        return [&] { events.push_back("finish"); };
      },
      [&](int done, int total) {
        EXPECT_EQ(QThread::currentThread(), gui);
        EXPECT_EQ(total, 3);
        events.push_back("progress " + std::to_string(done));
      },
      [&](std::exception_ptr) { events.push_back("error"); },
      [&] {
        EXPECT_EQ(QThread::currentThread(), gui);
        EXPECT_FALSE(job.Running());
        events.push_back("end");
      });
  ASSERT_TRUE(started);
  EXPECT_TRUE(job.Running());
  EXPECT_FALSE(job.Start([](const JobControl&) { return FitJob::Finish(); }, [](int, int) {},
                         [](std::exception_ptr) {}, [] {}));
  ASSERT_TRUE(WaitUntilEnded(job));
  EXPECT_NE(worker.load(), gui);
  ASSERT_GE(events.size(), 3u);
  // Progress may be thinned out, but comes first and in order.
  EXPECT_EQ(events[events.size() - 2], "finish");
  EXPECT_EQ(events.back(), "end");
  for (std::size_t i = 0; i + 2 < events.size(); ++i) EXPECT_TRUE(events[i].starts_with("progress ")) << events[i];
  // Another job may start once this one has ended.
  EXPECT_TRUE(job.Start([](const JobControl&) { return FitJob::Finish(); }, [](int, int) {},
                        [](std::exception_ptr) {}, [] {}));
  EXPECT_TRUE(WaitUntilEnded(job));
}

TEST(FitJob, AnExceptionOfTheWorkReachesOnErrorAndOnEndStillRuns) {
  FitJob job;
  std::string caught;
  bool finished = false, ended = false;
  job.Start([](const JobControl&) -> FitJob::Finish { throw std::domain_error("bad data"); },
            [](int, int) {},
            [&](std::exception_ptr error) {
              try {
                std::rethrow_exception(error);
              } catch (const std::domain_error& e) {
                caught = e.what();
              }
              EXPECT_FALSE(ended);
            },
            [&] { ended = true; });
  ASSERT_TRUE(WaitUntilEnded(job));
  EXPECT_EQ(caught, "bad data");
  EXPECT_FALSE(finished);
  EXPECT_TRUE(ended);
}

TEST(FitJob, RequestStopReachesTheWorkThroughItsStopToken) {
  FitJob job;
  bool ended = false, stoppedSeen = false;
  job.Start(
      [](const JobControl& control) -> FitJob::Finish {
        while (!control.stop.stop_requested()) QThread::msleep(1);
        throw FitCancelled();
      },
      [](int, int) {},
      [&](std::exception_ptr error) {
        try {
          std::rethrow_exception(error);
        } catch (const FitCancelled&) {
          stoppedSeen = true;
        }
      },
      [&] { ended = true; });
  QTest::qWait(20);
  EXPECT_TRUE(job.Running());
  job.RequestStop();
  ASSERT_TRUE(WaitUntilEnded(job));
  EXPECT_TRUE(ended);
  EXPECT_TRUE(stoppedSeen);
}

TEST(FitJob, StopAndWaitDropsWhatTheWorkWouldStillDeliver) {
  FitJob job;
  std::atomic<bool> done{false};
  bool delivered = false;
  job.Start(
      [&](const JobControl& control) -> FitJob::Finish {
        control.progress(1, 1);
        done = true;
        return [&] { delivered = true; };
      },
      [&](int, int) { delivered = true; }, [&](std::exception_ptr) { delivered = true; }, [&] { delivered = true; });
  while (!done) QThread::msleep(1);  // ended, its delivery queued but not run
  job.StopAndWait();
  EXPECT_FALSE(job.Running());
  QCoreApplication::processEvents();
  QTest::qWait(20);
  EXPECT_FALSE(delivered);
}

TEST(FitJob, TheDestructorWaitsForTheWork) {
  std::atomic<bool> workEnded{false};
  {
    FitJob job;
    job.Start(
        [&](const JobControl& control) -> FitJob::Finish {
          while (!control.stop.stop_requested()) QThread::msleep(1);
          QThread::msleep(20);
          workEnded = true;
          return {};
        },
        [](int, int) {}, [](std::exception_ptr) {}, [] {});
    QTest::qWait(10);
  }
  EXPECT_TRUE(workEnded);
  QCoreApplication::processEvents();  // a late delivery would fail here
}

}  // namespace
}  // namespace kestrava
