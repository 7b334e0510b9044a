#pragma once
// A checked fit request as a least-squares function for LevenbergMarquardt:
// one residual ln(calculated) - ln(measured) per point of the data, divided
// by the point's sigma where the data carry errors (see data_error.h), with
// the exact Jacobian, over the fit's variables.
//
// The variables are the logarithms of the free parameters, each within the
// logarithms of its bounds. A fixed parameter is no variable: it keeps its
// start value. A parameter that follows a held combination is no variable
// either: its logarithm is a linear function of the others', so its share of
// every derivative goes to the variables it follows.
#include <vector>

#include <Eigen/Core>

#include "inversion/fit_request.h"
#include "inversion/levenberg_marquardt.h"

namespace kestrava {

class LayeredEarthFunction {
 public:
  struct Evaluation : LeastSquaresEvaluation {
    // ApparentResistivity of the model at each point (index point - 1).
    std::vector<double> calculated;
  };

  // request has passed CheckFitRequest; start supplies the start values (the
  // request's own start, or an automatic one with the same layer count).
  LayeredEarthFunction(const FitRequest& request, const TLayerModel& start);

  int NumResiduals() const noexcept { return data_.Count(); }
  int NumParameters() const noexcept { return static_cast<int>(variables_.size()); }

  // Throws FloatingPointError when the model at x cannot be evaluated.
  void operator()(const Eigen::VectorXd& x, Evaluation& evaluation) const;

  // The log bounds of the variables.
  const ParameterBox& Box() const noexcept { return box_; }
  // The log start values, clamped into the box (see FitModel).
  Eigen::VectorXd StartPoint() const;

  // The model at x: a free parameter on a bound takes the bound's value
  // itself, so a result on a user's bound is a valid start within it.
  TLayerModel ModelAt(const Eigen::VectorXd& x) const;

  const TSoundingData& Data() const noexcept { return data_; }
  ForwardEngine Engine() const noexcept { return engine_; }

  // How ln p of a parameter moves with the variables (d ln p / d x): a unit
  // vector for a free parameter, 0 for a fixed one, the combination's
  // coefficients for one that follows a hold.
  Eigen::VectorXd LogParameterGradient(ParameterId id) const;
  bool IsFixed(ParameterId id) const;
  // A free parameter within kAtBoundTolerance (in its logarithm) of a bound at x.
  bool AtBound(ParameterId id, const Eigen::VectorXd& x) const;

 private:
  // ln p = offset + sum of coefficient * ln p_k over other parameters.
  struct Follower {
    int parameter;  // index in fit order
    double offset;
    std::vector<std::pair<int, double>> terms;  // (index in fit order, coefficient)
  };

  int IndexOf(ParameterId id) const;
  double LogValue(int parameter, const Eigen::VectorXd& x) const;

  TSoundingData data_;
  ForwardEngine engine_;
  std::vector<double> lnMeasured_;
  std::vector<double> inverseSigma_;  // empty: every point weighs 1
  TLayerModel start_;
  std::vector<ParameterId> parameters_;  // every parameter, fit order
  std::vector<int> variableOf_;          // per parameter: its variable, or -1
  std::vector<int> variables_;           // per variable: its parameter
  std::vector<Bounds> bounds_;           // per variable
  std::vector<Follower> followers_;
  ParameterBox box_;
};

}  // namespace kestrava
