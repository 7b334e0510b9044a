#include "inversion/automatic_starts.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>


namespace kestrava {

namespace {

// The depth a Schlumberger spacing sees best is about a third of AB/2.
constexpr double kDepthPerSpacing = 1.0 / 3.0;
// The contrast of the alternating starts: a factor of 4 each way from the median.
const double kLnContrast = std::log(4.0);

// exp within the normal doubles: a start value is clamped into the bounds
// anyway, and this raises no floating-point flag on the way.
double BoundedExp(double x) {
  const double lnLargest = std::log(std::numeric_limits<double>::max());
  const double lnSmallest = std::log(std::numeric_limits<double>::min());
  return std::exp(std::clamp(x, lnSmallest, lnLargest - 1e-9));
}

double LnMedian(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return std::log(values[middle]);
  return (std::log(values[middle - 1]) + std::log(values[middle])) / 2;
}

// ln of the measured curve at ln AB/2, interpolated linearly on the log-log
// plot between the nearest spacings and held constant beyond the ends.
double LnMeasuredAt(const TSoundingData& data, double lnAb2) {
  std::vector<std::pair<double, double>> curve;
  for (int point = 1; point <= data.Count(); ++point)
    curve.emplace_back(std::log(data.AB2(point)), std::log(data.Measured(point)));
  std::sort(curve.begin(), curve.end());
  // Written so that a NaN position (spacings at the ends of the double range
  // make ln of a depth infinite) is held at the first point too, never
  // searched for between the points.
  if (!(lnAb2 > curve.front().first)) return curve.front().second;
  if (!(lnAb2 < curve.back().first)) return curve.back().second;
  const auto above = std::lower_bound(curve.begin(), curve.end(), std::make_pair(lnAb2, -HUGE_VAL));
  const auto below = above - 1;
  const double span = above->first - below->first;
  if (span <= 0) return above->second;
  const double t = (lnAb2 - below->first) / span;
  return below->second + t * (above->second - below->second);
}

enum class Resistivities { Median, FollowCurve, HighLow, LowHigh };

}  // namespace

std::vector<TLayerModel> AutomaticStarts(const FitRequest& request) {
  const TSoundingData& data = request.data;
  const int n = request.start.LayerCount();
  std::vector<double> ab2;
  std::vector<double> measured;
  for (int point = 1; point <= data.Count(); ++point) {
    ab2.push_back(data.AB2(point));
    measured.push_back(data.Measured(point));
  }
  const auto [minAb2, maxAb2] = std::minmax_element(ab2.begin(), ab2.end());
  const double lnTop = std::log(*minAb2 * kDepthPerSpacing);
  const double lnBottom = std::log(*maxAb2 * kDepthPerSpacing);
  const double lnMedian = LnMedian(measured);

  // Boundary j (1 ... n-1) at the fraction f of the way from the shallowest
  // to the deepest depth on a log scale: either reaching both ends or spread
  // strictly inside.
  auto spreadToEnds = [n](int j) { return n == 2 ? 0.5 : static_cast<double>(j - 1) / (n - 2); };
  auto spreadInside = [n](int j) { return static_cast<double>(j) / n; };

  std::vector<TLayerModel> starts;
  for (const auto& fraction : {std::function<double(int)>(spreadToEnds), std::function<double(int)>(spreadInside)})
    for (const Resistivities resistivities :
         {Resistivities::Median, Resistivities::FollowCurve, Resistivities::HighLow, Resistivities::LowHigh}) {
      std::vector<double> lnDepth(static_cast<std::size_t>(n), 0.0);  // lnDepth[j] of boundary j
      for (int j = 1; j < n; ++j) lnDepth[static_cast<std::size_t>(j)] = lnTop + fraction(j) * (lnBottom - lnTop);

      TLayerModel start = request.start;
      double top = 0;
      for (int i = 1; i <= n; ++i) {
        double lnRho = lnMedian;
        if (resistivities == Resistivities::FollowCurve) {
          // The curve where the spacings see the layer's middle (below the
          // deepest boundary for the half-space).
          const double lnMiddle = i == 1   ? (n > 1 ? lnDepth[1] : lnTop) - std::log(2.0)
                                  : i == n ? lnDepth[static_cast<std::size_t>(n - 1)] + std::log(2.0)
                                           : (lnDepth[static_cast<std::size_t>(i - 1)] + lnDepth[static_cast<std::size_t>(i)]) / 2;
          lnRho = LnMeasuredAt(data, lnMiddle - std::log(kDepthPerSpacing));
        } else if (resistivities != Resistivities::Median) {
          const bool high = (i % 2 == 1) == (resistivities == Resistivities::HighLow);
          lnRho = lnMedian + (high ? kLnContrast : -kLnContrast);
        }
        const ParameterId rho{ParameterKind::Resistivity, i};
        if (!request.Setup(rho).fixed) SetParameterValue(start, rho, BoundedExp(lnRho));
        if (i < n) {
          const double bottom = BoundedExp(lnDepth[static_cast<std::size_t>(i)]);
          const ParameterId h{ParameterKind::Thickness, i};
          if (!request.Setup(h).fixed) SetParameterValue(start, h, bottom - top);
          top = bottom;
        }
      }
      if (std::find(starts.begin(), starts.end(), start) == starts.end()) starts.push_back(start);
    }
  return starts;
}

}  // namespace kestrava
