#pragma once
// Calculate: reads the layer model from the table, computes the apparent
// resistivity at every point of the data set, rewrites the data text with the
// calculated column and plots the calculated points.
#include <optional>
#include <string>
#include <vector>

#include "commands/command_ports.h"
#include "data/sounding_data.h"
#include "model/forward_engine.h"
#include "model/layer_model.h"

namespace kestrava {

inline constexpr const char* kResistivityCellMessage = " Error reading resistivity in the first column";
inline constexpr const char* kThicknessCellMessage = " Error reading thickness in the second column";
// A sounding of another array than Schlumberger or Wenner: the filter has no
// value for it, so every point is the accurate engine's, and the status
// panel says so in its width: " Every dipole-dipole point computed with the
// accurate model".
std::string FourElectrodeCalculateMessage(ElectrodeArray array);

// The number of layers the label shows. Throws std::invalid_argument unless
// the caption is an integer from 1 to kMaxLayers: the window only ever shows 3
// to 7, so anything else is a programming error, not a user's.
int LayerCountFromCaption(const std::string& caption);

// A value no earth has: a resistivity, or a thickness above the half-space,
// that is not above 0. The filter would still give numbers for it (negative
// apparent resistivities, or none at all), and they would be taken for a
// result.
struct ImpossibleValue {
  enum Kind { Resistivity, Thickness } kind;
  int layer;
  friend bool operator==(const ImpossibleValue&, const ImpossibleValue&) = default;
};

// The first impossible value of model: resistivities of layers 1 ... n, then
// thicknesses of layers 1 ... n-1 (the half-space's is never used).
std::optional<ImpossibleValue> FirstImpossibleValue(const TLayerModel& model);

// Its status message, naming the layer, with the leading blank of the status
// messages: " Resistivity of layer 2 must be above 0; the plot shows the last
// good calculation". Nothing was calculated, so the blue points and the data
// text still belong to the model before.
std::string ImpossibleValueMessage(const ImpossibleValue& value);

// The calculation itself, apart from the window: appends to `lines` the count
// line, then for each point in turn stores its calculated value in data and
// appends its FormatDataLine line. A point is calculated with its own
// electrodes, ApparentResistivity(model, ElectrodeSpacing{AB/2, MN/2}): a
// finite MN/2 (Wenner included) as it measures, MN/2 = 0 the ideal array. A
// FloatingPointError at point j (AB/2 = 0, for instance) propagates with data
// and lines holding points 1 ... j-1 only.
//
// With the 70-coefficient filter (the default), a value no earth could give
// (see IsPossibleFilterValue) is replaced by the accurate engine's; the
// return value counts those points. With ForwardEngine::Accurate every value
// is the accurate one and the count is 0.
int WriteCalculatedLines(const TLayerModel& model, TSoundingData& data, std::vector<std::string>& lines,
                         ForwardEngine engine = ForwardEngine::Filter70);

// Whether the 70-coefficient value can be an apparent resistivity of model:
// within the range of its layers' resistivities, give or take the filter's
// own error. An apparent resistivity is a weighted mean of the layers'; the
// short filter is some 1e-4 off on any earth (0.99988683 rho for a
// homogeneous one) and misses by percents, or goes negative, only at strong
// contrasts.
bool IsPossibleFilterValue(const TLayerModel& model, double value);

// Status panel 1 after a Calculate whose count points were taken from the
// accurate engine: " 3 points computed with the accurate model: the
// filter's value was impossible" (empty for 0).
std::string AccurateReplacementMessage(int count);

// In order: n from the label; resistivities of rows 1 ... n, then thicknesses
// of rows 1 ... n (the half-space's included), stopping at the first cell that
// is not a number with its message in the status panel and nothing else
// changed; then, the same way, at the first impossible value. Then: clears
// the status panel, stores the model with the half-space thickness 99999 and
// writes "99999" into its cell, empties plot layer 2, fills in every
// calculated value, sets the data text to the lines of WriteCalculatedLines,
// and adds each calculated point in blue to layer 2.
//
// A FloatingPointError at point j propagates after the state the
// point-by-point run would leave: the model, the "99999" cell, the emptied
// layer 2, and the count line, lines, points and calculated values of points
// 1 ... j-1 only.
void RunCalculate(const LayerCountPort& layerCount, LayerTablePort& table, StatusPort& status,
                  MemoPort& memo, PlotPort& plot, TLayerModel& model, TSoundingData& data);

}  // namespace kestrava
