#pragma once
// Equivalence: how far each free parameter can move while a refit of the
// other free parameters keeps the misfit within a tolerance of the best.
// The ranges show what the data do not determine. A thin layer is often
// known by its conductance S = h / rho or its transverse resistance
// T = h * rho while rho and h alone are not, so S and T get ranges too: the
// refits then hold S (or T) and let rho and h move together.
#include <vector>

#include "inversion/fit.h"

namespace kestrava {

// A tolerance given in percent above the best misfit, as the window's
// Equivalence tolerance is, as the multiple EquivalenceOptions::tolerance
// holds: 5 % is 1.05.
double ToleranceOfPercent(double percent);

struct EquivalenceOptions {
  // A value belongs to the range while the refit's misfit <= the best's *
  // tolerance, the misfit being EquivalenceMisfitPercent.
  double tolerance = 1.05;
  // Refits allowed per side of each quantity: the search is bounded by work
  // done, not by a clock, so its result stays deterministic.
  int maxRefitsPerSide = 24;
};

// Where a range ends on each side. An end is open when the range reaches the
// quantity's bound, ends where another parameter ran into its bound, or
// reaches the search's limit: the data allow values beyond what is shown.
struct EquivalenceRange {
  ParameterId parameter;
  double best = 0;
  double low = 0;
  double high = 0;
  bool lowOpen = false;
  bool highOpen = false;
};

enum class LayerProduct { Conductance, TransverseResistance };

// "conductance", "transverse_resistance": the keys of the JSON the command
// line and the project file write.
const char* LayerProductKey(LayerProduct product) noexcept;

// The range of a layer's S (siemens) or T (ohm.m^2). Its bounds follow from
// the layer's resistivity and thickness bounds (S within [h min / rho max,
// h max / rho min], T within [h min * rho min, h max * rho max]), and the
// refits keep rho and h within theirs.
struct LayerProductRange {
  int layer = 1;
  LayerProduct product = LayerProduct::Conductance;
  double best = 0;
  double low = 0;
  double high = 0;
  bool lowOpen = false;
  bool highOpen = false;
};

// The depth of the bottom of layer `interface` (1 ... n-1): the least and
// the greatest over the best model and every refit the search accepted (RMS
// within the tolerance). Where thicknesses trade off against each other, the
// depth below them can be known far better than any one of them. The spread
// is what the refits met, so it never claims more than was seen: it is not
// pushed to an edge of its own.
struct DepthRange {
  int interface = 1;
  double best = 0;
  double low = 0;
  double high = 0;
};

struct Equivalence {
  // One per varying parameter of the request, fit order: rho1 ... rhon, h1 ... hn-1.
  std::vector<EquivalenceRange> parameters;
  // S then T of each layer above the half-space whose resistivity and
  // thickness both vary (and stand in no held combination of the request),
  // from the top.
  std::vector<LayerProductRange> products;
  // One per interface from the top, where any parameter or product had a
  // range searched; none otherwise.
  std::vector<DepthRange> depths;
};

// The misfit the ranges keep within the tolerance of the best's: its RMS %,
// and after a robust fit (best has weights) its RMS % weighted by its final
// weights (WeightedRmsPercent), the refits keeping those weights: the misfit
// of the points the fit believed, which wild points it set aside (weight 0)
// neither dominate nor pull the refits towards.
double EquivalenceMisfitPercent(const FitResult& best, const TSoundingData& data);

// The ranges around best, the result of FitModel(request) or AutoFit(request).
// Throws FitRefused, or FitCancelled when control.stop is requested.
Equivalence EquivalenceRanges(const FitRequest& request, const FitResult& best, const EquivalenceOptions& options = {},
                              const JobControl& control = {});

}  // namespace kestrava
