#include "inversion/global_search.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "inversion/fit_run.h"

namespace kestrava {

namespace {

struct Run {
  FitRun fit;
  std::size_t start;  // index in the starts
  const Run* follows = nullptr;  // the better run of its basin, if it was not continued
};

// Whether two models lie within tolerance of each other in every log parameter.
bool Near(const TLayerModel& a, const TLayerModel& b, double tolerance) {
  for (const ParameterId id : ModelParameters(a.LayerCount()))
    if (!(std::abs(std::log(ParameterValue(a, id)) - std::log(ParameterValue(b, id))) <= tolerance)) return false;
  return true;
}

bool SameOptimum(double rms, double bestRms) {
  return (rms <= kNegligibleRmsPercent && bestRms <= kNegligibleRmsPercent) || rms <= bestRms * (1 + kSameOptimumShare);
}

void SortByCost(std::vector<Run>& runs) {
  std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.fit.Cost() < b.fit.Cost(); });
}

// The runs of the distinct starts after their first iterations.
std::vector<Run> StartRuns(const FitRequest& request, const std::vector<TLayerModel>& starts, JobProgress& progress,
                           const SearchOptions& options, int& tried) {
  std::vector<Run> runs;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    progress.CheckStop();
    const auto earlier = starts.begin() + static_cast<std::ptrdiff_t>(i);
    const bool repeated =
        std::any_of(starts.begin(), earlier, [&](const TLayerModel& other) { return Near(other, starts[i], options.sameStart); });
    if (!repeated) {
      ++tried;
      if (std::optional<FitRun> run = FitRun::Start(request, starts[i])) {
        run->Iterate(options.firstIterations);
        runs.push_back({std::move(*run), i});
      }
    }
    progress.Advance();
  }
  return runs;
}

}  // namespace

int SearchSteps(int starts, const SearchOptions& options) { return starts + options.continued; }

FitResult SearchFromStarts(const FitRequest& request, const std::vector<TLayerModel>& starts, JobProgress& progress,
                           const SearchOptions& options) {
  int tried = 0;
  std::vector<Run> runs = StartRuns(request, starts, progress, options, tried);
  if (runs.empty()) throw FitRefused(FitRefusal::StartNotComputable);
  SortByCost(runs);
  const auto screened = static_cast<std::size_t>(std::ceil(static_cast<double>(runs.size()) * options.screened));
  for (std::size_t i = 0; i < std::min(screened, runs.size()); ++i) {
    progress.CheckStop();
    FitRun& fit = runs[i].fit;
    const int screening = options.screeningIterations - options.firstIterations;
    if (options.lateIterations > 0 && screening > kScreeningTail) {
      fit.Iterate(screening - kScreeningTail);
      const double before = fit.Cost();
      fit.Iterate(kScreeningTail);
      if (fit.Cost() * kStillFalling < before) fit.Iterate(options.lateIterations);
    } else {
      fit.Iterate(screening);
    }
  }
  SortByCost(runs);

  std::vector<Run*> ended;
  int continued = 0;
  bool exact = false;
  for (Run& run : runs) {
    const TLayerModel model = run.fit.Model();
    const auto basin = std::find_if(ended.begin(), ended.end(), [&](const Run* other) {
      return Near(model, other->fit.Model(), options.sameBasin);
    });
    if (basin != ended.end()) {
      run.follows = *basin;
      continue;
    }
    if (!run.fit.Finished()) {
      // A run that explains the data to the last digit cannot be beaten:
      // the basins after it are not worth their iterations.
      if (continued == options.continued || exact) continue;
      ++continued;
      progress.CheckStop();
      while (!run.fit.Finished()) {
        const double before = run.fit.Cost();
        run.fit.Iterate(kSettlingIterations);
        if (run.fit.Cost() > before * (1 - kSettledShare)) break;
      }
      progress.Advance();
    }
    exact = exact || run.fit.Result().rmsPercent <= kNegligibleRmsPercent;
    ended.push_back(&run);
  }
  // The steps of the runs not continued, one by one as the others.
  for (; continued < options.continued; ++continued) {
    progress.CheckStop();
    progress.Advance();
  }

  Run* const best = *std::min_element(ended.begin(), ended.end(), [](const Run* a, const Run* b) {
    return a->fit.Cost() < b->fit.Cost() || (a->fit.Cost() == b->fit.Cost() && a->start < b->start);
  });
  // The kept run goes on from where it settled to its limit. The runs that
  // settled beside it stopped where it did: they reached its optimum when
  // they reached its misfit there.
  const double settledRms = best->fit.Result().rmsPercent;
  best->fit.Iterate(request.options.maxIterations);
  if (!best->fit.Stopped())
    best->fit.Extend(KeptRunIterationLimit(request.options.maxIterations) - request.options.maxIterations);
  FitResult result = best->fit.Result();
  std::vector<const Run*> reaching;
  for (const Run* run : ended) {
    const double rms = run == best ? result.rmsPercent : run->fit.Result().rmsPercent;
    if (SameOptimum(rms, result.rmsPercent) || SameOptimum(rms, settledRms)) reaching.push_back(run);
  }
  result.startsTried = tried;
  result.startsReachingBest = static_cast<int>(std::ranges::count_if(runs, [&reaching](const Run& run) {
    return std::ranges::find(reaching, run.follows ? run.follows : &run) != reaching.end();
  }));
  result.evaluations = 0;
  for (const Run& run : runs) result.evaluations += run.fit.Evaluations();
  return result;
}

}  // namespace kestrava
