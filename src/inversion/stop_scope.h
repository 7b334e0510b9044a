#pragma once
// The stop request of the job running on this thread, for the loops within
// one fit: an evaluation over a million points takes seconds, too long to
// wait for between fits. Set for the job's duration by whoever runs it on
// the thread (the window's FitJob); without one nothing is checked.
#include <stop_token>
#include <utility>

#include "inversion/job_control.h"

namespace kestrava {

class StopScope {
 public:
  explicit StopScope(std::stop_token token) : token_(std::move(token)), previous_(current_) { current_ = &token_; }
  ~StopScope() { current_ = previous_; }
  StopScope(const StopScope&) = delete;
  StopScope& operator=(const StopScope&) = delete;

  // Throws FitCancelled when the job on this thread was asked to stop.
  static void Check() {
    if (current_ != nullptr && current_->stop_requested()) throw FitCancelled();
  }

 private:
  static inline thread_local const std::stop_token* current_ = nullptr;
  std::stop_token token_;
  const std::stop_token* previous_;
};

}  // namespace kestrava
