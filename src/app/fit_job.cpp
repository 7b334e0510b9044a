#include "app/fit_job.h"

#include "inversion/stop_scope.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <mutex>
#include <utility>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace kestrava {

namespace {

// Qt is not built with the thread checker: what it allocates on the worker
// to post to the GUI thread (progress, the end) it hands over under a lock
// the checker cannot see. The worker's calls that post go unchecked.
struct QtPostingCall {
#if defined(__SANITIZE_THREAD__)
  QtPostingCall() { __tsan_ignore_thread_begin(); }
  ~QtPostingCall() { __tsan_ignore_thread_end(); }
  QtPostingCall(const QtPostingCall&) = delete;
  QtPostingCall& operator=(const QtPostingCall&) = delete;
#endif
};

// What the work left for the GUI thread: kept apart from the future, whose
// results a cancel discards, since onError and onEnd must run all the same.
// Under its own lock, so the hand-over does not rest on Qt's event queue
// alone (which a thread checker cannot see into).
class Outcome {
 public:
  void Set(FitJob::Finish finish, std::exception_ptr error) {
    std::lock_guard lock(mutex_);
    finish_ = std::move(finish);
    error_ = std::move(error);
  }
  std::pair<FitJob::Finish, std::exception_ptr> Take() {
    std::lock_guard lock(mutex_);
    return {std::move(finish_), std::move(error_)};
  }

 private:
  std::mutex mutex_;
  FitJob::Finish finish_;
  std::exception_ptr error_;
};

}  // namespace

FitJob::FitJob() : receiver_(std::make_unique<QObject>()) {}

FitJob::~FitJob() {
  StopAndWait();
  // Each abandoned pool waits for its thread as it goes.
  abandoned_.clear();
}

bool FitJob::Start(Work work, Progress progress, std::function<void(std::exception_ptr)> onError,
                   std::function<void()> onEnd) {
  if (running_) return false;
  running_ = true;
  // A pool of one thread for each job: the previous job's thread, done, ends
  // with its pool here, and nothing of one job reaches the next.
  pool_.reset();
  // Abandoned jobs that have ended take their pools with them.
  std::erase_if(abandoned_, [](const std::unique_ptr<QThreadPool>& pool) { return pool->activeThreadCount() == 0; });
  pool_ = std::make_unique<QThreadPool>();
  pool_->setMaxThreadCount(1);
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
                     auto [finish, error] = outcome->Take();
                     if (error) {
                       onError(error);
                     } else if (finish) {
                       finish();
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
          [[maybe_unused]] const QtPostingCall posting;
          if (total != reportedTotal) promise.setProgressRange(0, total);
          reportedTotal = total;
          promise.setProgressValue(done);
        };
        try {
          const StopScope scope(control.stop);
          outcome->Set(work(control), nullptr);
        } catch (...) {
          outcome->Set(nullptr, std::current_exception());
        }
        [[maybe_unused]] const QtPostingCall posting;
        promise.finish();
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
  // A job the pool has not begun yet is taken and ended here, cancelled
  // before its work starts; a running one is waited for.
  future_.waitForFinished();
  // The finished job's delivery may still be queued: it belongs to work that
  // was abandoned, so it goes with its watcher.
  receiver_ = std::make_unique<QObject>();
  running_ = false;
}

void FitJob::Abandon() {
  if (!running_) return;
  stop_.request_stop();
  future_.cancel();
  // What it would still deliver goes with its watcher; its pool waits apart.
  receiver_ = std::make_unique<QObject>();
  if (pool_) abandoned_.push_back(std::move(pool_));
  running_ = false;
}

}  // namespace kestrava
