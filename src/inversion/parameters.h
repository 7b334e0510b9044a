#pragma once
// The parameters of a layered-earth fit and how each is treated.
//
// A model of n layers has 2n - 1 parameters: the resistivities of layers
// 1 ... n and the thicknesses of layers 1 ... n-1 (the half-space has none).
// The fit works on their natural logarithms, so every parameter stays
// positive and a step means the same relative change at any magnitude.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrava {

enum class ParameterKind { Resistivity, Thickness };

struct ParameterId {
  ParameterKind kind = ParameterKind::Resistivity;
  int layer = 1;  // 1 ... n for a resistivity, 1 ... n-1 for a thickness

  friend bool operator==(const ParameterId&, const ParameterId&) = default;
};

// "rho2", "h1": the names the command line and the result tables use.
std::string ParameterName(ParameterId id);
// The inverse of ParameterName (case-insensitive); nothing for any other text.
// Does not check the layer against a model: see FitRequest.
std::optional<ParameterId> ParseParameterName(std::string_view text);

// Every parameter of an n-layer model in the fit's order: rho1 ... rhon, h1 ... hn-1.
std::vector<ParameterId> ModelParameters(int layerCount);

// How one parameter is treated. A fixed parameter keeps its start value
// bit for bit and ignores its bounds. An unset bound takes the default
// bound (see DefaultBounds in fit_request.h).
struct ParameterSetup {
  bool fixed = false;
  std::optional<double> min;
  std::optional<double> max;
};

}  // namespace kestrava
