#pragma once
// One piece of fitting work at a time on a worker thread, so the window
// stays responsive while automatic fits, layer scans and equivalence ranges
// run. The work reports progress and is asked to stop through JobControl;
// what it returns runs afterwards on the GUI thread, so the window changes
// only once the work has finished.
//
// The work runs through QtConcurrent on a pool of its own with one thread,
// so it never waits behind other work of the global pool; a watcher brings
// its progress and its end to the GUI thread. A cancel of the future and
// RequestStop both reach the work as JobControl's stop request.

#include "inversion/job_control.h"

#include <QFuture>
#include <QObject>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

namespace kestrava {

class FitJob {
 public:
  // Runs on the GUI thread once the work has ended.
  using Finish = std::function<void()>;
  // Runs on the worker thread. May throw: the exception is rethrown on the
  // GUI thread, inside the caller's onEnd handling (see Start).
  using Work = std::function<Finish(const JobControl& control)>;
  // Progress on the GUI thread: steps done of total; total 0 means unknown.
  using Progress = std::function<void(int done, int total)>;

  FitJob();
  // Asks a running job to stop and waits for it, so no thread outlives the
  // window and no late result reaches destroyed controls.
  ~FitJob();
  FitJob(const FitJob&) = delete;
  FitJob& operator=(const FitJob&) = delete;

  bool Running() const { return running_; }

  // Starts work unless a job is running (then returns false). On the GUI
  // thread afterwards: the Finish the work returned, or, if it threw,
  // onError with the exception; onEnd runs last in either case.
  bool Start(Work work, Progress progress, std::function<void(std::exception_ptr)> onError,
             std::function<void()> onEnd);
  // Asks the running job to stop; it ends as soon as it next checks.
  void RequestStop();
  // RequestStop, then waits for the worker and drops whatever it would
  // still deliver.
  void StopAndWait();
  // RequestStop without the wait: the job is let go at once and delivers
  // nothing, and a new one may start while it ends on its own thread (the
  // destructor still waits for it).
  void Abandon();

 private:
  std::unique_ptr<QThreadPool> pool_;  // the running or last job's
  // The pools of abandoned jobs, until their work has ended.
  std::vector<std::unique_ptr<QThreadPool>> abandoned_;
  // The parent of the running job's watcher. Replaced after every wait, so
  // what an abandoned job would still deliver goes with the old one.
  std::unique_ptr<QObject> receiver_;
  QFuture<void> future_;
  std::stop_source stop_;
  bool running_ = false;
};

}  // namespace kestrava
