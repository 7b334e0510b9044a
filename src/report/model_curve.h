#pragma once
// The model's curve as a report draws it: a continuous line over a dense set
// of spacings, each point computed with the geometry the data were measured
// with (their MN/2, or Wenner's), so the line passes where the data should lie.
#include <optional>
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

// Whether an array can measure at the point at all: AB/2 above 0, MN/2 0 (the
// ideal array) or above 0 and below AB/2. The data text lets through points
// that are not (AB/2 = 0, say): nothing is computed for them.
bool MeasurablePoint(const TSoundingData& data, int point);

// One line per run of consecutive points that share their potential
// electrodes: the same MN/2 (0 for the ideal array), or Wenner throughout
// (MN/2 = AB/2 / 3 at every spacing). Each line runs over its run's AB/2
// range on DenseSpacings; a run of one point is that point alone. Points that
// are not MeasurablePoint start no run. Throws FloatingPointError where the
// model cannot be computed.
std::vector<std::vector<CurvePoint>> ModelCurves(const TLayerModel& model, const TSoundingData& data,
                                                 int perDecade = 24);

// The model's apparent resistivity at the point with its own MN/2; nothing
// where it is not MeasurablePoint.
std::optional<double> CalculatedAt(const TLayerModel& model, const TSoundingData& data, int point);

// The RMS % of the model over the data (inversion/fit.h), where every point
// is measurable and its measured value above 0; nothing otherwise.
std::optional<double> ModelRmsPercent(const TLayerModel& model, const TSoundingData& data);

// The chi-square of the model over the data (inversion/data_error.h), where
// every point carries an error (LogErrors), is measurable, and its measured
// and calculated values are above 0; nothing otherwise.
std::optional<double> ModelChiSquared(const TLayerModel& model, const TSoundingData& data);

}  // namespace kestrava
