#include "inversion/chargeability_fit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>

#include <Eigen/Dense>

#include "inversion/data_error.h"
#include "inversion/fit_result.h"
#include "inversion/sounding_jacobian.h"
#include "model/accurate_sounding_curve.h"
#include "model/floating_point_check.h"
#include "model/spacing_apparent_resistivity.h"

namespace kestrava {

namespace {

// A chargeability within this (mV/V) of a bound ended on it.
constexpr double kChargeabilityAtBound = 0.01;
// Below this RMS (mV/V) a fit counts as exact for the ranges' tolerance, so
// that synthetic data without noise still get ranges of some width.
constexpr double kSmallestRangeRms = 0.01;
// Bisection steps per side of a range: the edge to a millionth of the span.
constexpr int kRangeRefitsPerSide = 24;

void CheckChargeabilities(const TLayerModel& model, std::span<const double> chargeability) {
  if (static_cast<int>(chargeability.size()) != model.LayerCount())
    throw std::invalid_argument("one chargeability per layer");
  for (const double m : chargeability)
    if (!(m >= kChargeabilityMin && m <= kFittedChargeabilityMax))
      throw std::invalid_argument("a layer's chargeability must lie within [0, 999.999] mV/V");
}

// The model while charged: each layer's resistivity divided by 1 - m.
TLayerModel ChargedModel(const TLayerModel& model, std::span<const double> chargeability) {
  TLayerModel charged = model;
  for (int layer = 1; layer <= model.LayerCount(); ++layer)
    charged.SetResistivity(layer, model.Resistivity(layer) /
                                      (1 - chargeability[static_cast<std::size_t>(layer - 1)] / kChargeabilityMax));
  return charged;
}

// Every point's apparent resistivity (and log-gradient) by the engine the
// resistivity fit used: the accurate engine's whole curve (which takes the
// points of other arrays one by one itself), or the short filter point by
// point, as the fit computes them.
class EngineCurve {
 public:
  EngineCurve(const TSoundingData& data, ForwardEngine engine) : engine_(engine) {
    for (int point = 1; point <= data.Count(); ++point) spacings_.push_back(data.Spacing(point));
    if (engine_ == ForwardEngine::Accurate) curve_ = AccurateSoundingCurve(spacings_);
  }

  std::size_t Size() const noexcept { return spacings_.size(); }

  void Calculate(const TLayerModel& model, std::span<double> values) const {
    if (engine_ == ForwardEngine::Accurate) return curve_.Calculate(model, values);
    for (std::size_t k = 0; k < spacings_.size(); ++k) values[k] = ApparentResistivity(model, spacings_[k], engine_);
  }

  // logGradients: 2n - 1 values a point, fit order (resistivities first).
  void CalculateWithLogGradient(const TLayerModel& model, std::span<double> values,
                                std::span<double> logGradients) const {
    if (engine_ == ForwardEngine::Accurate) return curve_.CalculateWithLogGradient(model, values, logGradients);
    const std::size_t per = static_cast<std::size_t>(2 * model.LayerCount() - 1);
    for (std::size_t k = 0; k < spacings_.size(); ++k)
      values[k] = ApparentResistivityAndLogGradient(model, spacings_[k], logGradients.subspan(k * per, per), engine_);
  }

 private:
  ForwardEngine engine_;
  std::vector<ElectrodeSpacing> spacings_;
  AccurateSoundingCurve curve_;
};

// Seigel's relation from the two curves, in mV/V.
double Seigel(double plain, double charged) { return kChargeabilityMax * (1 - plain / charged); }

// The chargeability fit as a least-squares function: one residual
// sqrt(w) (calc - meas) / error per point, the variables the layers'
// chargeabilities in mV/V.
class ChargeabilityFunction {
 public:
  struct Evaluation : LeastSquaresEvaluation {
    std::vector<double> calculated;
  };

  ChargeabilityFunction(const TSoundingData& points, const std::vector<double>& weights, const TLayerModel& model,
                        ForwardEngine engine, double error)
      : curve_(points, engine), model_(model), plain_(curve_.Size()) {
    curve_.Calculate(model_, plain_);
    for (int point = 1; point <= points.Count(); ++point) {
      measured_.push_back(points.Chargeability(point));
      const double w = weights.empty() ? 1.0 : weights[static_cast<std::size_t>(point - 1)];
      scale_.push_back(std::sqrt(w) / error);
      lnMeasured_.push_back(std::log(points.Measured(point)));
    }
    const std::optional<std::vector<double>> sigma = LogErrors(points);
    for (int point = 1; point <= points.Count(); ++point) {
      const std::size_t p = static_cast<std::size_t>(point - 1);
      logScale_.push_back(scale_[p] * error / (sigma ? (*sigma)[p] : 1.0));
    }
  }

