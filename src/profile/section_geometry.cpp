#include "profile/section_geometry.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "data/number_format.h"
#include "data/sounding_refusal.h"

namespace kestrava {

std::vector<StationSpan> StationSpans(const std::vector<double>& distances) {
  std::vector<StationSpan> spans;
  const std::size_t n = distances.size();
  for (std::size_t i = 0; i < n; ++i) {
    StationSpan span{distances[i], distances[i] - kLoneStationHalfWidth, distances[i] + kLoneStationHalfWidth};
    if (i > 0) span.left = (distances[i - 1] + distances[i]) / 2;
    if (i + 1 < n) span.right = (distances[i] + distances[i + 1]) / 2;
    if (n > 1 && i == 0) span.left = 2 * distances[i] - span.right;
    if (n > 1 && i + 1 == n) span.right = 2 * distances[i] - span.left;
    spans.push_back(span);
  }
  return spans;
}

std::optional<std::string> SectionPlaceProblem(const SoundingLine& line) {
  // The stations are in order along the line: those at one place are neighbours.
  const std::vector<LineStation>& stations = line.stations;
  for (std::size_t first = 0; first + 1 < stations.size(); ++first) {
    std::size_t end = first + 1;
    while (end < stations.size() && stations[end].distance == stations[first].distance) ++end;
    if (end == first + 1) continue;
    std::vector<std::string> names;
    for (std::size_t i = first; i < end; ++i) names.push_back(stations[i].name);
    return "soundings stand at one place, " + FormatAllDigits(stations[first].distance) + " m along the line (" +
           ListedNames(names) + "): a section needs each sounding at a place of its own";
  }
  std::vector<double> distances;
  for (const LineStation& station : stations) distances.push_back(station.distance);
  const std::vector<StationSpan> spans = StationSpans(distances);
  if (!spans.empty() && !std::isfinite(spans.back().right - spans.front().left))
    return "the line from sounding " + QuotedValue(stations.front().name) + " to sounding " +
           QuotedValue(stations.back().name) + " reaches beyond any distance a section can show: check their x and y";
  return std::nullopt;
}

std::vector<PseudoSectionCell> PseudoSectionCells(const SoundingLine& line) {
  std::vector<double> distances;
  for (const LineStation& station : line.stations) distances.push_back(station.distance);
  const std::vector<StationSpan> spans = StationSpans(distances);
  std::vector<PseudoSectionCell> cells;
  for (int s = 0; s < line.Count(); ++s) {
    const TSoundingData& data = line.stations[static_cast<std::size_t>(s)].data;
    // ln rhoa summed per AB/2, and how many points had it.
    std::map<double, std::pair<double, int>> byAb2;
    for (int k = 1; k <= data.Count(); ++k) {
      auto& [sum, count] = byAb2[data.AB2(k)];
      sum += std::log(data.Measured(k));
      ++count;
    }
    std::vector<std::pair<double, double>> points;  // AB/2, rhoa
    for (const auto& [ab2, sum] : byAb2) points.emplace_back(ab2, std::exp(sum.first / sum.second));
    for (std::size_t k = 0; k < points.size(); ++k) {
      const double ab2 = points[k].first;
      double above = k > 0 ? std::sqrt(points[k - 1].first * ab2) : 0;
      double below = k + 1 < points.size() ? std::sqrt(ab2 * points[k + 1].first) : 0;
      if (points.size() == 1) {
        above = ab2 / std::sqrt(10.0);
        below = ab2 * std::sqrt(10.0);
      }
      if (k == 0 && points.size() > 1) above = ab2 * ab2 / below;
      if (k + 1 == points.size() && points.size() > 1) below = ab2 * ab2 / above;
      const StationSpan& span = spans[static_cast<std::size_t>(s)];
      cells.push_back({s, span.left, span.right, above, below, ab2, points[k].second});
    }
  }
  return cells;
}

double SectionDepth(const std::vector<StationModel>& stations) {
  double deepest = 0;
  for (const StationModel& station : stations) {
    deepest = std::max(deepest, TopDepth(station.model, station.model.LayerCount()));
  }
  return std::max(1.0, 1.5 * deepest);
}

InterpretedSection MakeInterpretedSection(const std::vector<StationModel>& stations, double columnShare,
                                          double depth) {
  InterpretedSection section;
  if (stations.empty()) return section;
  section.byElevation =
      std::ranges::all_of(stations, [](const StationModel& station) { return station.elevation.has_value(); });
  std::vector<double> distances;
  double highest = -HUGE_VAL;
  for (const StationModel& station : stations) {
    distances.push_back(station.distance);
    if (section.byElevation) highest = std::max(highest, *station.elevation);
  }
  // Levels: depth downwards, or elevation upwards; 'lower' is the level below.
  const double sign = section.byElevation ? -1.0 : 1.0;
  section.top = section.byElevation ? highest : 0;
  section.bottom = section.top + sign * depth;
  const std::vector<StationSpan> spans = StationSpans(distances);

  // Each column's interfaces as levels, surface first and the section's bottom last.
  std::vector<std::vector<double>> levels;
  for (std::size_t s = 0; s < stations.size(); ++s) {
    const StationModel& station = stations[s];
    const double surface = section.byElevation ? *station.elevation : 0;
    std::vector<double> column{surface};
    double d = 0;
    for (int layer = 1; layer < station.model.LayerCount(); ++layer) {
      d += station.model.Thickness(layer);
      column.push_back(surface + sign * d);
    }
    column.push_back(section.bottom);
    // A boundary below the section's bottom is cut there.
    for (double& level : column) level = section.byElevation ? std::max(level, section.bottom) : std::min(level, section.bottom);
    levels.push_back(column);

    const StationSpan& span = spans[s];
    const double half = columnShare * (span.right - span.left) / 2;
    for (int layer = 1; layer <= station.model.LayerCount(); ++layer)
      section.blocks.push_back({static_cast<int>(s), layer, span.centre - half, span.centre + half,
                                column[static_cast<std::size_t>(layer - 1)], column[static_cast<std::size_t>(layer)],
                                station.model.Resistivity(layer)});
  }
  for (std::size_t s = 0; s + 1 < stations.size(); ++s) {
    const TLayerModel& a = stations[s].model;
    const TLayerModel& b = stations[s + 1].model;
    if (a.LayerCount() != b.LayerCount()) continue;
    const StationSpan& left = spans[s];
    const StationSpan& right = spans[s + 1];
    const double leftEdge = left.centre + columnShare * (left.right - left.left) / 2;
    const double rightEdge = right.centre - columnShare * (right.right - right.left) / 2;
    for (int layer = 1; layer <= a.LayerCount(); ++layer) {
      const auto k = static_cast<std::size_t>(layer);
      section.bands.push_back({static_cast<int>(s), layer, leftEdge, rightEdge, levels[s][k - 1], levels[s][k],
                               levels[s + 1][k - 1], levels[s + 1][k],
                               std::sqrt(a.Resistivity(layer) * b.Resistivity(layer))});
    }
  }
  return section;
}

namespace {

double ResistivityAt(const TLayerModel& model, double depth) {
  double bottom = 0;
  for (int layer = 1; layer < model.LayerCount(); ++layer) {
    bottom += model.Thickness(layer);
    if (depth < bottom) return model.Resistivity(layer);
  }
  return model.Resistivity(model.LayerCount());
}

}  // namespace

std::optional<double> ContinuousResistivity(const std::vector<StationModel>& stations, bool byElevation, double x,
                                            double level) {
  if (stations.empty()) return std::nullopt;
  std::size_t right = 0;
  while (right < stations.size() && stations[right].distance < x) ++right;
  const std::size_t left = right == 0 ? 0 : right - 1;
  right = std::min(right, stations.size() - 1);
  const double gap = stations[right].distance - stations[left].distance;
  const double w = gap > 0 ? std::clamp((x - stations[left].distance) / gap, 0.0, 1.0) : 0.0;
  const auto ground = [&](const StationModel& s) { return byElevation ? *s.elevation : 0.0; };
  const double surface = (1 - w) * ground(stations[left]) + w * ground(stations[right]);
  const double depth = byElevation ? surface - level : level;
  if (depth < 0) return std::nullopt;
  const double a = std::log(ResistivityAt(stations[left].model, depth));
  const double b = std::log(ResistivityAt(stations[right].model, depth));
  return std::exp((1 - w) * a + w * b);
}

}  // namespace kestrava
