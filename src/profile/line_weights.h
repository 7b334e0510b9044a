#pragma once
// What a line's χ² is measured against: the lateral inversion weights each
// sounding by the errors its data carry or, where they carry none, by its
// own noise as its independent fit shows it. The figure means little
// without saying which, so the command line and the window print it beside.
#include <string>

#include "profile/lateral_inversion.h"

namespace kestrava {

// "on each sounding's own noise estimate", "on the given data errors", or
// for a line of both "on the given data errors (2 soundings) and own noise
// estimates (3)".
std::string LineWeightsText(const LateralResult& result);

}  // namespace kestrava