  int NumResiduals() const noexcept { return static_cast<int>(measured_.size()); }
  int NumParameters() const noexcept { return model_.LayerCount(); }

  void operator()(const Eigen::VectorXd& x, Evaluation& evaluation) const {
    FloatingPointFaultCheck check;
    const int n = NumParameters();
    const std::span<const double> m(x.data(), static_cast<std::size_t>(n));
    const TLayerModel charged = ChargedModel(model_, m);
    const std::size_t per = static_cast<std::size_t>(2 * n - 1);
    std::vector<double> values(curve_.Size());
    std::vector<double> gradients(curve_.Size() * per);
    curve_.CalculateWithLogGradient(charged, values, gradients);
    evaluation.calculated.resize(curve_.Size());
    evaluation.residuals.resize(NumResiduals());
    evaluation.jacobian.resize(NumResiduals(), n);
    for (std::size_t k = 0; k < curve_.Size(); ++k) {
      const double ma = Seigel(plain_[k], values[k]);
      evaluation.calculated[k] = ma;
      const Eigen::Index row = static_cast<Eigen::Index>(k);
      evaluation.residuals[row] = scale_[k] * (ma - measured_[k]);
      for (int j = 0; j < n; ++j)
        evaluation.jacobian(row, j) = scale_[k] * (1 - ma / kChargeabilityMax) * gradients[k * per + static_cast<std::size_t>(j)] /
                                      (1 - m[static_cast<std::size_t>(j)] / kChargeabilityMax);
    }
    check.Finish(evaluation.residuals.sum() + evaluation.jacobian.sum());
  }

  // The joint Jacobian at x of the resistivity rows (log residuals, weighted
  // as the resistivity fit weights them) and the chargeability rows, over
  // the model's log-parameters (fit order) and then the chargeabilities,
  // each set of rows divided by its noise (see ChargeabilityVariances); no
  // rows where either set has no points to spare.
  Eigen::MatrixXd JointJacobian(const Eigen::VectorXd& x, const Evaluation& end, double chargeabilityCost) const {
    const int n = NumParameters();
    const Eigen::Index modelColumns = 2 * n - 1;
    const Eigen::Index points = NumResiduals();
    if (points <= modelColumns) return Eigen::MatrixXd(0, modelColumns + n);
    FloatingPointFaultCheck check;
    const std::size_t per = static_cast<std::size_t>(modelColumns);
    std::vector<double> plain(curve_.Size());
    std::vector<double> gradients(curve_.Size() * per);
    curve_.CalculateWithLogGradient(model_, plain, gradients);
    const TLayerModel charged =
        ChargedModel(model_, std::span<const double>(x.data(), static_cast<std::size_t>(n)));
    std::vector<double> chargedValues(curve_.Size());
    std::vector<double> chargedGradients(curve_.Size() * per);
    curve_.CalculateWithLogGradient(charged, chargedValues, chargedGradients);
    double resistivityCost = 0;
    for (std::size_t k = 0; k < curve_.Size(); ++k) {
      const double r = logScale_[k] * (std::log(plain[k]) - lnMeasured_[k]);
      resistivityCost += r * r;
    }
    // An exact fit has no noise to scale by: its factors are 1.
    constexpr double kLeastVariance = 1e-30;
    const double resistivityNoise =
        std::sqrt(std::max(resistivityCost / static_cast<double>(points - modelColumns), kLeastVariance));
    const double chargeabilityNoise =
        std::sqrt(std::max(chargeabilityCost / static_cast<double>(points - n), kLeastVariance));
    Eigen::MatrixXd joint = Eigen::MatrixXd::Zero(2 * points, modelColumns + n);
    for (std::size_t k = 0; k < curve_.Size(); ++k) {
      const Eigen::Index row = static_cast<Eigen::Index>(k);
      const double ma = end.calculated[k];
      for (Eigen::Index c = 0; c < modelColumns; ++c) {
        const std::size_t g = k * per + static_cast<std::size_t>(c);
        joint(row, c) = logScale_[k] * gradients[g] / resistivityNoise;
        // d ma / d ln p = (1000 - ma) (charged log-gradient - plain one).
        joint(points + row, c) =
            scale_[k] * (kChargeabilityMax - ma) * (chargedGradients[g] - gradients[g]) / chargeabilityNoise;
      }
      for (int j = 0; j < n; ++j) joint(points + row, modelColumns + j) = end.jacobian(row, j) / chargeabilityNoise;
    }
    check.Finish(joint.sum());
    return joint;
  }

