#pragma once
// How a table shows where a point's electrodes stood: by AB/2 alone for the
// ideal Schlumberger array, by AB/2 and MN/2 for a sounding measured with a
// finite MN/2, by the spacing a for Wenner. The window's Interpretation page
// and kestrava-cli's tables and JSON show the same columns.
#include <vector>

#include "data/sounding_data.h"
#include "data/wenner_spacing.h"

namespace kestrava {

//
// A dipole-dipole or pole-dipole sounding shows a and n, a pole-pole sounding
// a, and electrodes anywhere their distances AM, AN, BM and BN (empty where
// an electrode is absent).
enum class GeometryColumns { AB2, AB2AndMN2, WennerSpacing, SpacingAndSeparation, PolePoleSpacing, Distances };

inline GeometryColumns GeometryColumnsOf(const TSoundingData& data) {
  switch (data.Array()) {
    case ElectrodeArray::Wenner: return GeometryColumns::WennerSpacing;
    case ElectrodeArray::DipoleDipole:
    case ElectrodeArray::PoleDipole: return GeometryColumns::SpacingAndSeparation;
    case ElectrodeArray::PolePole: return GeometryColumns::PolePoleSpacing;
    case ElectrodeArray::General: return GeometryColumns::Distances;
    case ElectrodeArray::Schlumberger: break;
  }
  return data.HasMN2() ? GeometryColumns::AB2AndMN2 : GeometryColumns::AB2;
}

// The names of a four-electrode sounding's geometry columns ("a", "n";
// "a"; the distances "AM", "AN", "BM", "BN" that any point has) and a
// point's values under them (0 for an electrode absent at that point):
// what a table of the sounding holds, so that it reads back. Empty for
// Schlumberger and Wenner.
struct FourElectrodeColumn {
  const char* name;
  double (*value)(const TSoundingData& data, int point);
};

inline std::vector<FourElectrodeColumn> FourElectrodeColumnsOf(const TSoundingData& data) {
  constexpr FourElectrodeColumn a{"a", [](const TSoundingData& d, int p) { return d.SpacingA(p); }};
  constexpr FourElectrodeColumn n{"n", [](const TSoundingData& d, int p) { return d.SeparationN(p); }};
  constexpr FourElectrodeColumn distances[] = {
      {"AM", [](const TSoundingData& d, int p) { return d.Spacing(p).am; }},
      {"AN", [](const TSoundingData& d, int p) { return d.Spacing(p).an; }},
      {"BM", [](const TSoundingData& d, int p) { return d.Spacing(p).bm; }},
      {"BN", [](const TSoundingData& d, int p) { return d.Spacing(p).bn; }},
  };
  switch (data.Array()) {
    case ElectrodeArray::DipoleDipole:
    case ElectrodeArray::PoleDipole: return {a, n};
    case ElectrodeArray::PolePole: return {a};
    case ElectrodeArray::General: {
      std::vector<FourElectrodeColumn> present;
      for (const FourElectrodeColumn& column : distances)
        for (int point = 1; point <= data.Count(); ++point)
          if (column.value(data, point) != 0) {
            present.push_back(column);
            break;
          }
      return present;
    }
    default: return {};
  }
}

// What the curve's abscissa is for each array, for an axis title: "AB/2"
// for Schlumberger and Wenner (whose points sit at AB/2 = 1.5 a), the
// mean electrode distance for the others, named by what it comes to.
inline const char* AbscissaName(ElectrodeArray array) noexcept {
  switch (array) {
    case ElectrodeArray::DipoleDipole: return "(n+1)\u00B7a";
    case ElectrodeArray::PoleDipole: return "(n+\u00BD)\u00B7a";
    case ElectrodeArray::PolePole: return "a";
    case ElectrodeArray::General: return "mean electrode distance";
    default: return "AB/2";
  }
}

// The Wenner spacing a of point `point` of a Wenner data set, as it was read.
inline double WennerSpacingOf(const TSoundingData& data, int point) { return WennerSpacingFromMN2(data.MN2(point)); }

}  // namespace kestrava
