#include "app/fit_job.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <utility>

namespace kestrava {

namespace {

// What the work left for the GUI thread: kept apart from the future, whose
// results a cancel discards, since onError and onEnd must run all the same.
struct Outcome {
  FitJob::Finish finish;
  std::exception_ptr error;
};

}  // namespace

FitJob::FitJob() : pool_(std::make_unique<QThreadPool>()), receiver_(std::make_unique<QObject>()) {
  pool_->setMaxThreadCount(1);
}

FitJob::~FitJob() { StopAndWait(); }

bool FitJob::Start(Work work, Progress progress, std::function<void(std::exception_ptr)> onError,
                   std::function<void()> onEnd) {
  if (running_) return false;
  running_ = true;
  stop_ = std::stop_source();
  auto outcome = std::make_shared<Outcome>();
  auto* watcher = new QFutureWatcher<void>(receiver_.get());
  // The total never changes during a job: the future's range at delivery
  // is the one of the value delivered. The watcher opens with the value 0
  // of no job yet: the page already shows busy until the first step.
  QObject::connect(watcher, &QFutureWatcherBase::progressValueChanged, watcher,
                   [watcher, progress = std::move(progress)](int done) {
                     if (done > 0) progress(done, watcher->progressMaximum());
                   });
  QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                   [this, watcher, outcome, onError = std::move(onError), onEnd = std::move(onEnd)] {
                     running_ = false;
                     watcher->deleteLater();
                     if (outcome->error) {
                       onError(outcome->error);
                     } else if (outcome->finish) {
                       outcome->finish();
                     }
                     onEnd();
                   });
  future_ = QtConcurrent::run(
      pool_.get(), [stop = stop_, outcome, work = std::move(work)](QPromise<void>& promise) mutable {
        JobControl control;
        control.stop = stop.get_token();
        int reportedTotal = -1;
        control.progress = [&promise, &stop, &reportedTotal](int done, int total) {
          // A cancel of the future reaches the work as a stop request.
          if (promise.isCanceled()) stop.request_stop();
          if (total != reportedTotal) promise.setProgressRange(0, total);
          reportedTotal = total;
          promise.setProgressValue(done);
        };
        try {
          outcome->finish = work(control);
        } catch (...) {
          outcome->error = std::current_exception();
        }
      });
  watcher->setFuture(future_);
  return true;
}

void FitJob::RequestStop() {
  if (!running_) return;
  stop_.request_stop();
  future_.cancel();
}

void FitJob::StopAndWait() {
  stop_.request_stop();
  future_.cancel();
  // The pool's one thread runs nothing but this job: waiting for it never
  // runs the work on this thread, as a wait on the future might.
  pool_->waitForDone();
  // The finished job's delivery may still be queued: it belongs to work that
  // was abandoned, so it goes with its watcher.
  receiver_ = std::make_unique<QObject>();
  running_ = false;
}

}  // namespace kestrava
