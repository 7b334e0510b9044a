#pragma once
// What a fit is asked to do, the refusals of a fit that cannot start, and the
// default bounds that keep fitted models physical.
#include <stdexcept>
#include <vector>

#include "inversion/parameters.h"
#include "inversion/sounding_points.h"
#include "model/layer_model.h"

namespace kestrava {

// Stopping rules of the Levenberg-Marquardt iteration.
struct FitOptions {
  int maxIterations = 100;
  // Converged when a step changes no free log-parameter by more than this
  // (a relative change of the parameter itself).
  double parameterTolerance = 1e-6;
  // Converged when a step lowers the misfit by less than this fraction of it.
  double misfitTolerance = 1e-10;
};

struct FitRequest {
  SoundingPoints points;
  // The start model: its layer count is the fit's (1 ... 7); the half-space's
  // thickness is not read.
  TLayerModel start{1};
  // One setup per layer for the resistivities (index layer - 1) and one per
  // layer above the half-space for the thicknesses. Empty means every
  // parameter free within its default bounds.
  std::vector<ParameterSetup> resistivity;
  std::vector<ParameterSetup> thickness;
  FitOptions options;

  ParameterSetup Setup(ParameterId id) const;
  void SetSetup(ParameterId id, ParameterSetup setup);  // sizes the vectors as needed
};

// Bounds a free parameter keeps unless the user gives others, from the data:
// resistivities within [min measured / 100, max measured * 100], thicknesses
// within [min AB/2 / 10, max AB/2]. Beyond them a layer means nothing the
// spacings could have seen.
struct Bounds {
  double min;
  double max;
};
Bounds DefaultBounds(const SoundingPoints& points, ParameterKind kind);

// Why a fit cannot start. Checked in this order before anything is computed.
enum class FitRefusal {
  LayerCount,          // not 1 ... 7 layers
  NoData,              // no points
  BadPoint,            // a point with AB/2 <= 0 or measured <= 0 (or not finite)
  BadStartValue,       // a start resistivity or thickness <= 0 (or not finite)
  BadBounds,           // a given bound <= 0, or min > max
  BoundsExcludeStart,  // a user's bounds exclude a free parameter's start value
  TooFewPoints,        // fewer points than free parameters
  // Found when the fit starts, not before: the start model cannot be computed
  // at these spacings (values so extreme that the transform faults).
  StartNotComputable,
};

// The status bar message, leading blank included, e.g. " No data to fit".
const char* FitRefusalMessage(FitRefusal refusal) noexcept;

class FitRefused : public std::runtime_error {
 public:
  explicit FitRefused(FitRefusal refusal) : std::runtime_error(FitRefusalMessage(refusal)), refusal_(refusal) {}
  FitRefusal Refusal() const noexcept { return refusal_; }

 private:
  FitRefusal refusal_;
};

}  // namespace kestrava
