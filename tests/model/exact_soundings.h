#pragma once
// Independent references for the forward models, in long double: the image
// series of a two-layer earth and a direct quadrature of the Hankel integral
// for any layered earth. Slow and simple on purpose; nothing here shares code
// with the filters they check.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "model/layer_model.h"

namespace kestrava::exact {

using Real = long double;

namespace detail {

// 8-point Gauss-Legendre on [-1, 1].
inline constexpr std::array<Real, 8> kX = {-0.9602898564975362317L, -0.7966664774136267396L, -0.5255324099163289858L,
                                           -0.1834346424956498049L, 0.1834346424956498049L,  0.5255324099163289858L,
                                           0.7966664774136267396L,  0.9602898564975362317L};
inline constexpr std::array<Real, 8> kW = {0.1012285362903762591L, 0.2223810344533744706L, 0.3137066458778872873L,
                                           0.3626837833783619830L, 0.3626837833783619830L, 0.3137066458778872873L,
                                           0.2223810344533744706L, 0.1012285362903762591L};

inline Real Gauss(const std::function<Real(Real)>& f, Real a, Real b) {
  Real sum = 0;
  for (std::size_t j = 0; j < kX.size(); ++j) sum += kW[j] * f((a + b) / 2 + (b - a) / 2 * kX[j]);
  return sum * (b - a) / 2;
}

}  // namespace detail

// sum over n >= 1 of k^n f(n), for |k| < 1 and f smooth, positive and falling
// at least as 1/n^2: the first terms directly, the tail by Euler-Maclaurin
// (k > 0, with the tail's integral by quadrature in 1/x) or by Boole's
// summation of an alternating series (k < 0). The tail starts well beyond
// where f bends (scale), so the corrections converge at once.
inline Real ImageSum(Real k, const std::function<Real(Real)>& f, Real scale) {
  const long n0 = std::max(200L, static_cast<long>(40 * scale));
  const Real q = std::fabs(k);
  Real sum = 0;
  Real power = 1;
  for (long n = 1; n < n0; ++n) {
    power *= k;
    sum += power * f(static_cast<Real>(n));
  }
  const Real start = static_cast<Real>(n0);
  const auto g = [&](Real x) { return std::pow(q, x) * f(x); };
  const Real d = start * 1e-3L;
  const Real g0 = g(start);
  const Real g1 = (g(start + d) - g(start - d)) / (2 * d);
  const Real g3 = (g(start + 2 * d) - 2 * g(start + d) + 2 * g(start - d) - g(start - 2 * d)) / (2 * d * d * d);
  const Real sign = (k < 0 && (n0 % 2 == 1)) ? -1 : 1;
  if (k >= 0) {
    Real integral = 0;
    const int pieces = 400;
    for (int p = 0; p < pieces; ++p)
      integral += detail::Gauss([&](Real t) { return g(start / t) * start / (t * t); }, static_cast<Real>(p) / pieces,
                                static_cast<Real>(p + 1) / pieces);
    sum += integral + g0 / 2 - g1 / 12 + g3 / 720;
  } else {
    sum += sign * (g0 / 2 - g1 / 4 + g3 / 48);
  }
  return sum;
}

// Ideal Schlumberger array over rho1 (thickness h) on rho2, half-spacing s:
// the field of the images of each current electrode in the layer boundary,
//   rho_a = rho1 [1 + 2 sum_n k^n s^3 / (s^2 + (2 n h)^2)^(3/2)],
// k = (rho2 - rho1) / (rho2 + rho1).
inline Real TwoLayerSchlumberger(Real rho1, Real rho2, Real h, Real s) {
  const Real k = (rho2 - rho1) / (rho2 + rho1);
  const Real sum = ImageSum(
      k,
      [&](Real n) {
        const Real c = 2 * n * h;
        return s * s * s / std::pow(s * s + c * c, 1.5L);
      },
      s / h);
  return rho1 * (1 + 2 * sum);
}

// Any four-electrode array on the surface of the same earth, from the
// distances AM, AN, BM, BN (infinity for an electrode far away): with the
// potential of a unit current rho1 / (2 pi) [1 / r + 2 sum_n k^n / sqrt(r^2 +
// (2 n h)^2)], rho_a is rho1 times 1 + 2 (images) / (direct), where both are
// the electrodes' signed sums. Each electrode's image series alone converges
// slowly as k -> 1; less 1 / (2 n h) per term (which the four signs cancel)
// it falls as 1 / n^3.
inline Real TwoLayerArray(Real rho1, Real rho2, Real h, Real am, Real an, Real bm, Real bn) {
  const Real k = (rho2 - rho1) / (rho2 + rho1);
  const std::array<std::pair<Real, Real>, 4> electrodes{{{am, 1}, {an, -1}, {bm, -1}, {bn, 1}}};
  Real direct = 0;
  Real largest = 0;
  for (const auto& [r, sign] : electrodes)
    if (std::isfinite(r)) {
      direct += sign / r;
      largest = std::max(largest, r);
    }
  Real images = 0;
  for (const auto& [r, sign] : electrodes) {
    // An electrode far away leaves -sum k^n / (2 n h) = ln(1 - k) / (2 h):
    // in closed form, as its terms fall only as 1 / n.
    if (!std::isfinite(r)) {
      images += sign * std::log1p(-k) / (2 * h);
      continue;
    }
    images += sign * ImageSum(
                         k,
                         [&](Real n) {
                           const Real c = 2 * n * h;
                           return 1 / std::sqrt(r * r + c * c) - 1 / c;
                         },
                         largest / h);
  }
  return rho1 * (1 + 2 * images / direct);
}

// A Schlumberger point with a finite MN/2 = l over the same earth: the
// potentials' images (TwoLayerArray) where l is a fair part of L = AB/2;
// where it is small, whose difference would lose L / l of the images' digits,
// the mean of the ideal value over the dipole,
//   rho_a = (L^2 - l^2) / (2 l) * integral from L - l to L + l of rhoS(r) / r^2 dr,
// by 4-point Gauss-Legendre in ln r (the interval is at most 0.2 long there:
// the rule's error is of order 0.2^8 / 10^6 of the curve's eighth derivative).
inline Real TwoLayerSchlumbergerDipole(Real rho1, Real rho2, Real h, Real L, Real l) {
  if (l >= L / 10) return TwoLayerArray(rho1, rho2, h, L - l, L + l, L + l, L - l);
  constexpr std::array<Real, 4> x = {-0.8611363115940525752L, -0.3399810435848562648L, 0.3399810435848562648L,
                                     0.8611363115940525752L};
  constexpr std::array<Real, 4> w = {0.3478548451374538574L, 0.6521451548625461426L, 0.6521451548625461426L,
                                     0.3478548451374538574L};
  const Real lower = std::log(L - l), upper = std::log(L + l);
  Real integral = 0;
  for (std::size_t j = 0; j < x.size(); ++j) {
    const Real r = std::exp((lower + upper) / 2 + (upper - lower) / 2 * x[j]);
    integral += w[j] * TwoLayerSchlumberger(rho1, rho2, h, r) / r;
  }
  return (L * L - l * l) / (2 * l) * integral * (upper - lower) / 2;
}

// The resistivity transform in long double, the same recurrence as the model.
inline Real Transform(const TLayerModel& model, Real lambda) {
  const int n = model.LayerCount();
  Real t = model.Resistivity(n);
  for (int i = n - 1; i >= 1; --i) {
    const Real rho = model.Resistivity(i);
    const Real u = (rho - t) / (t + rho) * std::exp(-2 * static_cast<Real>(model.Thickness(i)) * lambda);
    t = (1 - u) * rho / (1 + u);
  }
  return t;
}

// rho_a(s) = rho1 + s^2 * integral of (T - rho1) lambda J1(lambda s) d lambda
// by Gauss-Legendre pieces: logarithmic ones where the integrand varies on
// the scale of ln lambda, then pieces shorter than a quarter period of J1 and
// than a quarter of 1 / h_min, up to where exp(-2 h1 lambda) is below 1e-30.
inline Real QuadratureSchlumberger(const TLayerModel& model, Real s) {
  const int n = model.LayerCount();
  Real depth = 0;
  Real thinnest = 1e300L;
  for (int i = 1; i < n; ++i) {
    depth += model.Thickness(i);
    thinnest = std::min<Real>(thinnest, model.Thickness(i));
  }
  const Real rho1 = model.Resistivity(1);
  const auto f = [&](Real lambda) {
    return (Transform(model, lambda) - rho1) * lambda * static_cast<Real>(std::cyl_bessel_j(1.0, static_cast<double>(lambda * s)));
  };
  const Real largestScale = std::max(s, depth);
  const Real linearFrom = 0.25L / std::max(s, thinnest) ;
  const Real width = std::min(1.5L / s, 0.25L / thinnest);
  const Real end = 35 / static_cast<Real>(model.Thickness(1));
  Real sum = 0;
  Real a = 1e-9L / largestScale;
  while (a < linearFrom) {
    const Real b = std::min(a * 1.2L, linearFrom);
    sum += detail::Gauss(f, a, b);
    a = b;
  }
  while (a < end) {
    const Real b = std::min(a + width, end);
    sum += detail::Gauss(f, a, b);
    a = b;
  }
  return rho1 + s * s * sum;
}

}  // namespace kestrava::exact
