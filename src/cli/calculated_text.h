#pragma once
// What Calculate writes into the window's data area, as one text.
#include <string>

#include "data/sounding_data.h"
#include "model/forward_engine.h"
#include "model/layer_model.h"

namespace kestrava {

// The lines the window's Calculate writes for model and data
// (WriteCalculatedLines), byte for byte, each followed by a line feed (the
// lines as the data area holds them, joined the way a text file stores them).
// model has passed FirstImpossibleValue (std::invalid_argument otherwise).
//
// Throws CommandError when the calculation meets a floating-point fault
// (AB/2 = 0, for instance), naming the point.
//
// engine Accurate writes the accurate engine's values; with Filter70 a value
// no earth could give is replaced by the accurate one, as the window does, and
// *replaced (when given) receives how many were.
std::string CalculatedDataText(const TLayerModel& model, const TSoundingData& data,
                               ForwardEngine engine = ForwardEngine::Filter70, int* replaced = nullptr);

}  // namespace kestrava
