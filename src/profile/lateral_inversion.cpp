#include "profile/lateral_inversion.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "inversion/data_error.h"
#include "inversion/fit.h"
#include "inversion/fit_report.h"
#include "inversion/layer_growth.h"
#include "inversion/layered_earth_function.h"
#include "inversion/sparse_step_solver.h"
#include "model/floating_point_check.h"

namespace kestrava {

namespace {

using SparseMatrix = SparseStepSolver::Matrix;
using Triplet = Eigen::Triplet<double>;

// Below this share of the distance a gap counts as this share.
constexpr double kLeastGapShare = 0.01;
// The error every point of a sounding is weighted by, as a percentage.
struct SoundingError {
  double percent = 0;  // 0: the data's own
  bool estimated = false;
};

SoundingError ErrorOf(const TSoundingData& data, const FitResult& independent) {
  if (LogErrors(data)) return {};
  const int free = 2 * independent.model.LayerCount() - 1;
  if (data.Count() <= free) return {kUnestimatedErrorPercent, true};
  // The independent fit of data without errors minimised the plain log misfit.
  const double sigma = std::sqrt(independent.logMisfit / (data.Count() - free));
  return {std::clamp(100 * sigma, kLeastEstimatedErrorPercent, 100.0), true};
}

// The stacked system: one block of variables per sounding (ln rho_1..n,
// ln h_1..n-1, as LayeredEarthFunction orders them), the data rows of each
// sounding, then the constraint rows of each neighbour pair.
class LineSystem {
 public:
  struct Evaluation {
    Eigen::VectorXd residuals;
    SparseMatrix jacobian;
    std::vector<LayeredEarthFunction::Evaluation> blocks;
  };

  LineSystem(const std::vector<LineSounding>& line, const std::vector<FitResult>& independent,
             const LateralOptions& options)
      : layers_(independent.front().model.LayerCount()), block_(2 * layers_ - 1) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      errors_.push_back(ErrorOf(line[i].data, independent[i]));
      FitRequest request = FreeRequest(line[i].data, layers_, {});
      if (errors_.back().estimated) request.data = WithErrorPercent(request.data, errors_.back().percent);
      request.start = independent[i].model;
      functions_.emplace_back(request, request.start);
      dataRows_ += functions_.back().NumResiduals();
    }
    if (options.constraint)
      for (std::size_t i = 0; i + 1 < line.size(); ++i)
        inverseConstraintSigma_.push_back(
            1 / ConstraintSigma(*options.constraint, line[i + 1].distance - line[i].distance));
    const Eigen::Index n = Variables();
    box_.lower.resize(n);
    box_.upper.resize(n);
    for (int i = 0; i < Soundings(); ++i) {
      box_.lower.segment(Offset(i), block_) = functions_[static_cast<std::size_t>(i)].Box().lower;
      box_.upper.segment(Offset(i), block_) = functions_[static_cast<std::size_t>(i)].Box().upper;
    }
  }

  int NumResiduals() const {
    return static_cast<int>(dataRows_ + static_cast<Eigen::Index>(inverseConstraintSigma_.size()) * block_);
  }
  int NumParameters() const { return static_cast<int>(Variables()); }
  int Soundings() const { return static_cast<int>(functions_.size()); }
  Eigen::Index Variables() const { return static_cast<Eigen::Index>(Soundings()) * block_; }
  Eigen::Index Offset(int sounding) const { return static_cast<Eigen::Index>(sounding) * block_; }
  int Block() const { return block_; }
  int Layers() const { return layers_; }
  const ParameterBox& Box() const { return box_; }
  const LayeredEarthFunction& Function(int i) const { return functions_[static_cast<std::size_t>(i)]; }
  const SoundingError& Error(int i) const { return errors_[static_cast<std::size_t>(i)]; }
  Eigen::Index DataRows() const { return dataRows_; }

  Eigen::VectorXd StartPoint() const {
    Eigen::VectorXd x(Variables());
    for (int i = 0; i < Soundings(); ++i) x.segment(Offset(i), block_) = Function(i).StartPoint();
    return x;
  }

