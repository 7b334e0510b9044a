/*
 * Turns loose stations into an ordered, measured line and refuses those that cannot form one.
 * MakeSoundingLine takes the stations by value, checks names, points and y values first, then
 * sorts or measures, and checks the total length last, since that needs the distances. Later code
 * can therefore count on at least one station and on distances that do not decrease. Messages that
 * list names get them from ListedNames.
 */
#include "profile/sounding_line.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "data/sounding_refusal.h"

namespace kestrava {

namespace {

constexpr std::size_t kNamesListed = 3;

}  // namespace

DataView StationView(const LineStation& station) { return MakeDataView(station.data, station.choices); }

// Four names are listed in full; five give the first three "and 2 more".
std::string ListedNames(const std::vector<std::string>& names) {
  // "and 1 more" would say less than the name itself.
  const std::size_t listed = names.size() <= kNamesListed + 1 ? names.size() : kNamesListed;
  std::string text;
  for (std::size_t i = 0; i < listed; ++i) text += (i == 0 ? "" : ", ") + names[i];
  if (listed < names.size()) text += " and " + std::to_string(names.size() - listed) + " more";
  return text;
}

SoundingLine MakeSoundingLine(std::vector<LineStation> stations) {
  if (stations.empty()) throw LineRefused("no soundings on the line");
  std::set<std::string, std::less<>> names;
  std::set<std::string, std::less<>> sharedSet;
  std::vector<std::string> shared;
  for (const LineStation& station : stations) {
    // The second insert runs when the first finds the name taken, so a name used three times is
    // still reported once.
    if (!names.insert(station.name).second && sharedSet.insert(station.name).second) shared.push_back(station.name);
    if (station.data.Count() == 0) throw LineRefused("sounding '" + station.name + "' has no points");
  }
  if (!shared.empty())
    throw LineRefused("soundings share " + std::string(shared.size() == 1 ? "a name" : "names") + " (" +
                      ListedNames(shared) + "): give each sounding a name of its own");
  const auto withY = std::ranges::count_if(stations, [](const LineStation& s) { return s.y.has_value(); });
  if (withY != 0 && withY != static_cast<long>(stations.size()))
    throw LineRefused("some soundings have a y and others not: give every sounding a y, or none");
  if (withY == 0) {
    std::ranges::stable_sort(stations, {}, &LineStation::x);
    for (LineStation& station : stations) station.distance = station.x;
  } else {
    double distance = 0;
    for (std::size_t i = 0; i < stations.size(); ++i) {
      // Both y values can be dereferenced because a mix of stations with and without y was refused
      // above. Places (0, 0), (3, 4) and (3, 10) get distances 0, 5 and 11.
      if (i > 0) distance += std::hypot(stations[i].x - stations[i - 1].x, *stations[i].y - *stations[i - 1].y);
      stations[i].distance = distance;
    }
  }
  // Every gap between neighbours is within the line's length: where that is
  // finite, so are the gaps the fit and the sections measure.
  if (!std::isfinite(stations.back().distance - stations.front().distance))
    throw LineRefused("the line from sounding " + QuotedValue(stations.front().name) + " to sounding " +
                      QuotedValue(stations.back().name) + " is longer than any distance can be: check their x and y");
  return SoundingLine{std::move(stations)};
}

}  // namespace kestrava
