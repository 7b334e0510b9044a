#include "inversion/smooth_model.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "inversion/data_error.h"
#include "inversion/fit.h"
#include "inversion/smooth_earth_function.h"
#include "inversion/sounding_jacobian.h"

namespace kestrava {

namespace {

static_assert(kMostSmoothLayers + 1 <= kMostGradientLayers, "the Jacobian must carry the smooth model");

// Six boundaries to a decade: finer than the spacings resolve (a sounding
// sees a layer's depth to a fraction of a decade), coarse enough to stay cheap.
constexpr double kSmoothLayersPerDecade = 6;
// The ladder's lambdas relative to the balanced one, from 10^1 down by half a
// decade per step: the strongest is nearly homogeneous, the weakest follows
// the data to far below any noise a sounding carries.
constexpr double kStrongestLog10 = 1;
constexpr double kLog10Step = 0.5;
// Enough for every smooth model to converge: each starts from its neighbour.
constexpr int kConvergedIterations = 30;
// Bisections of lambda between two ladder steps for the discrepancy principle.
constexpr int kDiscrepancyRefinements = 4;

LevenbergMarquardt::Options SmoothOptions(int iterations) {
  LevenbergMarquardt::Options options;
  // A smooth model is a picture: a relative change of 0.1 % in every
  // resistivity is far below what it shows.
  options.maxIterations = iterations;
  options.parameterTolerance = 1e-3;
  options.costTolerance = 1e-6;
  return options;
}

double LnMedian(const TSoundingData& data) {
  std::vector<double> values;
  for (int point = 1; point <= data.Count(); ++point) values.push_back(std::log(data.Measured(point)));
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

ParameterBox SmoothBox(const TSoundingData& data, int layers) {
  const Bounds bounds = DefaultBounds(data, ParameterKind::Resistivity);
  return {Eigen::VectorXd::Constant(layers, std::log(bounds.min)), Eigen::VectorXd::Constant(layers, std::log(bounds.max))};
}

// Solves at lambda from x; the step it ends at.
SmoothStep SolveSmooth(const TSoundingData& data, const std::vector<double>& thicknesses, double lambda,
                       Eigen::VectorXd x, int iterations, int& evaluations) {
  const SmoothEarthFunction function(data, thicknesses, lambda);
  SmoothEarthFunction::Evaluation end;
  const LevenbergMarquardt::Summary summary =
      LevenbergMarquardt(SmoothOptions(iterations)).Solve(function, SmoothBox(data, function.LayerCount()), x, end);
  evaluations += summary.evaluations;
  return {lambda, x, function.DataMisfit(end), SmoothEarthFunction::Roughness(x), end.calculated};
}

// The step of greatest curvature of the L-curve (ln misfit, ln roughness)
// turning from the misfit's fall to the roughness' rise.
std::size_t LCurveCorner(const std::vector<SmoothStep>& steps) {
  auto point = [&steps](std::size_t i) {
    // Floors keep a noise-free fit's misfit and a homogeneous model's
    // roughness on the plot.
    return Eigen::Vector2d(std::log(steps[i].misfit + 1e-300), std::log(steps[i].roughness + 1e-300));
  };
  std::size_t corner = steps.size() / 2;
  double sharpest = 0;
  for (std::size_t i = 1; i + 1 < steps.size(); ++i) {
    const Eigen::Vector2d a = point(i) - point(i - 1);
    const Eigen::Vector2d b = point(i + 1) - point(i);
    const Eigen::Vector2d c = point(i + 1) - point(i - 1);
    const double lengths = a.norm() * b.norm() * c.norm();
    if (!(lengths > 0)) continue;
    // Walking to weaker lambdas the curve runs left (misfit falls) and turns
    // up (roughness rises): a clockwise turn, a negative cross product.
    const double curvature = -2 * (a.x() * b.y() - a.y() * b.x()) / lengths;
    if (curvature > sharpest) {
      sharpest = curvature;
      corner = i;
    }
  }
  return corner;
}

// The smoothest model with chi^2 <= 1: the first such ladder step, refined
// by bisection of ln lambda towards the stronger step before it.
SmoothStep DiscrepancyStep(const TSoundingData& data, const SmoothLadder& ladder, JobProgress& progress,
                           int& evaluations) {
  const double target = data.Count();  // chi^2 = misfit / points <= 1
  const auto fits = std::ranges::find_if(ladder.steps, [target](const SmoothStep& s) { return s.misfit <= target; });
  if (fits == ladder.steps.end()) {
    progress.Advance(kDiscrepancyRefinements);
    return ladder.steps.back();
  }
  SmoothStep inside = *fits;
  if (fits == ladder.steps.begin()) {
    progress.Advance(kDiscrepancyRefinements);
    return inside;
  }
  double lnOutside = std::log(std::prev(fits)->regularisation);
  for (int i = 0; i < kDiscrepancyRefinements; ++i) {
    progress.CheckStop();
    const double lnMiddle = (lnOutside + std::log(inside.regularisation)) / 2;
    SmoothStep middle = SolveSmooth(data, ladder.thicknesses, std::exp(lnMiddle), inside.lnResistivity,
                                    kConvergedIterations, evaluations);
    if (middle.misfit <= target)
      inside = std::move(middle);
    else
      lnOutside = lnMiddle;
    progress.Advance();
  }
  return inside;
}

// The shortest and the longest AB/2.
std::pair<double, double> Ab2Range(const TSoundingData& data) {
  double minAb2 = data.AB2(1);
  double maxAb2 = data.AB2(1);
  for (int point = 2; point <= data.Count(); ++point) {
    minAb2 = std::min(minAb2, data.AB2(point));
    maxAb2 = std::max(maxAb2, data.AB2(point));
  }
  return {minAb2, maxAb2};
}

// The thin layers from min AB/2 / 10 to max AB/2 * deeper.
std::vector<double> ThinLayers(const TSoundingData& data, double deeper) {
  const auto [minAb2, maxAb2] = Ab2Range(data);
  const double top = minAb2 / 10;
  const double lnSpan = std::log(maxAb2 * deeper / top);
  const int layers = std::clamp(static_cast<int>(std::lround(kSmoothLayersPerDecade * lnSpan / std::log(10.0))),
                                kFewestSmoothLayers, kMostSmoothLayers);
  std::vector<double> thicknesses;
  double above = 0;
  for (int j = 0; j < layers; ++j) {
    const double bottom = top * std::exp(lnSpan * j / (layers - 1));
    thicknesses.push_back(bottom - above);
    above = bottom;
  }
  return thicknesses;
}

// The index needs layers below what the data see, where the references
// show: the thin layers reach this many times max AB/2 deeper than the
// smooth model's.
constexpr double kDoiDeeper = 4;

// The reference's pull on each layer relative to the data's mean pull on a
// layer (the trace of J^T J of the data rows at the homogeneous model over
// the layers): weak enough that the data decide wherever they say anything,
// strong enough that below that the model bends to the reference rather
// than carrying the deepest resolved value down. It is not tied to the
// smooth model's regularisation, which on noise-free data is so weak that
// no reference would show anywhere.
constexpr double kDoiReferenceWeight = 0.01;
// The roughness of the two fits, relative to the balanced regularisation,
// not the smooth model's own: on noise-free data the L-curve's corner lies so
// far down that the thin layers trade resistivity among themselves freely,
// and the index would show that trade, not the depth; tied to the balance
// the depth is the same with noise or without.
constexpr double kDoiRoughness = 0.01;
// From the homogeneous reference the fit needs more steps than along the
// ladder, each of whose models starts from its neighbour.
constexpr int kDoiIterations = 60;

// Sets doi.indexScale, doi.nearSurface and doi.depth from doi.index.
// Depths where the normalised index crosses the threshold are interpolated in
// log depth between the layers' DoiLayerDepth.
//
// The index is normalised by its largest value below the longest spacing,
// where the data see little and the references show in full: there the
// two fits may stop short of their references, or pass them, and a
// threshold on the plain index would move with that. The largest index of
// all (as in 2-D) often lies in the top few metres, where the two fits
// overshoot their references in layers above the shortest spacing, and
// would set the scale by what has nothing to do with depth.
//
// The depth is the shallowest below which the index stays above the
// threshold for good: walking up from the half-space, where it last falls to
// it. The first crossing from the top would stop wherever the index wanders
// a little above the threshold in a zone the data still decide (a resistive
// layer between conductors, seen by its rho h alone, or a middle that
// noisy data hold a little more loosely than clean ones).
//
// The thin layers above the shortest spacing are seen no better than the
// deep ones, but the data do decide what lies below them: the zone from the
// surface down to where the index of the deepest such layer above the
// threshold falls to it, no deeper than the shortest AB/2, is poorly
// resolved on its own and never taken as the depth of investigation.
void SetDepthsOfInvestigation(DepthOfInvestigation& doi, double minAb2, double maxAb2) {
  const int layers = static_cast<int>(doi.index.size());
  auto centre = [&doi](int j) { return DoiLayerDepth(doi, static_cast<std::size_t>(j)); };
  doi.indexScale = 0;
  for (int j = 0; j < layers; ++j)
    if (centre(j) >= maxAb2) doi.indexScale = std::max(doi.indexScale, doi.index[static_cast<std::size_t>(j)]);
  auto index = [&doi](int j) { return NormalisedDoiIndex(doi, static_cast<std::size_t>(j)); };
  // Between the centres of layers j - 1 and j, where the index crosses the threshold.
  auto crossing = [&](int j) {
    const double share = (doi.threshold - index(j - 1)) / (index(j) - index(j - 1));
    return std::exp(std::log(centre(j - 1)) + share * std::log(centre(j) / centre(j - 1)));
  };

  doi.nearSurface = 0;
  int deepest = -1;
  for (int j = 0; j + 1 < layers && centre(j) < minAb2; ++j)
    if (index(j) > doi.threshold) deepest = j;
  if (deepest >= 0) {
    const int j = deepest + 1;
    doi.nearSurface = index(j) <= doi.threshold ? std::min(crossing(j), minAb2) : minAb2;
  }

  doi.belowModel = index(layers - 1) <= doi.threshold;
  doi.depth = doi.tops.back();
  if (!doi.belowModel) {
    int j = layers - 1;
    while (j > 0 && index(j - 1) > doi.threshold) --j;
    // Up into the near-surface zone: the data hold no layer below it.
    doi.depth = std::max(j == 0 ? centre(0) : crossing(j), doi.nearSurface);
  }
}

}  // namespace

double DoiIndexAt(const DepthOfInvestigation& doi, double depth) {
  const auto above = std::ranges::upper_bound(doi.tops, depth);
  return doi.index[static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, above - doi.tops.begin() - 1))];
}

