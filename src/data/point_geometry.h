#pragma once
// How a table shows where a point's electrodes stood: by AB/2 alone for the
// ideal Schlumberger array, by AB/2 and MN/2 for a sounding measured with a
// finite MN/2, by the spacing a for Wenner. The window's Interpretation page
// and kestrava-cli's tables and JSON show the same columns.
#include "data/sounding_data.h"
#include "data/wenner_spacing.h"

namespace kestrava {

enum class GeometryColumns { AB2, AB2AndMN2, WennerSpacing };

inline GeometryColumns GeometryColumnsOf(const TSoundingData& data) {
  if (data.Array() == ElectrodeArray::Wenner) return GeometryColumns::WennerSpacing;
  return data.HasMN2() ? GeometryColumns::AB2AndMN2 : GeometryColumns::AB2;
}

// The Wenner spacing a of point `point` of a Wenner data set, as it was read:
// MN/2 = 0.5 a is exact, so 2 MN/2 gives back a bit for bit (AB/2 / 1.5 need
// not).
inline double WennerSpacingOf(const TSoundingData& data, int point) { return 2 * data.MN2(point); }

}  // namespace kestrava
