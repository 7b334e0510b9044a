#include "profile/lateral_inversion.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

#include "inversion/data_error.h"
#include "inversion/fit.h"
#include "inversion/fit_report.h"
#include "inversion/layer_growth.h"
#include "inversion/layered_earth_function.h"
#include "model/floating_point_check.h"

namespace kestrava {

namespace {

using SparseMatrix = Eigen::SparseMatrix<double>;
using Triplet = Eigen::Triplet<double>;

// Below this share of the distance a gap counts as this share.
constexpr double kLeastGapShare = 0.01;
// Marquardt's scaling, as the single-sounding solver clamps it.
constexpr double kMinDiagonal = 1e-6;
constexpr double kMaxDiagonal = 1e32;
constexpr double kStartRadius = 1e4;
constexpr double kMinRadius = 1e-32;
constexpr double kMaxRadius = 1e16;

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

struct StepSystem {
  SparseMatrix jtj;
  Eigen::VectorXd gradient;  // J^T r
  std::vector<bool> held;    // on a bound the descent leads out of
};

StepSystem SystemAt(const LineSystem::Evaluation& at, const Eigen::VectorXd& x, const ParameterBox& box) {
  StepSystem system;
  const SparseMatrix jt = at.jacobian.transpose();
  system.jtj = (jt * at.jacobian).pruned();
  system.gradient = jt * at.residuals;
  system.held.assign(static_cast<std::size_t>(x.size()), false);
  for (Eigen::Index j = 0; j < x.size(); ++j)
    system.held[static_cast<std::size_t>(j)] = (x[j] <= box.lower[j] && system.gradient[j] > 0) ||
                                               (x[j] >= box.upper[j] && system.gradient[j] < 0);
  return system;
}

// Solves (J^T J + D / radius) step = -J^T r with the held variables kept;
// false when the system cannot be factorised.
bool SolveStep(const StepSystem& system, double damping, Eigen::SimplicialLDLT<SparseMatrix>& solver,
               Eigen::VectorXd& step) {
  const Eigen::Index n = system.gradient.size();
  std::vector<Triplet> entries;
  entries.reserve(static_cast<std::size_t>(system.jtj.nonZeros() + n));
  for (int outer = 0; outer < system.jtj.outerSize(); ++outer)
    for (SparseMatrix::InnerIterator it(system.jtj, outer); it; ++it)
      if (!system.held[static_cast<std::size_t>(it.row())] && !system.held[static_cast<std::size_t>(it.col())])
        entries.emplace_back(it.row(), it.col(), it.value());
  Eigen::VectorXd rhs = -system.gradient;
  for (Eigen::Index j = 0; j < n; ++j) {
    if (system.held[static_cast<std::size_t>(j)]) {
      entries.emplace_back(j, j, 1.0);
      rhs[j] = 0;
    } else {
      const double diagonal = std::clamp(system.jtj.coeff(j, j), kMinDiagonal, kMaxDiagonal);
      entries.emplace_back(j, j, diagonal * damping);
    }
  }
  SparseMatrix damped(n, n);
  damped.setFromTriplets(entries.begin(), entries.end());
  FloatingPointFaultCheck check;
  try {
    solver.compute(damped);
    if (solver.info() != Eigen::Success) return false;
    step = solver.solve(rhs);
    check.Finish(step.sum());
  } catch (const FloatingPointError&) {
    return false;
  }
  return solver.info() == Eigen::Success;
}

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
  const ParameterBox& box = system.Box();
  Eigen::VectorXd x = system.StartPoint();
  LineSystem::Evaluation current;
  LineSystem::Evaluation trial;
  try {
    system(x, current);
  } catch (const FloatingPointError&) {
    throw FitRefused(FitRefusal::StartNotComputable);
  }

  LateralResult result;
  result.evaluations = 1;
  double cost = current.residuals.squaredNorm();
  double radius = kStartRadius;
  double shrink = 2;
  Eigen::SimplicialLDLT<SparseMatrix> solver;
  Eigen::VectorXd step(x.size());
  StepSystem steps = SystemAt(current, x, box);
  // Without constraints the soundings share nothing, and each independent
  // fit already ended where its own data stopped it: a stacked solve would
  // only wander along the valleys of equivalent models they stopped in.
  if (!options.constraint) result.stopReason = StopReason::NoFreeParameters;
  while (options.constraint) {
    if (result.iterations >= options.maxIterations) {
      result.stopReason = StopReason::IterationLimit;
      break;
    }
    ++result.iterations;
    const bool solved = SolveStep(steps, 1 / radius, solver, step);
    const Eigen::VectorXd xTrial = (x + step).cwiseMax(box.lower).cwiseMin(box.upper);
    step = xTrial - x;
    const double largestChange = step.size() ? step.cwiseAbs().maxCoeff() : 0.0;
    bool accepted = false;
    double trialCost = 0;
    if (solved) {
      try {
        ++result.evaluations;
        system(xTrial, trial);
        trialCost = trial.residuals.squaredNorm();
        accepted = trialCost < cost;
      } catch (const FloatingPointError&) {
        // A step too far for the arithmetic: damp more.
      }
    }
    if (!accepted) {
      if (solved && largestChange <= options.parameterTolerance) {
        result.stopReason = StopReason::ParameterChange;
        break;
      }
      radius /= shrink;
      shrink *= 2;
      if (radius < kMinRadius) {
        result.stopReason = StopReason::NoImprovement;
        break;
      }
      continue;
    }
    // The gain ratio: the decrease achieved over the one the linear model promised.
    const double predicted = -(2 * steps.gradient.dot(step) + (current.jacobian * step).squaredNorm());
    const double decrease = cost - trialCost;
    const double gain = predicted > 0 ? decrease / predicted : 0;
    const double g = 2 * gain - 1;
    radius = std::min(kMaxRadius, radius / std::max(1.0 / 3.0, 1.0 - g * g * g));
    shrink = 2;
    const double previousCost = cost;
    x = xTrial;
    cost = trialCost;
    std::swap(current, trial);
    if (largestChange <= options.parameterTolerance) {
      result.stopReason = StopReason::ParameterChange;
      break;
    }
    if (decrease <= options.costTolerance * previousCost) {
      result.stopReason = StopReason::MisfitChange;
      break;
    }
    steps = SystemAt(current, x, box);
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