double DoiLayerDepth(const DepthOfInvestigation& doi, std::size_t layer) {
  if (layer + 1 == doi.tops.size()) return doi.tops[layer];
  return layer == 0 ? doi.tops[1] / 2 : std::sqrt(doi.tops[layer] * doi.tops[layer + 1]);
}

double NormalisedDoiIndex(const DepthOfInvestigation& doi, std::size_t layer) {
  // Two fits that agree everywhere: the data see through every layer.
  return doi.indexScale > 0 ? doi.index[layer] / doi.indexScale : 0.0;
}

double NormalisedDoiIndexAt(const DepthOfInvestigation& doi, double depth) {
  return doi.indexScale > 0 ? DoiIndexAt(doi, depth) / doi.indexScale : 0.0;
}

void AddDepthOfInvestigation(const TSoundingData& data, SmoothModel& smooth, const JobControl& control) {
  JobProgress progress(control, 2);
  const std::vector<double> thicknesses = ThinLayers(data, kDoiDeeper);
  const int layers = static_cast<int>(thicknesses.size()) + 1;
  double lnMean = 0;
  for (int point = 1; point <= data.Count(); ++point) lnMean += std::log(data.Measured(point));
  lnMean /= data.Count();
  const double lnRatio = std::log(kDoiReferenceRatio);
  DepthOfInvestigation doi;
  Eigen::VectorXd fitted[2];
  try {
    // The balanced regularisation has two entries of the difference rows per
    // row; a reference row has one.
    const double balanced = SmoothEarthFunction(data, thicknesses, 0.0)
                                .BalancedRegularisation(Eigen::VectorXd::Constant(layers, lnMean));
    ++doi.evaluations;
    for (int i = 0; i < 2; ++i) {
      progress.CheckStop();
      const double lnReference = lnMean + (i == 0 ? -lnRatio / 2 : lnRatio / 2);
      const double roughness = kDoiRoughness * balanced;
      SmoothEarthFunction function(data, thicknesses, roughness);
      function.SetReference({lnReference, kDoiReferenceWeight * 2 * balanced / roughness});
      Eigen::VectorXd x = Eigen::VectorXd::Constant(layers, lnReference);
      SmoothEarthFunction::Evaluation end;
      doi.evaluations += LevenbergMarquardt(SmoothOptions(kDoiIterations))
                             .Solve(function, SmoothBox(data, layers), x, end)
                             .evaluations;
      fitted[i] = std::move(x);
      progress.Advance();
    }
  } catch (const FloatingPointError&) {
    smooth.depthOfInvestigation.reset();
    return;
  }
  doi.referenceLow = std::exp(lnMean - lnRatio / 2);
  doi.referenceHigh = std::exp(lnMean + lnRatio / 2);
  for (int j = 0; j < layers; ++j) doi.index.push_back(std::abs(fitted[0][j] - fitted[1][j]) / lnRatio);

  double top = 0;
  for (int j = 0; j < layers; ++j) {
    doi.tops.push_back(top);
    if (j + 1 < layers) top += thicknesses[static_cast<std::size_t>(j)];
  }
  doi.threshold = kDoiThreshold;
  const auto [minAb2, maxAb2] = Ab2Range(data);
  SetDepthsOfInvestigation(doi, minAb2, maxAb2);
  smooth.depthOfInvestigation = std::move(doi);
}