  // sqrt(sum w (calc - meas)^2 / sum w): the RMS in mV/V.
  double Rms(const Evaluation& evaluation, double error) const {
    double sum = 0;
    double weights = 0;
    for (std::size_t k = 0; k < measured_.size(); ++k) {
      const double w = scale_[k] * scale_[k] * error * error;
      const double r = evaluation.calculated[k] - measured_[k];
      sum += w * r * r;
      weights += w;
    }
    return std::sqrt(sum / weights);
  }

 private:
  EngineCurve curve_;
  TLayerModel model_;
  std::vector<double> plain_;  // the uncharged model's curve, fixed through the fit
  std::vector<double> measured_;
  std::vector<double> scale_;  // sqrt(w) / error per point
  std::vector<double> lnMeasured_;  // the measured resistivities' logarithms
  std::vector<double> logScale_;    // sqrt(w) / sigma of ln rho_a per point (sigma 1 without errors)
};

// The variances of the chargeabilities from the joint linearised
// covariance of the resistivity model and the chargeabilities, (J^T J)^-1
// over both sets of rows, each set scaled by its own noise, sigma^2 = its
// cost / (its points - its parameters), as the resistivity's factors. The
// chargeabilities are fitted for a model that is itself uncertain: a
// conductor of another thickness and resistivity (its conductance kept)
// asks for another chargeability, and the factors must carry that too. Every
// resistivity parameter counts as free here. A layer leaning on directions
// the data do not see (singular values below 1e-12 of the largest) has no
// variance.
std::vector<std::optional<double>> ChargeabilityVariances(const Eigen::MatrixXd& joint, int layers) {
  const Eigen::Index n = joint.cols();
  std::vector<std::optional<double>> variances(static_cast<std::size_t>(layers));
  if (joint.rows() <= n) return variances;
  FloatingPointFaultCheck check;
  const Eigen::JacobiSVD<Eigen::MatrixXd> svd(joint, Eigen::ComputeThinV);
  const Eigen::VectorXd& s = svd.singularValues();
  const Eigen::MatrixXd& v = svd.matrixV();
  try {
    check.Finish(s.sum() + v.sum());
  } catch (const FloatingPointError&) {
    return variances;
  }
  for (int layer = 0; layer < layers; ++layer) {
    const Eigen::Index j = n - layers + layer;
    double variance = 0;
    double cut = 0;
    for (Eigen::Index i = 0; i < s.size(); ++i) {
      const double share = v(j, i) * v(j, i);
      if (s[i] <= s[0] * 1e-12 || s[i] == 0) {
        cut += share;
        continue;
      }
      variance += share / (s[i] * s[i]);
    }
    if (cut <= 0.1 && std::isfinite(variance)) variances[static_cast<std::size_t>(layer)] = variance;
  }
  return variances;
}

// exp(sd / m), the factor of m from its linear variance; nothing at m = 0 or
// beyond kUnresolvedFactor.
std::optional<double> ChargeabilityFactor(double m, std::optional<double> variance) {
  if (!variance || !(m > 0)) return std::nullopt;
  const double deviation = std::sqrt(*variance) / m;
  if (!(deviation < std::log(kUnresolvedFactor))) return std::nullopt;
  return std::exp(deviation);
}

}  // namespace

std::vector<double> ApparentChargeability(const TLayerModel& model, std::span<const double> chargeability,
                                          const TSoundingData& data, ForwardEngine engine) {
  CheckChargeabilities(model, chargeability);
  const EngineCurve curve(data, engine);
  std::vector<double> plain(curve.Size());
  std::vector<double> charged(curve.Size());
  curve.Calculate(model, plain);
  curve.Calculate(ChargedModel(model, chargeability), charged);
  FloatingPointFaultCheck check;
  std::vector<double> ma(curve.Size());
  double sum = 0;
  for (std::size_t k = 0; k < ma.size(); ++k) sum += ma[k] = Seigel(plain[k], charged[k]);
  check.Finish(sum);
  return ma;
}

ChargeabilityFit FitChargeability(const DataView& view, const TLayerModel& model, ForwardEngine engine,
                                  const ChargeabilityOptions& options) {
  if (!view.all.HasChargeability()) throw std::invalid_argument("the data carry no chargeability");
  if (!(options.errorMillivoltsPerVolt > 0 && std::isfinite(options.errorMillivoltsPerVolt)))
    throw std::invalid_argument("the chargeability error must be above 0 mV/V");
  if (!(options.tolerance >= 1 && std::isfinite(options.tolerance)))
    throw std::invalid_argument("the range tolerance must be at least 1");
  const TSoundingData& points = view.points;
  if (points.Count() == 0) throw std::invalid_argument("no point to fit the chargeability to");
  std::vector<double> measured;
  for (int point = 1; point <= points.Count(); ++point) {
    const double ma = points.Chargeability(point);
    if (!std::isfinite(ma)) throw std::invalid_argument("a measured chargeability is not a number");
    measured.push_back(ma);
  }

  const int n = model.LayerCount();
  const ChargeabilityFunction function(points, view.weights, model, engine, options.errorMillivoltsPerVolt);
  ParameterBox box{Eigen::VectorXd::Constant(n, kChargeabilityMin), Eigen::VectorXd::Constant(n, kFittedChargeabilityMax)};
  // The relation is close to linear in m, so one start serves: every layer
  // at the median measured value.
  std::ranges::nth_element(measured, measured.begin() + static_cast<std::ptrdiff_t>(measured.size() / 2));
  Eigen::VectorXd x = Eigen::VectorXd::Constant(
      n, std::clamp(measured[measured.size() / 2], kChargeabilityMin, kFittedChargeabilityMax));
  const LevenbergMarquardt solver;
  ChargeabilityFunction::Evaluation end;
  const LevenbergMarquardt::Summary summary = solver.Solve(function, box, x, end);

  ChargeabilityFit fit;
  fit.errorMillivoltsPerVolt = options.errorMillivoltsPerVolt;
  fit.rangeTolerance = options.tolerance;
  fit.iterations = summary.iterations;
  fit.stopReason = summary.status;
  fit.rmsMillivoltsPerVolt = function.Rms(end, options.errorMillivoltsPerVolt);
  fit.chiSquared = summary.finalCost / static_cast<double>(points.Count());
  std::vector<std::optional<double>> variances(static_cast<std::size_t>(n));
  try {
    variances = ChargeabilityVariances(function.JointJacobian(x, end, summary.finalCost), n);
  } catch (const FloatingPointError&) {
    // Nothing resolvable where the joint Jacobian itself faults.
  }

  // The ranges: bisection between the best value and each bound on the RMS
  // of a refit with that layer held, the others free.
  const double threshold = options.tolerance * std::max(fit.rmsMillivoltsPerVolt, kSmallestRangeRms);
  auto refitRms = [&](int layer, double value) {
    ParameterBox held = box;
    held.lower[layer] = held.upper[layer] = value;
    Eigen::VectorXd start = x;
    start[layer] = value;
    ChargeabilityFunction::Evaluation at;
    try {
      solver.Solve(function, held, start, at);
    } catch (const FloatingPointError&) {
      return threshold * 2;  // not computable: outside the range
    }
    return function.Rms(at, options.errorMillivoltsPerVolt);
  };
  auto edge = [&](int layer, double bound, bool& open) {
    const double best = x[layer];
    open = true;
    if (best == bound || refitRms(layer, bound) <= threshold) return bound;
    open = false;
    double inside = best;
    double outside = bound;
    for (int step = 0; step < kRangeRefitsPerSide; ++step) {
      const double middle = (inside + outside) / 2;
      (refitRms(layer, middle) <= threshold ? inside : outside) = middle;
    }
    return inside;
  };
  for (int j = 0; j < n; ++j) {
    FittedChargeability layer;
    layer.value = x[j];
    layer.factor = ChargeabilityFactor(x[j], variances[static_cast<std::size_t>(j)]);
    layer.atBound = x[j] - kChargeabilityMin <= kChargeabilityAtBound ||
                    kFittedChargeabilityMax - x[j] <= kChargeabilityAtBound;
    layer.low = edge(j, kChargeabilityMin, layer.lowOpen);
    layer.high = edge(j, kFittedChargeabilityMax, layer.highOpen);
    fit.layers.push_back(layer);
  }
  fit.calculated = ApparentChargeability(model, std::span<const double>(x.data(), static_cast<std::size_t>(n)),
                                         view.all, engine);
  return fit;
}

void AddChargeabilityFit(const FitRequest& request, FitResult& result, const ChargeabilityOptions& options) {
  if (!request.data.HasChargeability()) return;
  // The robust weights and segment factors of the fit itself: the data's own
  // errors are already in request.data.
  const DataView view = MakeDataView(request.data, PageChoices(0, request.robust, request.shiftSegments, &result));
  result.chargeability = FitChargeability(view, result.model, result.forward, options);
}

}  // namespace kestrava
