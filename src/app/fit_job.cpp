#include "app/fit_job.h"

#include <QMetaObject>
#include <exception>
#include <utility>

namespace kestrava {

FitJob::FitJob() : receiver_(std::make_unique<QObject>()) {}

FitJob::~FitJob() { StopAndWait(); }

bool FitJob::Start(Work work, Progress progress, std::function<void(std::exception_ptr)> onError,
                    std::function<void()> onEnd) {
  if (running_) return false;
  if (worker_.joinable()) worker_.join();  // ended, its result delivered
  running_ = true;
  QObject* receiver = receiver_.get();
  worker_ = std::jthread([this, receiver, work = std::move(work), progress = std::move(progress),
                          onError = std::move(onError), onEnd = std::move(onEnd)](std::stop_token stop) {
    JobControl control;
    control.stop = stop;
    control.progress = [receiver, progress](int done, int total) {
      QMetaObject::invokeMethod(receiver, [progress, done, total] { progress(done, total); }, Qt::QueuedConnection);
    };
    Finish finish;
    std::exception_ptr error;
    try {
      finish = work(control);
    } catch (...) {
      error = std::current_exception();
    }
    QMetaObject::invokeMethod(
        receiver,
        [this, finish = std::move(finish), error, onError, onEnd] {
          running_ = false;
          if (error) {
            onError(error);
          } else if (finish) {
            finish();
          }
          onEnd();
        },
        Qt::QueuedConnection);
  });
  return true;
}

void FitJob::RequestStop() {
  if (running_) worker_.request_stop();
}

void FitJob::StopAndWait() {
  if (worker_.joinable()) {
    worker_.request_stop();
    worker_.join();
  }
  // The finished job's delivery may still be queued: it belongs to work that
  // was abandoned, so it goes with its receiver.
  receiver_ = std::make_unique<QObject>();
  running_ = false;
}

}  // namespace kestrava
