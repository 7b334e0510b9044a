#include "inversion/smooth_earth_function.h"

#include <cmath>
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
  for (int point = 1; point <= data_.Count(); ++point) lnMeasured_.push_back(std::log(data_.Measured(point)));
  if (const std::optional<std::vector<double>> sigma = LogErrors(data_))
    for (const double s : *sigma) inverseSigma_.push_back(1 / s);
}

void SmoothEarthFunction::SetReference(Reference reference) { reference_ = reference; }

TLayerModel SmoothEarthFunction::ModelAt(const Eigen::VectorXd& x) const {
  TLayerModel model(LayerCount());
  for (int i = 1; i <= LayerCount(); ++i) {
    model.SetResistivity(i, std::exp(x[i - 1]));
    model.SetThickness(i, i < LayerCount() ? thicknesses_[static_cast<std::size_t>(i - 1)] : kHalfSpaceThickness);
  }
  return model;
}

void SmoothEarthFunction::operator()(const Eigen::VectorXd& x, Evaluation& evaluation) const {
  FloatingPointFaultCheck check;
  const TLayerModel model = ModelAt(x);
  const int m = data_.Count();
  const int n = LayerCount();
  evaluation.calculated.resize(static_cast<std::size_t>(m));
  evaluation.residuals.resize(NumResiduals());
  evaluation.jacobian.setZero(NumResiduals(), n);
  std::vector<double> gradient(static_cast<std::size_t>(2 * n - 1));
  for (int k = 0; k < m; ++k) {
    const double calculated = ApparentResistivityAndLogGradient(model, data_.Spacing(k + 1), gradient, engine_);
    evaluation.calculated[static_cast<std::size_t>(k)] = calculated;
    const double weight = inverseSigma_.empty() ? 1.0 : inverseSigma_[static_cast<std::size_t>(k)];
    evaluation.residuals[k] = weight * (std::log(calculated) - lnMeasured_[static_cast<std::size_t>(k)]);
    // Only the resistivities vary: the thicknesses' derivatives are not used.
    for (int j = 0; j < n; ++j) evaluation.jacobian(k, j) = weight * gradient[static_cast<std::size_t>(j)];
  }
  for (int j = 0; j + 1 < n; ++j) {
    evaluation.residuals[m + j] = rootRegularisation_ * (x[j + 1] - x[j]);
    evaluation.jacobian(m + j, j) = -rootRegularisation_;
    evaluation.jacobian(m + j, j + 1) = rootRegularisation_;
  }
  if (reference_) {
    const double root = std::sqrt(regularisation_ * reference_->weight);
    for (int j = 0; j < n; ++j) {
      evaluation.residuals[m + n - 1 + j] = root * (x[j] - reference_->lnResistivity);
      evaluation.jacobian(m + n - 1 + j, j) = root;
    }
  }
  check.Finish(evaluation.residuals.sum());
}

double SmoothEarthFunction::DataMisfit(const Evaluation& evaluation) const {
  return evaluation.residuals.head(data_.Count()).squaredNorm();
}

double SmoothEarthFunction::Roughness(const Eigen::VectorXd& x) {
  double sum = 0;
  for (Eigen::Index j = 0; j + 1 < x.size(); ++j) sum += (x[j + 1] - x[j]) * (x[j + 1] - x[j]);
  return sum;
}

double SmoothEarthFunction::BalancedRegularisation(const Eigen::VectorXd& x) const {
  const SmoothEarthFunction unregularised(data_, thicknesses_, 0.0);
  Evaluation at;
  unregularised(x, at);
  // Each difference row holds +1 and -1: its trace share is 2 per row.
  return at.jacobian.topRows(data_.Count()).squaredNorm() / (2.0 * (LayerCount() - 1));
}

}  // namespace kestrava