std::vector<double> SmoothLayerThicknesses(const TSoundingData& data) { return ThinLayers(data, 1); }

SmoothLadder ComputeSmoothLadder(const TSoundingData& data, JobProgress& progress, int iterationsPerStep) {
  SmoothLadder ladder;
  ladder.thicknesses = SmoothLayerThicknesses(data);
  const int layers = static_cast<int>(ladder.thicknesses.size()) + 1;
  Eigen::VectorXd x = Eigen::VectorXd::Constant(layers, LnMedian(data));
  try {
    const double balanced = SmoothEarthFunction(data, ladder.thicknesses, 0.0).BalancedRegularisation(x);
    ++ladder.evaluations;
    for (int i = 0; i < kSmoothLadderSteps; ++i) {
      progress.CheckStop();
      const double lambda = balanced * std::pow(10.0, kStrongestLog10 - kLog10Step * i);
      ladder.steps.push_back(SolveSmooth(data, ladder.thicknesses, lambda, x, iterationsPerStep, ladder.evaluations));
      x = ladder.steps.back().lnResistivity;
      progress.Advance();
    }
  } catch (const FloatingPointError&) {
    // The start itself faults (the homogeneous model, or the step before):
    // the data lie beyond what the arithmetic carries at these thin layers.
    progress.Advance(kSmoothLadderSteps - static_cast<int>(ladder.steps.size()));
  }
  return ladder;
}

