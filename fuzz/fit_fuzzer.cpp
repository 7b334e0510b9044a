// FitModel (or AutoFit) over any data text Load accepts and any start model.
// The first line describes the fit: an optional "auto", the layer count, the
// start resistivities and thicknesses (missing ones 0) and a mask of fixed
// parameters in fit order, then a word of flags: bit 0 a robust fit, bit 1
// shifted segments (the second half of the points then measured with an MN/2
// of a fifth of their smallest AB/2), bits 2 ... points left out (bit k + 2
// leaves point k + 1 out); the remaining lines are the data text.
//
// Invariants:
// - the fit returns or refuses with FitRefused (a start model the arithmetic
//   cannot carry included); nothing else escapes;
// - a result took no more iterations than allowed, and every number in it is
//   finite: the model (positive, free parameters within their bounds, fixed
//   ones bit for bit the start's), the curve, the misfit and the factors
//   (1 ... kUnresolvedFactor, or none);
// - outliers are used points in increasing order; weights, where a robust fit
//   gives them, one per point within [0, 1] and 0 for a point left out;
//   segment factors within [0.1, 10], the first held at 1;
// - the same request fits the same way twice.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_text.h"
#include "data/text_lines.h"
#include "fuzz_check.h"
#include "inversion/fit.h"
#include "inversion/global_search.h"
#include "model/floating_point_check.h"

namespace {

using namespace kestrava;

// Inputs stay fast: a fit costs points x iterations x layers.
constexpr int kMostPoints = 64;
constexpr int kMostAutomaticPoints = 24;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while (pos < line.size()) {
    const std::size_t start = line.find_first_not_of(" \t", pos);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
    words.push_back(line.substr(start, end - start));
    pos = end;
  }
  return words;
}

double Number(std::string_view word) {
  double value = 0;
  std::from_chars(word.data(), word.data() + word.size(), value);
  return value;
}

// An integer word; 0 for anything else.
unsigned Integer(std::string_view word) {
  unsigned value = 0;
  std::from_chars(word.data(), word.data() + word.size(), value);
  return value;
}

bool Finite(const std::optional<double>& value) { return !value || std::isfinite(*value); }

bool FactorSound(const std::optional<double>& factor) {
  return !factor || (*factor >= 1 && *factor <= kUnresolvedFactor);
}

