#pragma once
// What Calculate writes into the window's data area, as one text.
#include <string>

#include "cli/model_argument.h"
#include "data/sounding_data.h"

namespace kestrava {

// Runs the window's own Calculate over an in-memory window holding model in
// its layer table and data as its data set, so the text is the window's byte
// for byte: the count line and one "%9.1f %9.2f %9.2f " line per point, each
// line followed by a line feed (the lines as the data area holds them, joined
// the way a text file stores them).
//
// Throws CommandError when the calculation meets a floating-point fault
// (AB/2 = 0, for instance), naming the point.
std::string CalculatedDataText(const ModelArgument& model, const TSoundingData& data);

}  // namespace kestrava
