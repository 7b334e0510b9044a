#pragma once
// What a line's χ² is measured against: the lateral inversion weights each
// sounding by the errors its data carry or, where they carry none, by its
// own noise as its independent fit shows it. The figure means little
// without saying which, so the command line and the window print it beside.
#include <string>

#include "profile/lateral_inversion.h"

namespace kestrava {

// "against each sounding's own noise estimate", "against the data's
// errors", or for a line of both "against the data's errors (2 soundings)
// and each other sounding's own noise estimate (3)".
std::string LineWeightsText(const LateralResult& result);

}  // namespace kestrava
