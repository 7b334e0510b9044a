#pragma once
// How the accurate engine computes a point that is not an ideal Schlumberger
// one, as far as its electrodes alone decide: as a combination of pole-pole
// values P(r) (the potential form) or of ideal values (a mean of the ideal
// curve). The point-by-point engine (model/accurate_apparent_resistivity.cpp)
// and the whole curve (model/accurate_sounding_curve.cpp) take their
// decisions from here, so that both compute a point the same way.
#include <array>

#include "model/electrode_spacing.h"
#include "model/layer_model.h"

namespace kestrava {

// Where MN/2 is a small part of AB/2 the difference of the two potentials
// loses (L - l) / (2 l) of P's digits: below this ratio the point is the mean
// of the ideal curve over the dipole by a two-node Gauss rule in ln r instead
// (its error falls as (MN/2 / AB/2)^4: below 1e-10 here), which costs about
// what the two potentials would.
inline constexpr double kPotentialFromSpacingRatio = 3e-3;

// A four-electrode point whose terms' sizes exceed this many times the
// result would cancel: it is taken from the ideal curve instead.
inline constexpr double kFourElectrodeCancellationAllowed = 1.0 / kPotentialFromSpacingRatio;

struct AccuratePointForm {
  enum class Kind {
    Ideal,          // rhoS(distance[0])
    IdealMean,      // sum of factor[i] rhoS(distance[i])
    Dipole,         // P(d0) + factor[0] (P(d0) - P(d1)): finite MN/2, Wenner
    FourElectrode,  // sum of factor[i] P(distance[i]), divided by divisor
    Other,          // anything else: the point-by-point engine alone knows it
  };
  Kind kind = Kind::Other;
  int count = 0;
  std::array<double, 4> distance{};
  std::array<double, 4> factor{};
  double divisor = 1.0;
  // The potential form holds only where PotentialFormReaches(model, nearest).
  double nearest = 0.0;
  // A mean of the ideal curve, held within the layers' resistivities.
  bool clamp = true;
  // sum of |terms| over |result|, at most: how much a term's error can grow
  // in the point's value.
  double amplification = 1.0;
};

// Never throws: a geometry the engine refuses is Other, and refused where it
// is evaluated.
AccuratePointForm AccuratePointFormOf(const ElectrodeSpacing& spacing);

// Whether the potential form is accurate for this earth with the current and
// potential electrodes nearDistance apart at the closest: under a thick
// conductive cover at short spacings the J0 filter cannot reach the
// resistivity beneath, and the point is then a mean of the ideal curve.
bool PotentialFormReaches(const TLayerModel& model, double nearDistance);

}  // namespace kestrava