void CheckResult(const FitRequest& request, const FitResult& fit, bool automatic) {
  const int n = request.start.LayerCount();
  const int one = automatic ? KeptRunIterationLimit(request.options.maxIterations) : request.options.maxIterations;
  const int limit = request.robust ? one * (1 + 2 * kRobustRounds) : one;
  FUZZ_CHECK(fit.iterations >= 0 && fit.iterations <= limit, "%d iterations", fit.iterations);
  FUZZ_CHECK(std::isfinite(fit.rmsPercent) && std::isfinite(fit.logMisfit), "misfit %g %g", fit.rmsPercent,
             fit.logMisfit);
  FUZZ_CHECK(fit.model.LayerCount() == n && static_cast<int>(fit.layers.size()) == n, "layer count");
  FUZZ_CHECK(fit.calculated.size() == static_cast<std::size_t>(request.data.Count()), "curve size");
  for (const double value : fit.calculated) FUZZ_CHECK(std::isfinite(value), "calculated %g", value);
  for (const ParameterId id : ModelParameters(n)) {
    const double value = ParameterValue(fit.model, id);
    const double start = ParameterValue(request.start, id);
    FUZZ_CHECK(std::isfinite(value) && value > 0, "%s = %g", ParameterName(id).c_str(), value);
    if (request.Setup(id).fixed) {
      FUZZ_CHECK(SameBits(value, start), "fixed %s moved", ParameterName(id).c_str());
    } else {
      const Bounds bounds = DefaultBounds(request.data, id.kind);
      FUZZ_CHECK(value >= bounds.min && value <= bounds.max, "%s = %g beyond [%g, %g]", ParameterName(id).c_str(),
                 value, bounds.min, bounds.max);
    }
  }
  for (std::size_t i = 0; i < fit.outliers.size(); ++i) {
    const int point = fit.outliers[i];
    FUZZ_CHECK(point >= 1 && point <= request.data.Count() && request.data.Used(point) &&
                   (i == 0 || point > fit.outliers[i - 1]),
               "outlier %d", point);
  }
  FUZZ_CHECK(fit.weights.empty() == !request.robust, "weights without a robust fit, or none with one");
  if (!fit.weights.empty()) {
    FUZZ_CHECK(fit.weights.size() == static_cast<std::size_t>(request.data.Count()), "weights size");
    for (int point = 1; point <= request.data.Count(); ++point) {
      const double w = fit.weights[static_cast<std::size_t>(point - 1)];
      FUZZ_CHECK(w >= 0 && w <= 1 && (request.data.Used(point) || w == 0), "weight %g of point %d", w, point);
    }
  }
  for (std::size_t i = 0; i < fit.segmentFactors.size(); ++i) {
    const SegmentFactor& segment = fit.segmentFactors[i];
    FUZZ_CHECK(segment.factor >= 0.1 && segment.factor <= 10 && (i > 0 || segment.factor == 1) &&
                   FactorSound(segment.uncertainty),
               "segment factor %g", segment.factor);
  }
  for (const FittedLayer& layer : fit.layers) {
    FUZZ_CHECK(FactorSound(layer.resistivityFactor) && FactorSound(layer.thicknessFactor) &&
                   FactorSound(layer.conductanceFactor) && FactorSound(layer.transverseResistanceFactor),
               "a factor outside 1 ... kUnresolvedFactor");
    FUZZ_CHECK(FactorSound(layer.depthFactor), "a depth factor outside 1 ... kUnresolvedFactor");
    FUZZ_CHECK(std::isfinite(layer.depth) && Finite(layer.conductance) && Finite(layer.transverseResistance),
               "a layer value not finite");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::vector<std::string> lines =
      SplitTextLines(std::string_view(reinterpret_cast<const char*>(bytes), size));
  if (lines.empty()) return 0;
  std::vector<std::string_view> words = Words(lines[0]);
  const bool automatic = !words.empty() && words[0] == "auto";
  if (automatic) words.erase(words.begin());

  const DataTextParse parsed = ParseDataText(std::span<const std::string>(lines).subspan(1));
  if (parsed.error != DataTextError::None) return 0;
  const int points = parsed.data.Count();
  if (points > (automatic ? kMostAutomaticPoints : kMostPoints)) return 0;

  // 8 and 9 are refused.
  const int layers = static_cast<int>(std::clamp(words.empty() ? 1u : Integer(words[0]), 1u, 9u));
  FitRequest request;
  request.data = parsed.data;
  request.start = TLayerModel(layers);
  const std::vector<ParameterId> parameters = ModelParameters(layers);
  for (std::size_t j = 0; j < parameters.size(); ++j) {
    const double value = j + 1 < words.size() ? Number(words[j + 1]) : 0.0;
    SetParameterValue(request.start, parameters[j], value);
  }
  const std::size_t maskWord = parameters.size() + 1;
  const auto mask = maskWord < words.size() ? Integer(words[maskWord]) : 0u;
  for (std::size_t j = 0; j < parameters.size() && j < 32; ++j)
    if (mask >> j & 1u) request.SetSetup(parameters[j], {true, std::nullopt, std::nullopt});
  const auto flags = maskWord + 1 < words.size() ? Integer(words[maskWord + 1]) : 0u;
  request.robust = (flags & 1u) != 0;
  request.shiftSegments = (flags & 2u) != 0;
  if (request.shiftSegments && points >= 2) {
    std::vector<double> mn2(static_cast<std::size_t>(points) + 1, 0.0);
    double smallest = HUGE_VAL;
    for (int point = points / 2 + 1; point <= points; ++point) smallest = std::min(smallest, request.data.AB2(point));
    for (int point = points / 2 + 1; point <= points; ++point) mn2[static_cast<std::size_t>(point)] = smallest / 5;
    if (std::isfinite(smallest) && smallest > 0) request.data.SetMN2(std::move(mn2));
  }
  for (int point = 1; point <= points && point + 1 < 32; ++point)
    if (flags >> (point + 1) & 1u) request.data.SetUsed(point, false);

  auto fit = [&] { return automatic ? AutoFit(request) : FitModel(request); };
  try {
    const FitResult first = fit();
    CheckResult(request, first, automatic);
    const FitResult second = fit();
    FUZZ_CHECK(first.model == second.model && SameBits(first.logMisfit, second.logMisfit) &&
                   first.iterations == second.iterations && first.calculated == second.calculated,
               "the same request fitted differently");
    FUZZ_CHECK(first.outliers == second.outliers && first.weights == second.weights, "flagged differently");
  } catch (const FitRefused&) {
  }
  return 0;
}
