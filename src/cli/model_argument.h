#pragma once
// The --model argument: resistivities, a slash, thicknesses, e.g.
// "50,10,80/9,45" for 50, 10 and 80 ohm.m over 9 m and 45 m. The half-space
// has no thickness to give; a one-layer model is just "100".
#include <string>
#include <string_view>
#include <vector>

#include "model/layer_model.h"

namespace kestrava {

struct ModelArgument {
  // The numbers as written, for messages that quote them.
  std::vector<std::string> resistivities;
  std::vector<std::string> thicknesses;  // one fewer than resistivities

  // The model; the half-space's thickness is kHalfSpaceThickness.
  TLayerModel Model() const;
};

// Empty text means the argument is sound; otherwise it says what is wrong.
// Numbers are read as in the data text (decimal point, optional exponent);
// resistivities and thicknesses must be above 0, as in the window's Calculate.
std::string CheckModelArgument(std::string_view text);

// Requires CheckModelArgument(text) to be empty; throws std::invalid_argument otherwise.
ModelArgument ParseModelArgument(std::string_view text);

}  // namespace kestrava
