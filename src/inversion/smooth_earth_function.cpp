/*
 * Turns log resistivities into the residuals and Jacobian of a penalised least-squares problem.
 * The constructor prepares what stays the same between evaluations: the logs of the data, their
 * weights and the accurate engine's curve. Each evaluation builds a layer model from x, runs the
 * forward engine and fills the rows in a fixed order: data, differences, then the optional
 * reference. DataMisfit relies on the data rows coming first.
 */
#include "inversion/smooth_earth_function.h"

#include <cmath>
#include <span>
#include <stdexcept>

#include "inversion/data_error.h"
#include "inversion/sounding_jacobian.h"
#include "model/floating_point_check.h"

namespace kestrava {

SmoothEarthFunction::SmoothEarthFunction(const TSoundingData& data, std::vector<double> thicknesses,
                                         double regularisation, ForwardEngine engine)
    : data_(data), engine_(engine), thicknesses_(std::move(thicknesses)), rootRegularisation_(std::sqrt(regularisation)),
      regularisation_(regularisation) {
  if (LayerCount() > kMostGradientLayers) throw std::invalid_argument("too many layers for the smooth model");
  // Spacings go in by point order, so that row k of the curve's results belongs to point k + 1.
  // With another engine curve_ is never used.
  if (engine_ == ForwardEngine::Accurate) {
    std::vector<ElectrodeSpacing> spacings;
    for (int point = 1; point <= data_.Count(); ++point) spacings.push_back(data_.Spacing(point));
    curve_ = AccurateSoundingCurve(spacings);
  }
  // Measured values must be above 0 for their logs to be finite.
  for (int point = 1; point <= data_.Count(); ++point) lnMeasured_.push_back(std::log(data_.Measured(point)));
  if (const std::optional<std::vector<double>> sigma = LogErrors(data_))
    for (const double s : *sigma) inverseSigma_.push_back(1 / s);
}

// Adds LayerCount() rows to every later evaluation, so set it before a solver starts on the
// function.
void SmoothEarthFunction::SetReference(Reference reference) { reference_ = reference; }

TLayerModel SmoothEarthFunction::ModelAt(const Eigen::VectorXd& x) const {
  TLayerModel model(LayerCount());
  for (int i = 1; i <= LayerCount(); ++i) {
    model.SetResistivity(i, std::exp(x[i - 1]));
    // thicknesses_ has one entry fewer than there are layers; the last layer is the half-space.
    model.SetThickness(i, i < LayerCount() ? thicknesses_[static_cast<std::size_t>(i - 1)] : kHalfSpaceThickness);
  }
  return model;
}

void SmoothEarthFunction::operator()(const Eigen::VectorXd& x, Evaluation& evaluation) const {
  // Created before any arithmetic, so that the exponentials in ModelAt fall within the check as
  // well.
  FloatingPointFaultCheck check;
  const TLayerModel model = ModelAt(x);
  const int m = data_.Count();
  const int n = LayerCount();
  evaluation.calculated.resize(static_cast<std::size_t>(m));
  evaluation.residuals.resize(NumResiduals());
  // Zeroed because the difference and reference rows below write only their nonzero entries.
  evaluation.jacobian.setZero(NumResiduals(), n);
  // n resistivities come first, then n - 1 thicknesses: 5 derivatives for 3 layers.
  const std::size_t parameters = static_cast<std::size_t>(2 * n - 1);
  // The accurate engine fills one row per point in a single call; otherwise one row is overwritten
  // for each point and must be used before the next.
  std::vector<double> gradients(engine_ == ForwardEngine::Accurate ? static_cast<std::size_t>(m) * parameters
                                                                    : parameters);
  // The accurate engine computes the whole curve at once, from one set of
  // kernel samples (model/accurate_sounding_curve.h).
  if (engine_ == ForwardEngine::Accurate) curve_.CalculateWithLogGradient(model, evaluation.calculated, gradients);
  for (int k = 0; k < m; ++k) {
    std::span<const double> gradient(gradients.data(), parameters);
    if (engine_ == ForwardEngine::Accurate)
      gradient = std::span<const double>(gradients).subspan(static_cast<std::size_t>(k) * parameters, parameters);
    else
      evaluation.calculated[static_cast<std::size_t>(k)] =
          ApparentResistivityAndLogGradient(model, data_.Spacing(k + 1), gradients, engine_);
    const double calculated = evaluation.calculated[static_cast<std::size_t>(k)];
    const double weight = inverseSigma_.empty() ? 1.0 : inverseSigma_[static_cast<std::size_t>(k)];
    // The gradient is already that of the log, and the measured log is constant, so the Jacobian
    // row needs only the same weight.
    evaluation.residuals[k] = weight * (std::log(calculated) - lnMeasured_[static_cast<std::size_t>(k)]);
    // Only the resistivities vary: the thicknesses' derivatives are not used.
    for (int j = 0; j < n; ++j) evaluation.jacobian(k, j) = weight * gradient[static_cast<std::size_t>(j)];
  }
  // The root makes the squared residual carry the full regularisation: at 0.25 a step of 1 in x
  // gives 0.5, squared 0.25.
  for (int j = 0; j + 1 < n; ++j) {
    evaluation.residuals[m + j] = rootRegularisation_ * (x[j + 1] - x[j]);
    evaluation.jacobian(m + j, j) = -rootRegularisation_;
    evaluation.jacobian(m + j, j + 1) = rootRegularisation_;
  }
  // These rows follow the n - 1 differences: with 10 points and 4 layers the data take rows 0 to
  // 9, the differences 10 to 12 and the reference 13 to 16. The weight multiplies the
  // regularisation, so at 0 the reference has no pull either.
  if (reference_) {
    const double root = std::sqrt(regularisation_ * reference_->weight);
    for (int j = 0; j < n; ++j) {
      evaluation.residuals[m + n - 1 + j] = root * (x[j] - reference_->lnResistivity);
      evaluation.jacobian(m + n - 1 + j, j) = root;
    }
  }
  // A NaN or infinity in any residual carries into the sum, so one number stands for them all.
  check.Finish(evaluation.residuals.sum());
}

// Leaves out the penalty rows, so misfits at different regularisations can be compared.
double SmoothEarthFunction::DataMisfit(const Evaluation& evaluation) const {
  return evaluation.residuals.head(data_.Count()).squaredNorm();
}

// For x = 1, 3, 2 this is 4 + 1 = 5; a single layer gives 0.
double SmoothEarthFunction::Roughness(const Eigen::VectorXd& x) {
  double sum = 0;
  for (Eigen::Index j = 0; j + 1 < x.size(); ++j) sum += (x[j + 1] - x[j]) * (x[j + 1] - x[j]);
  return sum;
}

// Uses only the data rows, so neither this object's regularisation nor its reference affects the
// result. A squared norm of 30 with 4 layers gives 30 / (2 * 3) = 5. There must be at least two
// layers, or the divisor is 0.
double SmoothEarthFunction::BalancedRegularisation(const Eigen::VectorXd& x) const {
  const SmoothEarthFunction unregularised(data_, thicknesses_, 0.0);
  Evaluation at;
  unregularised(x, at);
  // Each difference row holds +1 and -1: its trace share is 2 per row.
  return at.jacobian.topRows(data_.Count()).squaredNorm() / (2.0 * (LayerCount() - 1));
}

}  // namespace kestrava