  // Throws FloatingPointError where x cannot be evaluated.
  void operator()(const Eigen::VectorXd& x, Evaluation& evaluation) const {
    const Eigen::Index constraintRows =
        static_cast<Eigen::Index>(inverseConstraintSigma_.size()) * block_;
    evaluation.residuals.resize(dataRows_ + constraintRows);
    evaluation.blocks.resize(functions_.size());
    std::vector<Triplet> entries;
    entries.reserve(static_cast<std::size_t>(dataRows_ * block_ + 2 * constraintRows * block_));
    Eigen::Index row = 0;
    for (int i = 0; i < Soundings(); ++i) {
      LayeredEarthFunction::Evaluation& block = evaluation.blocks[static_cast<std::size_t>(i)];
      Function(i)(Eigen::VectorXd(x.segment(Offset(i), block_)), block);
      const Eigen::Index m = block.residuals.size();
      evaluation.residuals.segment(row, m) = block.residuals;
      for (Eigen::Index k = 0; k < m; ++k)
        for (int j = 0; j < block_; ++j) entries.emplace_back(row + k, Offset(i) + j, block.jacobian(k, j));
      row += m;
    }
    FloatingPointFaultCheck check;
    for (std::size_t gap = 0; gap < inverseConstraintSigma_.size(); ++gap) {
      const int left = static_cast<int>(gap);
      const double weight = inverseConstraintSigma_[gap];
      for (int k = 0; k < layers_; ++k) {
        evaluation.residuals[row] = weight * (x[Offset(left) + k] - x[Offset(left + 1) + k]);
        entries.emplace_back(row, Offset(left) + k, weight);
        entries.emplace_back(row, Offset(left + 1) + k, -weight);
        ++row;
      }
      // ln d_k = ln(sum of h_1..h_k); d ln d_k / d ln h_j = h_j / d_k.
      for (int k = 1; k < layers_; ++k) {
        double difference = 0;
        for (const int side : {0, 1}) {
          const Eigen::Index first = Offset(left + side) + layers_;
          double depth = 0;
          for (int j = 0; j < k; ++j) depth += std::exp(x[first + j]);
          const double sign = side == 0 ? 1.0 : -1.0;
          difference += sign * std::log(depth);
          for (int j = 0; j < k; ++j) entries.emplace_back(row, first + j, sign * weight * std::exp(x[first + j]) / depth);
        }
        evaluation.residuals[row] = weight * difference;
        ++row;
      }
    }
    check.Finish(evaluation.residuals.sum());
    evaluation.jacobian.resize(row, Variables());
    evaluation.jacobian.setFromTriplets(entries.begin(), entries.end());
  }

  double DataMisfit(const Evaluation& evaluation) const {
    return evaluation.residuals.head(dataRows_).squaredNorm();
  }

 private:
  int layers_;
  int block_;
  std::vector<LayeredEarthFunction> functions_;
  std::vector<SoundingError> errors_;
  std::vector<double> inverseConstraintSigma_;
  Eigen::Index dataRows_ = 0;
  ParameterBox box_;
};

// The covariance block of each sounding from the stacked J^T J at the end;
// nothing where it cannot be factorised (a direction nothing determines).
std::vector<std::optional<Eigen::MatrixXd>> CovarianceBlocks(const LineSystem& system,
                                                             const LineSystem::Evaluation& end) {
  std::vector<std::optional<Eigen::MatrixXd>> blocks(static_cast<std::size_t>(system.Soundings()));
  const SparseMatrix jt = end.jacobian.transpose();
  const SparseMatrix jtj = jt * end.jacobian;
  Eigen::SimplicialLDLT<SparseMatrix> solver;
  FloatingPointFaultCheck check;
  try {
    solver.compute(jtj);
    if (solver.info() != Eigen::Success) return blocks;
    // A pivot that is nothing beside the largest is a direction no data
    // and no constraint determine.
    const Eigen::VectorXd pivots = solver.vectorD();
    if (pivots.minCoeff() <= pivots.cwiseAbs().maxCoeff() * 1e-12) return blocks;
    for (int i = 0; i < system.Soundings(); ++i) {
      Eigen::MatrixXd unit = Eigen::MatrixXd::Zero(system.Variables(), system.Block());
      for (int j = 0; j < system.Block(); ++j) unit(system.Offset(i) + j, j) = 1;
      const Eigen::MatrixXd columns = solver.solve(unit);
      blocks[static_cast<std::size_t>(i)] = columns.middleRows(system.Offset(i), system.Block());
    }
    check.Finish(0.0);
  } catch (const FloatingPointError&) {
    return std::vector<std::optional<Eigen::MatrixXd>>(static_cast<std::size_t>(system.Soundings()));
  }
  return blocks;
}

