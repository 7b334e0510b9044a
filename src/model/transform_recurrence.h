#pragma once
// One layer of the resistivity transform's recurrence up from the half-space,
// in exponential form, with what the chain rule needs: written once for the
// 70-coefficient filter (model/apparent_resistivity.cpp), the accurate engine
// (model/accurate_apparent_resistivity.cpp) and the exact Jacobian
// (inversion/sounding_jacobian.cpp), so that they compute the same rounded
// values. (The whole curve, model/accurate_sounding_curve.cpp, carries the
// transform as a fraction instead and shares only the cut-off.)
#include <cmath>

namespace kestrava {

// Below this exponent e^x is less than half the smallest subnormal double, so
// std::exp returns exactly +0. Not calling it there changes no value (only the
// unwatched underflow flag), and at short spacings thick layers put a third or
// more of all kernel samples in that range. Shared by every recurrence over
// the layers so that they agree bit for bit on which samples they skip.
inline constexpr double kExpIsZeroBelow = -746.0;

inline double ExpOrZero(double exponent) { return exponent < kExpIsZeroBelow ? 0.0 : std::exp(exponent); }

// With T the transform below a layer of resistivity rho and thickness h at
// lambda: a = (rho - T) / (T + rho), e = exp(-2 h lambda), u = a e, and the
// layer's own transform T' = (1 - u) rho / (1 + u). |a|, |u| < 1 for any
// contrast, so the step is stable.
struct LayerStep {
  double a;
  double exponent;  // -2 h lambda
  double e;
  double u;
};

// Replaces t by the transform one layer up; exponentFactor is -2 h.
inline LayerStep StepUp(double rho, double exponentFactor, double lambda, double& t) {
  LayerStep step;
  step.a = (rho - t) / (t + rho);
  step.exponent = exponentFactor * lambda;
  step.e = ExpOrZero(step.exponent);
  step.u = step.a * step.e;
  t = (1.0 - step.u) * rho / (1.0 + step.u);
  return step;
}

// The step's derivatives:
//   d ln T' / d ln T   = e (1 - a^2) / (1 - u^2)          (towardsBelow)
//   d ln T' / d ln rho = 1 - towardsBelow
//   d ln T' / d ln h   = -2 u ln(e) / (1 - u^2)           (towardsThickness)
// All are bounded by the layer's own numbers (|a|, |u| < 1), so nothing
// overflows where the transform itself does not.
struct LayerDerivatives {
  double towardsBelow;
  double towardsThickness;
};

inline LayerDerivatives StepDerivatives(const LayerStep& step) {
  const double inverseOneMinusUSquared = 1.0 / ((1.0 - step.u) * (1.0 + step.u));
  return {step.e * (1.0 - step.a) * (1.0 + step.a) * inverseOneMinusUSquared,
          -2.0 * step.u * step.exponent * inverseOneMinusUSquared};
}

}  // namespace kestrava
