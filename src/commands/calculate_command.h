#pragma once
// Calculate: reads the layer model from the table, computes the apparent
// resistivity at every point of the data set, rewrites the data text with the
// calculated column and plots the calculated points.
#include <string>

#include "commands/command_ports.h"
#include "data/sounding_data.h"
#include "model/layer_model.h"

namespace kestrava {

inline constexpr const char* kResistivityCellMessage = " Error reading resistivity in the first column";
inline constexpr const char* kThicknessCellMessage = " Error reading thickness in the second column";

// The number of layers the label shows. Throws std::invalid_argument unless
// the caption is an integer from 1 to kMaxLayers: the window only ever shows 3
// to 7, so anything else is a programming error, not a user's.
int LayerCountFromCaption(const std::string& caption);

// In order: n from the label; resistivities of rows 1 ... n, then thicknesses
// of rows 1 ... n (the half-space's included), stopping at the first cell that
// is not a number with its message in the status panel and nothing else
// changed. Then: clears the status panel, stores the model with the half-space
// thickness 99999 and writes "99999" into its cell, empties plot layer 2,
// fills in every calculated value, sets the data text to the count line and
// one "%9.1f %9.2f %9.2f " line per point, and adds each calculated point in
// blue to layer 2.
//
// A FloatingPointError at point j (AB/2 = 0, for instance) propagates after
// the state the point-by-point run would leave: the model, the "99999" cell,
// the emptied layer 2, and the count line, lines, points and calculated values
// of points 1 ... j-1 only.
void RunCalculate(const LayerCountPort& layerCount, LayerTablePort& table, StatusPort& status,
                  MemoPort& memo, PlotPort& plot, TLayerModel& model, TSoundingData& data);

}  // namespace kestrava
