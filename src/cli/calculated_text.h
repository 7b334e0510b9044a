#pragma once
// What Calculate writes into the window's data area, as one text.
#include <string>

#include "data/sounding_data.h"
#include "model/layer_model.h"

namespace kestrava {

// The lines the window's Calculate writes for model and data
// (WriteCalculatedLines), byte for byte, each followed by a line feed (the
// lines as the data area holds them, joined the way a text file stores them).
// model has passed FirstImpossibleValue (std::invalid_argument otherwise).
//
// Throws CommandError when the calculation meets a floating-point fault
// (AB/2 = 0, for instance), naming the point.
std::string CalculatedDataText(const TLayerModel& model, const TSoundingData& data);

}  // namespace kestrava
