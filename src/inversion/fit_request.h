#pragma once
// What a fit is asked to do: the data, the start model, how each parameter is
// treated, the refusals of a fit that cannot start, and the bounds that keep
// fitted models physical.
//
// A model of n layers has 2n - 1 parameters: the resistivities of layers
// 1 ... n and the thicknesses of layers 1 ... n-1 (the half-space has none).
// The fit works on their natural logarithms, so every parameter stays
// positive and a step means the same relative change at any magnitude.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/sounding_data.h"
#include "inversion/levenberg_marquardt.h"
#include "model/forward_engine.h"
#include "model/layer_model.h"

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
// Does not check the layer against a model: see CheckFitRequest.
std::optional<ParameterId> ParseParameterName(std::string_view text);

// Every parameter of an n-layer model in the fit's order: rho1 ... rhon, h1 ... hn-1.
std::vector<ParameterId> ModelParameters(int layerCount);

// A parameter's value in a model, and setting it.
double ParameterValue(const TLayerModel& model, ParameterId id);
void SetParameterValue(TLayerModel& model, ParameterId id, double value);

// How one parameter is treated. A fixed parameter keeps its start value
// bit for bit and ignores its bounds. An unset bound takes the default
// bound (see DefaultBounds).
struct ParameterSetup {
  bool fixed = false;
  std::optional<double> min;
  std::optional<double> max;
};

// A linear combination of log-parameters held at a value while the others
// are fitted: sum_i coefficient_i * ln p_i = value. The first term's parameter
// follows the others (ln p_0 = (value - sum_{i>0} c_i ln p_i) / c_0): it must be
// free in the request, follow no other hold, and no other hold may use it.
// It is then no variable of the fit, and its own bounds do not apply. Fixed
// parameters may stand among the others.
struct HeldCombination {
  std::vector<std::pair<ParameterId, double>> terms;
  double value = 0;
};

// The conductance S = h / rho of a layer above the half-space held at
// siemens (ln h - ln rho = ln S): h follows rho.
HeldCombination HoldConductance(int layer, double siemens);
// The transverse resistance T = h * rho held at ohmSquareMetres
// (ln h + ln rho = ln T): h follows rho.
HeldCombination HoldTransverseResistance(int layer, double ohmSquareMetres);

struct FitRequest {
  // The measured curve: points 1 ... data.Count() (the calculated column is not used).
  TSoundingData data;
  // The start model: its layer count is the fit's (1 ... kMaxLayers); the
  // half-space's thickness is not read.
  TLayerModel start{1};
  // One setup per layer for the resistivities (index layer - 1) and one per
  // layer above the half-space for the thicknesses. Empty means every
  // parameter free within its default bounds.
  std::vector<ParameterSetup> resistivity;
  std::vector<ParameterSetup> thickness;
  std::vector<HeldCombination> held;
  LevenbergMarquardt::Options options;
  // The forward model every calculated value of the fit comes from.
  ForwardEngine forward = kDefaultForwardEngine;
  // Fit again with weights that take the pull of outlying points away
  // (iteratively reweighted least squares, Huber weights on the normalised
  // log residuals): see fit.h.
  bool robust = false;
  // Fit one multiplicative factor per MN/2 segment beside the model (the
  // segment with the smallest MN/2 held at 1): field segments rarely join
  // exactly. With a single segment there is nothing to fit.
  bool shiftSegments = false;
  // A weight per point (index point - 1) multiplying its squared residual;
  // empty: every point weighs 1. Set by the robust fit's iterations.
  std::vector<double> pointWeights;

  ParameterSetup Setup(ParameterId id) const;
  void SetSetup(ParameterId id, ParameterSetup setup);  // sizes the vectors as needed
  // Free and following no hold: a variable of the fit.
  bool Varies(ParameterId id) const;
};

// The points measured with one MN/2 (a segment of a field sounding), over
// the used points, by increasing MN/2. Data without MN/2 are one segment.
struct MN2Segment {
  double mn2 = 0;
  std::vector<int> points;  // point numbers, increasing
};
std::vector<MN2Segment> MN2Segments(const TSoundingData& data);

// Bounds a free parameter keeps unless the user gives others, from the data:
// resistivities within [min measured / 100, max measured * 100], thicknesses
// within [min AB/2 / 10, max AB/2]. Beyond them a layer means nothing the
// spacings could have seen.
struct Bounds {
  double min;
  double max;
};
Bounds DefaultBounds(const TSoundingData& data, ParameterKind kind);

// The bounds a free parameter is fitted within: the user's where given, the
// default ones elsewhere. Where a user bound lies beyond the default bound of
// the other side, that default side gives way to it, so the interval is never
// empty.
Bounds EffectiveBounds(const FitRequest& request, ParameterId id);

// Why a fit cannot start. Checked in this order before anything is computed.
enum class FitRefusal {
  LayerCount,          // not 1 ... kMaxLayers layers
  NoData,              // no points, or every point left out
  BadPoint,            // a point with AB/2 <= 0 or measured <= 0 (or not finite)
  BadStartValue,       // a start resistivity or thickness <= 0 (or not finite)
  BadBounds,           // a given bound <= 0, or min > max
  BoundsExcludeStart,  // a user's bounds exclude a free parameter's start value
  TooFewPoints,        // fewer points (used ones) than free parameters
  // Found when the fit starts, not before: the start model cannot be computed
  // at these spacings (values so extreme that the transform faults).
  StartNotComputable,
};

// The message for people, e.g. "No data to fit".
std::string FitRefusalMessage(FitRefusal refusal);

class FitRefused : public std::runtime_error {
 public:
  explicit FitRefused(FitRefusal refusal) : std::runtime_error(FitRefusalMessage(refusal)), refusal_(refusal) {}
  FitRefusal Refusal() const noexcept { return refusal_; }

 private:
  FitRefusal refusal_;
};

// Whether the free start values of the request are part of it: AutoFit makes
// its own, so those may hold anything.
enum class FreeStartValues { Checked, NotRead };

// Throws FitRefused with the first refusal in FitRefusal's order, and
// std::invalid_argument for a held combination that breaks its rules (a
// program's mistake, not a user's).
void CheckFitRequest(const FitRequest& request, FreeStartValues freeStartValues);

}  // namespace kestrava
