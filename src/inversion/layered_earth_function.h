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
//
// Only the points the data use have residuals (the calculated curve covers
// every point). With shifted segments, each MN/2 segment but the one of the
// smallest MN/2 adds a variable ln f after the model's: its points' residuals
// become ln(f calculated) - ln(measured), so d r / d ln f = 1 there. A point
// weight (the robust fit's) multiplies the residual by its square root.
#include <vector>

#include <Eigen/Core>

#include "inversion/fit_request.h"
#include "inversion/levenberg_marquardt.h"
#include "model/accurate_sounding_curve.h"

namespace kestrava {

// A segment's factor stays within [1 / this, this]: beyond it the segments
// are not the same sounding, and no shift would mend them.
inline constexpr double kLargestSegmentFactor = 10;

class LayeredEarthFunction {
 public:
  struct Evaluation : LeastSquaresEvaluation {
    // ApparentResistivity of the model at each point (index point - 1).
    std::vector<double> calculated;
  };

  // request has passed CheckFitRequest; start supplies the start values (the
  // request's own start, or an automatic one with the same layer count).
  LayeredEarthFunction(const FitRequest& request, const TLayerModel& start);

  int NumResiduals() const noexcept { return static_cast<int>(rows_.size()); }
  int NumParameters() const noexcept { return ModelVariables() + static_cast<int>(segments_.size()); }
  int ModelVariables() const noexcept { return static_cast<int>(variables_.size()); }

  // The point (1-based) of each residual, in order.
  const std::vector<int>& ResidualPoints() const noexcept { return rows_; }
  // The fitted segments (see MN2Segments), the first held at 1 and the
  // others' ln f the variables ModelVariables() ... NumParameters() - 1; empty
  // unless the request shifts segments and the data have more than one.
  const std::vector<MN2Segment>& Segments() const noexcept { return segments_; }
  // The factor of a point's segment at x: 1 where its segment is not fitted.
  double PointFactor(int point, const Eigen::VectorXd& x) const;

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
  // A free parameter within 0.1 % of a bound (the user's or the default one)
  // at x.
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
  AccurateSoundingCurve curve_;  // the accurate engine's whole curve of the data
  std::vector<double> lnMeasured_;
  std::vector<double> inverseSigma_;  // per point; empty: every point weighs 1
  std::vector<double> rootWeight_;    // per point; empty: no point weights
  std::vector<int> rows_;             // the used points (1-based)
  std::vector<MN2Segment> segments_;
  std::vector<int> segmentVariable_;  // per point (index point - 1): its ln f variable, or -1
  TLayerModel start_;
  std::vector<ParameterId> parameters_;  // every parameter, fit order
  std::vector<int> variableOf_;          // per parameter: its variable, or -1
  std::vector<int> variables_;           // per variable: its parameter
  std::vector<Bounds> bounds_;           // per variable
  std::vector<Follower> followers_;
  ParameterBox box_;
};

}  // namespace kestrava