std::optional<double> FactorOf(const std::optional<Eigen::MatrixXd>& covariance, const Eigen::VectorXd& combination) {
  if (!covariance) return std::nullopt;
  const double variance = combination.dot(*covariance * combination);
  if (!(variance >= 0)) return std::nullopt;
  const double deviation = std::sqrt(variance);
  if (deviation >= std::log(kUnresolvedFactor)) return std::nullopt;
  return std::exp(deviation);
}

std::vector<FittedLayer> ReportLayers(const LayeredEarthFunction& function, const Eigen::VectorXd& x,
                                      const TLayerModel& model, const std::optional<Eigen::MatrixXd>& covariance) {
  const int n = model.LayerCount();
  std::vector<FittedLayer> layers;
  double depth = 0;
  Eigen::VectorXd depthCombination = Eigen::VectorXd::Zero(2 * n - 1);
  for (int i = 1; i <= n; ++i) {
    FittedLayer layer;
    const ParameterId rho{ParameterKind::Resistivity, i};
    const Eigen::VectorXd lnRho = function.LogParameterGradient(rho);
    layer.resistivity = model.Resistivity(i);
    layer.resistivityAtBound = function.AtBound(rho, x);
    layer.resistivityFactor = FactorOf(covariance, lnRho);
    layer.depth = depth;
    if (depth > 0) layer.depthFactor = FactorOf(covariance, depthCombination / depth);
    if (i < n) {
      const ParameterId h{ParameterKind::Thickness, i};
      const Eigen::VectorXd lnH = function.LogParameterGradient(h);
      const double thickness = model.Thickness(i);
      layer.thickness = thickness;
      layer.thicknessAtBound = function.AtBound(h, x);
      layer.thicknessFactor = FactorOf(covariance, lnH);
      layer.conductance = thickness / layer.resistivity;
      layer.conductanceFactor = FactorOf(covariance, lnH - lnRho);
      layer.transverseResistance = thickness * layer.resistivity;
      layer.transverseResistanceFactor = FactorOf(covariance, lnH + lnRho);
      depth += thickness;
      depthCombination += thickness * lnH;
    }
    layers.push_back(layer);
  }
  return layers;
}

}  // namespace

double ConstraintSigma(const LateralConstraint& constraint, double gap) {
  const double effective = std::max(std::abs(gap), kLeastGapShare * constraint.distance);
  return std::log1p(constraint.variation) * effective / constraint.distance;
}

std::vector<LineSounding> LineSoundings(const SoundingLine& line) {
  std::vector<LineSounding> soundings;
  for (const LineStation& station : line.stations) soundings.push_back({StationView(station).points, station.distance});
  return soundings;
}

std::vector<FitResult> IndependentFits(const std::vector<LineSounding>& line, int layers, const JobControl& control,
                                       int* refusedSounding) {
  std::vector<FitResult> fits;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (control.stop.stop_requested()) throw FitCancelled();
    try {
      FitRequest request = FreeRequest(line[i].data, layers, {});
      fits.push_back(AutoFit(request, JobControl{control.stop, {}}));
    } catch (const FitRefused&) {
      if (refusedSounding) *refusedSounding = static_cast<int>(i);
      throw;
    }
    if (control.progress) control.progress(static_cast<int>(i) + 1, static_cast<int>(line.size()));
  }
  return fits;
}