SmoothModel FitSmoothModel(const TSoundingData& data, const JobControl& control) {
  FitRequest check;
  check.data = data;
  CheckFitRequest(check, FreeStartValues::NotRead);
  JobProgress progress(control, kSmoothLadderSteps + kDiscrepancyRefinements);
  const SmoothLadder ladder = ComputeSmoothLadder(data, progress, kConvergedIterations);
  if (ladder.steps.empty()) throw FitRefused(FitRefusal::StartNotComputable);

  SmoothModel result;
  result.evaluations = ladder.evaluations;
  SmoothStep chosen;
  const double target = data.Count();
  const bool reachable =
      std::ranges::any_of(ladder.steps, [target](const SmoothStep& step) { return step.misfit <= target; });
  if (LogErrors(data) && reachable) {
    result.choice = RegularisationChoice::Discrepancy;
    chosen = DiscrepancyStep(data, ladder, progress, result.evaluations);
    result.chiSquared = chosen.misfit / data.Count();
  } else if (LogErrors(data)) {
    result.errorBelowScatter = true;
    result.choice = RegularisationChoice::LCurveCorner;
    chosen = ladder.steps[LCurveCorner(ladder.steps)];
    result.chiSquared = chosen.misfit / data.Count();
    progress.Advance(kDiscrepancyRefinements);
  } else {
    result.choice = RegularisationChoice::LCurveCorner;
    chosen = ladder.steps[LCurveCorner(ladder.steps)];
    progress.Advance(kDiscrepancyRefinements);
  }
  result.model = SmoothEarthFunction(data, ladder.thicknesses, 0.0).ModelAt(chosen.lnResistivity);
  result.calculated = chosen.calculated;
  result.rmsPercent = RmsPercent(result.calculated, data);
  result.regularisation = chosen.regularisation;
  result.roughness = chosen.roughness;
  return result;
}

}  // namespace kestrava
