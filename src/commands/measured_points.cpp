#include "commands/measured_points.h"

#include <algorithm>
#include <map>
#include <utility>

#include "commands/plot_layers.h"

namespace kestrava {

std::vector<std::vector<int>> MeasuredSegments(const TSoundingData& data) {
  if (!data.HasMN2()) return {};
  std::map<double, std::vector<int>> byMN2;
  for (int point = 1; point <= data.Count(); ++point)
    if (data.MN2(point) > 0) byMN2[data.MN2(point)].push_back(point);
  std::vector<std::vector<int>> segments;
  for (auto& [mn2, points] : byMN2) {
    if (points.size() < 2) continue;
    std::stable_sort(points.begin(), points.end(), [&data](int a, int b) { return data.AB2(a) < data.AB2(b); });
    segments.push_back(std::move(points));
  }
  return segments;
}

void PlotMeasuredPoints(const TSoundingData& data, PlotPort& plot) {
  for (const std::vector<int>& segment : MeasuredSegments(data))
    for (std::size_t i = 1; i < segment.size(); ++i) {
      const int from = segment[i - 1], to = segment[i];
      plot.JoinXY(data.AB2(from), data.Measured(from), data.AB2(to), data.Measured(to), kMeasuredColor,
                  kMeasuredLayer);
    }
  for (int point = 1; point <= data.Count(); ++point)
    plot.AddXY(data.AB2(point), data.Measured(point), kMeasuredColor, kMeasuredLayer);
}

}  // namespace kestrava
