#pragma once
// The smooth model as a least-squares function for LevenbergMarquardt: many
// thin layers of fixed thickness whose log resistivities are the variables,
// fitted to the data with a first-difference roughness penalty (Occam's
// inversion). Its residuals are the data's, as in LayeredEarthFunction
// (weighted by the data's errors where they carry them), followed by
// sqrt(regularisation) * (ln rho_{j+1} - ln rho_j) for each pair of
// neighbouring layers. With a reference model it is also drawn towards a
// homogeneous reference: sqrt(regularisation * referenceWeight) *
// (ln rho_j - ln reference) for each layer, so that where the data say
// nothing the model shows the reference (the depth of investigation compares
// two such models).
#include <optional>
#include <vector>

#include <Eigen/Core>

#include "data/sounding_data.h"
#include "inversion/levenberg_marquardt.h"
#include "model/accurate_sounding_curve.h"
#include "model/forward_engine.h"
#include "model/layer_model.h"

namespace kestrava {

class SmoothEarthFunction {
 public:
  struct Evaluation : LeastSquaresEvaluation {
    std::vector<double> calculated;  // at point k + 1 at index k
  };

  // thicknesses of the layers above the half-space (all above 0); the data
  // have passed CheckFitRequest. Throws std::invalid_argument for more layers
  // than the Jacobian carries (kMostGradientLayers).
  // The accurate engine unless asked otherwise, as every interpretation.
  SmoothEarthFunction(const TSoundingData& data, std::vector<double> thicknesses, double regularisation,
                      ForwardEngine engine = ForwardEngine::Accurate);

  struct Reference {
    double lnResistivity = 0;
    double weight = 0;  // relative to the roughness' rows
  };
  void SetReference(Reference reference);

  int NumResiduals() const noexcept {
    return data_.Count() + LayerCount() - 1 + (reference_ ? LayerCount() : 0);
  }
  int NumParameters() const noexcept { return LayerCount(); }
  int LayerCount() const noexcept { return static_cast<int>(thicknesses_.size()) + 1; }

  // Throws FloatingPointError when the model at x cannot be evaluated.
  void operator()(const Eigen::VectorXd& x, Evaluation& evaluation) const;

  // The model of resistivities exp(x).
  TLayerModel ModelAt(const Eigen::VectorXd& x) const;

  // The sum of squares of the data's residuals and of the first differences
  // (unweighted by the regularisation) in an evaluation.
  double DataMisfit(const Evaluation& evaluation) const;
  static double Roughness(const Eigen::VectorXd& x);

  // The regularisation at which the roughness weighs about as much as the
  // data in the normal equations at x: the traces of J^T J of the data rows
  // and of the difference rows taken equal.
  double BalancedRegularisation(const Eigen::VectorXd& x) const;

 private:
  TSoundingData data_;
  ForwardEngine engine_;
  AccurateSoundingCurve curve_;  // the accurate engine's whole curve of the data
  std::vector<double> thicknesses_;
  double rootRegularisation_;
  double regularisation_;
  std::optional<Reference> reference_;
  std::vector<double> lnMeasured_;
  std::vector<double> inverseSigma_;  // empty: every point weighs 1
};

}  // namespace kestrava
