#include "inversion/fit.h"

#include <algorithm>
#include <cmath>

#include "inversion/data_error.h"
#include "inversion/data_view.h"
#include "inversion/fit_report.h"
#include "inversion/fit_run.h"
#include "inversion/layer_growth.h"

namespace kestrava {

namespace {

// Huber's constant keeps 95 % efficiency for normal noise; Tukey's biweight
// then sets wild points aside entirely (weight 0 beyond its constant), which
// Huber's bounded but lasting pull never does. Huber first, being convex,
// finds the basin; Tukey's rounds refine within it.
constexpr double kHuberConstant = 1.345;
constexpr double kTukeyConstant = 4.685;
// Rounds end once no weight moves by more than this.
constexpr double kWeightChange = 1e-3;

std::vector<double> RobustWeights(const FitResult& fit, const TSoundingData& data, bool tukey) {
  const std::vector<double> normalised = NormalisedLogResiduals(fit.calculated, data, PointFactors(fit, data));
  std::vector<double> weights(normalised.size(), 0.0);
  for (int point = 1; point <= data.Count(); ++point) {
    if (!data.Used(point)) continue;
    const double u = std::abs(normalised[static_cast<std::size_t>(point - 1)]);
    double w;
    if (tukey) {
      const double t = u / kTukeyConstant;
      w = t < 1 ? (1 - t * t) * (1 - t * t) : 0.0;
    } else {
      w = u <= kHuberConstant ? 1.0 : kHuberConstant / u;
    }
    weights[static_cast<std::size_t>(point - 1)] = w;
  }
  return weights;
}

// Tukey's biweight loss 2 rho(u) of a normalised residual u, the misfit its
// reweighting minimises, as a share of u^2: 1 - t + t^2 / 3 with
// t = (u / c)^2, so about u^2 for a small residual; beyond c a point set
// aside counts c^2 / 3 (7.3) whatever its residual.
double TukeyLossShare(double u) {
  const double t = (u / kTukeyConstant) * (u / kTukeyConstant);
  return t < 1 ? 1 - t + t * t / 3 : 1 / (3 * t);
}

// The mean over the used points of the robust misfit: each squared log
// residual ((ln(f calculated) - ln measured) / sigma, sigma 1 where the data
// carry no errors) times TukeyLossShare of its normalised residual. A few
// wild points add a bounded share; a model that sets aside many points to
// fit the rest still counts them, so it explains the data only where it
// explains most of them. (The weighted mean sum w r^2 / sum w would not: a
// two-layer robust fit of a three-layer sounding reached chi^2 0.38 on the
// points it kept.)
double RobustMeanSquare(const FitResult& fit, const TSoundingData& data) {
  const std::optional<std::vector<double>> sigma = LogErrors(data);
  const std::vector<double> factors = PointFactors(fit, data);
  const std::vector<double> normalised = NormalisedLogResiduals(fit.calculated, data, factors);
  double sum = 0;
  for (int point = 1; point <= data.Count(); ++point) {
    if (!data.Used(point)) continue;
    const std::size_t p = static_cast<std::size_t>(point - 1);
    const double r = (std::log((factors.empty() ? 1.0 : factors[p]) * fit.calculated[p]) - std::log(data.Measured(point))) /
                     (sigma ? (*sigma)[p] : 1.0);
    sum += r * r * TukeyLossShare(normalised[p]);
  }
  return sum / data.UsedCount();
}

// Iteratively reweighted least squares from a plain fit: each round weights
// the points by their normalised residuals at the last fit and fits again
// from its model. Rounds whose fit cannot be computed end the refinement
// where it stands. The result keeps the account of the fit it started from
// (an automatic search's start counts, its iterations and evaluations, with
// every round's added).
FitResult RobustRefit(const FitRequest& request, FitResult fit) {
  FitRequest weighted = request;
  const int evaluations = fit.evaluations;
  const int iterations = fit.iterations;
  const int startsTried = fit.startsTried;
  const int startsReachingBest = fit.startsReachingBest;
  int spent = 0, rounds = 0;
  std::vector<double> weights(static_cast<std::size_t>(request.data.Count()), 1.0);
  for (int point = 1; point <= request.data.Count(); ++point)
    if (!request.data.Used(point)) weights[static_cast<std::size_t>(point - 1)] = 0;
  for (const bool tukey : {false, true}) {
    for (int round = 0; round < kRobustRounds; ++round) {
      std::vector<double> next = RobustWeights(fit, request.data, tukey);
      double change = 0;
      for (std::size_t i = 0; i < next.size(); ++i) change = std::max(change, std::abs(next[i] - weights[i]));
      // Too few points left to carry the model: keep the last fit.
      const auto carrying = std::ranges::count_if(next, [](double w) { return w > 0; });
      if (carrying < fit.freeParameters + std::max<int>(static_cast<int>(fit.segmentFactors.size()) - 1, 0)) break;
      weights = std::move(next);
      weighted.pointWeights = weights;
      std::optional<FitResult> refit = FitFrom(weighted, fit.model);
      if (!refit) break;
      spent += refit->evaluations;
      rounds += refit->iterations;
      fit = std::move(*refit);
      if (change <= kWeightChange) break;
    }
  }
  fit.weights = weights;
  fit.evaluations = evaluations + spent;
  fit.iterations = iterations + rounds;
  fit.startsTried = startsTried;
  fit.startsReachingBest = startsReachingBest;
  // Judged by the misfit the rounds minimised: a wild point set aside is an
  // outlier (listed as one) and adds a bounded share, not its residual.
  const double meanSquare = RobustMeanSquare(fit, request.data);
  const bool withErrors = LogErrors(request.data).has_value();
  if (withErrors) fit.chiSquared = meanSquare;
  fit.unexplained = UnexplainedMisfit(request.data, meanSquare, withErrors);
  return fit;
}

// A wild point pulls a plain fit towards itself, and with it the residuals
// of its neighbours: judged at that fit they would look wild too. So where
// the fit leaves any point beyond kOutlierResidual, the outliers are those
// of the robust fit from it, where only the wild points stand out. The
// robust look is no part of the fit: its model and account stay as they are.
FitResult Finished(const FitRequest& request, FitResult fit) {
  if (request.robust) return RobustRefit(request, std::move(fit));
  if (!fit.outliers.empty() && fit.freeParameters > 0) fit.outliers = RobustRefit(request, fit).outliers;
  return fit;
}

}  // namespace

std::optional<FitResult> FitFrom(const FitRequest& request, const TLayerModel& start) {
  std::optional<FitRun> run = FitRun::Start(request, start);
  if (!run) return std::nullopt;
  run->Iterate(request.options.maxIterations);
  return run->Result();
}

FitResult FitModel(const FitRequest& request) {
  CheckFitRequest(request, FreeStartValues::Checked);
  std::optional<FitResult> fit = FitFrom(request, request.start);
  if (!fit) throw FitRefused(FitRefusal::StartNotComputable);
  return Finished(request, std::move(*fit));
}

FitResult AutoFit(const FitRequest& request, const JobControl& control) {
  CheckFitRequest(request, FreeStartValues::NotRead);
  const int layers = request.start.LayerCount();
  // The fewer layers only give the last one its split starts: they are free,
  // the request's fixed values and bounds belong to its own layer count.
  const int first = std::min(layers, kFirstGrownLayers);
  int steps = kSmoothLadderSteps;
  for (int n = first; n <= layers; ++n) steps += LayerGrowth::Steps(n, n > first, n < layers ? kGrowingSearch : SearchOptions{});
  JobProgress progress(control, steps);
  // Points left out choose no start either: the smooth models that do are
  // computed on the points in use, each where its electrodes stood.
  LayerGrowth growth(MakeDataView(request.data, {}).points, progress);
  int evaluations = growth.SmoothEvaluations();
  for (int n = first; n < layers; ++n)
    evaluations += growth.Fit(FreeRequest(request.data, n, request.options), kGrowingSearch).evaluations;
  FitResult result = growth.Fit(request);
  result.evaluations += evaluations;
  return Finished(request, std::move(result));
}

}  // namespace kestrava
