#pragma once
// The model's curve as a report draws it: a continuous line over a dense set
// of spacings, each point computed with the geometry the data were measured
// with (their MN/2, or Wenner's), so the line passes where the data should lie.
#include <vector>

#include "data/sounding_data.h"
#include "model/layer_model.h"

namespace kestrava {

struct CurvePoint {
  double ab2 = 0;  // m
  double rho = 0;  // ohm.m
  friend bool operator==(const CurvePoint&, const CurvePoint&) = default;
};

// Spacings from low to high (both above 0, low <= high): low, then low
// times 10^(k / perDecade) while below high, then high itself.
std::vector<double> DenseSpacings(double low, double high, int perDecade);

// One line per run of consecutive points that share their potential
// electrodes: the same MN/2 (0 for the ideal array), or Wenner throughout
// (MN/2 = AB/2 / 3 at every spacing). Each line runs over its run's AB/2
// range on DenseSpacings; a run of one point is that point alone. Points a
// logarithmic plot cannot show (AB/2 or MN/2 not above 0 where needed, MN/2
// not below AB/2) start no run. Throws FloatingPointError where the model
// cannot be computed.
std::vector<std::vector<CurvePoint>> ModelCurves(const TLayerModel& model, const TSoundingData& data,
                                                 int perDecade = 24);

// The model's apparent resistivity at every point (index k for point k + 1),
// with the point's own MN/2. Throws FloatingPointError (AB/2 = 0, say) or
// std::invalid_argument (MN/2 not below AB/2) for a point no array can have.
std::vector<double> CalculatedAtPoints(const TLayerModel& model, const TSoundingData& data);

}  // namespace kestrava