LateralResult FitLateral(const std::vector<LineSounding>& line, const std::vector<FitResult>& independent,
                         const LateralOptions& options) {
  if (line.empty() || line.size() != independent.size())
    throw std::invalid_argument("FitLateral: one independent fit per sounding");
  for (const FitResult& fit : independent)
    if (fit.model.LayerCount() != independent.front().model.LayerCount())
      throw std::invalid_argument("FitLateral: the independent fits differ in layer count");
  if (options.constraint && !(options.constraint->variation > 0 && options.constraint->distance > 0))
    throw std::invalid_argument("FitLateral: the constraint's variation and distance must be above 0");

  const LineSystem system(line, independent, options);
  Eigen::VectorXd x = system.StartPoint();
  LineSystem::Evaluation current;
  try {
    system(x, current);
  } catch (const FloatingPointError&) {
    throw FitRefused(FitRefusal::StartNotComputable);
  }

  LateralResult result;
  result.evaluations = 1;
  double cost = current.residuals.squaredNorm();
  // Without constraints the soundings share nothing, and each independent
  // fit already ended where its own data stopped it: a stacked solve would
  // only wander along the valleys of equivalent models they stopped in.
  if (options.constraint) {
    LevenbergMarquardtOptions solverOptions;
    solverOptions.maxIterations = options.maxIterations;
    solverOptions.parameterTolerance = options.parameterTolerance;
    solverOptions.costTolerance = options.costTolerance;
    const LevenbergMarquardtSummary summary =
        SparseLevenbergMarquardt(solverOptions).Continue(system, system.Box(), x, current);
    result.iterations = summary.iterations;
    result.evaluations += summary.evaluations;
    result.stopReason = summary.status;
    cost = summary.finalCost;
  }

  const std::vector<std::optional<Eigen::MatrixXd>> covariance =
      options.constraint ? CovarianceBlocks(system, current)
                         : std::vector<std::optional<Eigen::MatrixXd>>(static_cast<std::size_t>(system.Soundings()));
  RelativeMisfitSum lineMisfit;
  int points = 0;
  for (int i = 0; i < system.Soundings(); ++i) {
    const LayeredEarthFunction& function = system.Function(i);
    const LayeredEarthFunction::Evaluation& block = current.blocks[static_cast<std::size_t>(i)];
    const Eigen::VectorXd xi = x.segment(system.Offset(i), system.Block());
    LateralSoundingResult sounding;
    FitResult& fit = sounding.fit;
    fit.model = options.constraint ? function.ModelAt(xi) : independent[static_cast<std::size_t>(i)].model;
    fit.model.SetThickness(fit.model.LayerCount(), kHalfSpaceThickness);
    fit.calculated = block.calculated;
    fit.logMisfit = block.residuals.squaredNorm();
    fit.chiSquared = fit.logMisfit / function.NumResiduals();
    fit.iterations = result.iterations;
    fit.evaluations = result.evaluations;
    fit.stopReason = result.stopReason;
    fit.freeParameters = function.NumParameters();
    fit.rmsPercent = RmsPercent(fit.calculated, function.Data());
    // Unconstrained, each sounding's factors are its own fit's: the stack's
    // covariance would only repeat them block by block, and a block its data
    // leave singular would not blank the others'.
    fit.layers = options.constraint ? ReportLayers(function, xi, fit.model, covariance[static_cast<std::size_t>(i)])
                                    : independent[static_cast<std::size_t>(i)].layers;
    sounding.errorPercent = system.Error(i).percent;
    sounding.errorEstimated = system.Error(i).estimated;
    const TSoundingData& data = function.Data();
    lineMisfit.Add(fit.calculated, data);
    // A left-out point weighs nothing in the misfit, so it counts in no χ².
    points += function.NumResiduals();
    result.soundings.push_back(std::move(sounding));
  }
  result.dataMisfit = system.DataMisfit(current);
  result.constraintMisfit = cost - result.dataMisfit;
  result.chiSquared = result.dataMisfit / points;
  result.rmsPercent = lineMisfit.Percent();
  return result;
}

}  // namespace kestrava
