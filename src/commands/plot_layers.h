#pragma once
// Where the commands put their points on the plot: the measured curve on
// layer 1, the calculated one on layer 2, drawn over it, each in its colour
// (curve_colours.h).
#include "commands/curve_colours.h"

namespace kestrava {

inline constexpr int kMeasuredLayer = 1;
inline constexpr int kCalculatedLayer = 2;

}  // namespace kestrava
