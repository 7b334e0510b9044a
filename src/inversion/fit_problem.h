#pragma once
// A checked fit request as a least-squares problem in the free log-parameters:
// residuals ln(calculated) - ln(measured), one per point, and their exact
// Jacobian. Fixed parameters are not variables; they keep their start values.
#include <vector>

#include <Eigen/Core>

#include "inversion/fit_request.h"

namespace kestrava {

struct SoundingEvaluation {
  std::vector<double> calculated;  // ApparentResistivity of the model at each point
  Eigen::VectorXd residuals;       // ln calculated - ln measured
  Eigen::MatrixXd jacobian;        // d residual / d free log-parameter (points x free)
};

class FitProblem {
 public:
  // request has passed CheckFitRequest; start supplies the start values (the
  // request's own start, or an automatic one with the same layer count).
  FitProblem(const FitRequest& request, const TLayerModel& start);

  int PointCount() const noexcept { return static_cast<int>(lnMeasured_.size()); }
  int FreeCount() const noexcept { return static_cast<int>(free_.size()); }
  const std::vector<ParameterId>& FreeParameters() const noexcept { return free_; }
  const std::vector<double>& Measured() const noexcept { return points_.measured; }
  // Log bounds of the free parameters.
  const Eigen::VectorXd& Lower() const noexcept { return lower_; }
  const Eigen::VectorXd& Upper() const noexcept { return upper_; }

  // The log start values, clamped into the bounds (see FitModel).
  Eigen::VectorXd StartPoint() const;

  // The model at x: a free parameter on a bound takes the bound's value
  // itself, so a result on a user's bound is a valid start within it.
  TLayerModel ModelAt(const Eigen::VectorXd& x) const;

  // Throws FloatingPointError when the model cannot be evaluated.
  void Evaluate(const Eigen::VectorXd& x, SoundingEvaluation& evaluation) const;

 private:
  SoundingPoints points_;
  std::vector<double> lnMeasured_;
  TLayerModel start_;
  std::vector<ParameterId> free_;
  std::vector<int> freeFitIndex_;  // each free parameter's place in fit order
  std::vector<Bounds> bounds_;
  Eigen::VectorXd lower_;
  Eigen::VectorXd upper_;
};

}  // namespace kestrava
