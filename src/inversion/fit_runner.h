#pragma once
// The fits behind AutoFit, the layer scan and the equivalence ranges.
#include <exception>
#include <vector>

#include "inversion/fit.h"

namespace kestrava {

// Counts the fits of a job and reports each to its JobControl.
class JobProgress {
 public:
  JobProgress(const JobControl& control, int total) : control_(control), total_(total) {}
  // Throws FitCancelled when a stop was requested.
  void CheckStop() const;
  void Advance(int steps = 1);
  int Done() const noexcept { return done_; }

 private:
  const JobControl& control_;
  int total_;
  int done_ = 0;
};

// Fits request (checked) from each start and returns the best: the lowest
// misfit, the earlier start on a tie. A start whose model cannot be
// evaluated is passed over; when none can be, its FloatingPointError is thrown.
FitResult FitBestOf(const FitRequest& request, const std::vector<TLayerModel>& starts, JobProgress& progress);

}  // namespace kestrava
