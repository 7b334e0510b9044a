#include "profile/sounding_line.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace kestrava {

SoundingLine MakeSoundingLine(std::vector<LineStation> stations) {
  if (stations.empty()) throw LineRefused("no soundings on the line");
  std::set<std::string> names;
  for (const LineStation& station : stations) {
    if (!names.insert(station.name).second) throw LineRefused("two soundings are named '" + station.name + "'");
    if (station.data.Count() == 0) throw LineRefused("sounding '" + station.name + "' has no points");
  }
  const auto withY = std::ranges::count_if(stations, [](const LineStation& s) { return s.y.has_value(); });
  if (withY != 0 && withY != static_cast<long>(stations.size()))
    throw LineRefused("some soundings have a y and others not: give every sounding a y, or none");
  if (withY == 0) {
    std::ranges::stable_sort(stations, {}, &LineStation::x);
    for (LineStation& station : stations) station.distance = station.x;
  } else {
    double distance = 0;
    for (std::size_t i = 0; i < stations.size(); ++i) {
      if (i > 0) distance += std::hypot(stations[i].x - stations[i - 1].x, *stations[i].y - *stations[i - 1].y);
      stations[i].distance = distance;
    }
  }
  return SoundingLine{std::move(stations)};
}

}  // namespace kestrava
