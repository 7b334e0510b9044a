#include "posterior/convergence.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace kestrava {

namespace {

// The inverse of the standard normal distribution function (Acklam's
// rational approximation, relative error below 1.2e-9: far below what ranks
// resolve).
double NormalQuantile(double p) {
  static constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                                 1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
  static constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                                 6.680131188771972e+01,  -1.328068155288572e+01};
  static constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                                 -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
  static constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                                 3.754408661907416e+00};
  constexpr double low = 0.02425;
  if (p < low) {
    const double q = std::sqrt(-2 * std::log(p));
    return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
           ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  }
  if (p > 1 - low) return -NormalQuantile(1 - p);
  const double q = p - 0.5;
  const double r = q * q;
  return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
         (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
}

using Chains = std::vector<std::vector<double>>;

// The normal scores of all draws together, ties sharing their mean rank
// (Blom's offset: (r - 3/8) / (S + 1/4)).
Chains RankNormalised(const Chains& chains) {
  const std::size_t n = chains.front().size();
  const std::size_t total = chains.size() * n;
  std::vector<std::size_t> order(total);
  std::iota(order.begin(), order.end(), std::size_t{0});
  auto value = [&](std::size_t i) { return chains[i / n][i % n]; };
  std::ranges::sort(order, [&](std::size_t x, std::size_t y) { return value(x) < value(y); });
  Chains z(chains.size(), std::vector<double>(n));
  for (std::size_t first = 0; first < total;) {
    std::size_t last = first;
    while (last + 1 < total && value(order[last + 1]) == value(order[first])) ++last;
    const double rank = (static_cast<double>(first + last) / 2) + 1;
    const double score = NormalQuantile((rank - 0.375) / (static_cast<double>(total) + 0.25));
    for (std::size_t i = first; i <= last; ++i) z[order[i] / n][order[i] % n] = score;
    first = last + 1;
  }
  return z;
}

double Mean(const std::vector<double>& x) { return std::accumulate(x.begin(), x.end(), 0.0) / static_cast<double>(x.size()); }

// Within- and between-chain variances of equal-length chains.
struct Variances {
  double within = 0;
  double plus = 0;  // the pooled estimate of the variance, var+
};

Variances VariancesOf(const Chains& chains) {
  const double n = static_cast<double>(chains.front().size());
  const double m = static_cast<double>(chains.size());
  std::vector<double> means;
  double within = 0;
  for (const std::vector<double>& chain : chains) {
    const double mean = Mean(chain);
    means.push_back(mean);
    double sum = 0;
    for (const double x : chain) sum += (x - mean) * (x - mean);
    within += sum / (n - 1);
  }
  within /= m;
  const double grand = Mean(means);
  double between = 0;  // B / n
  for (const double mean : means) between += (mean - grand) * (mean - grand);
  between = m > 1 ? between / (m - 1) : 0;
  return {within, within * (n - 1) / n + between};
}

std::optional<double> RHatOf(const Chains& chains) {
  const Variances v = VariancesOf(chains);
  if (v.within <= 0) return v.plus <= 0 ? std::optional<double>(1.0) : std::nullopt;
  return std::sqrt(v.plus / v.within);
}

// Geyer's initial monotone sequence estimator over all chains, the
// autocovariances computed lag by lag only as far as the sequence runs.
double EssOf(const Chains& chains) {
  const std::size_t n = chains.front().size();
  const std::size_t m = chains.size();
  std::vector<double> means;
  for (const std::vector<double>& chain : chains) means.push_back(Mean(chain));
  auto meanAutocovariance = [&](std::size_t lag) {
    double sum = 0;
    for (std::size_t c = 0; c < m; ++c) {
      double s = 0;
      for (std::size_t i = 0; i + lag < n; ++i) s += (chains[c][i] - means[c]) * (chains[c][i + lag] - means[c]);
      sum += s / static_cast<double>(n);
    }
    return sum / static_cast<double>(m);
  };
  const Variances v = VariancesOf(chains);
  const double meanVar = v.within;
  const double varPlus = v.plus;
  const double total = static_cast<double>(n * m);
  if (varPlus <= 0) return total;
  auto rho = [&](std::size_t lag) { return 1 - (meanVar - meanAutocovariance(lag)) / varPlus; };

  std::vector<double> r(n + 1, 0.0);
  double even = 1;
  double odd = rho(1);
  r[0] = even;
  r[1] = odd;
  std::size_t s = 1;
  while (s + 4 < n && even + odd > 0) {
    even = rho(s + 1);
    odd = rho(s + 2);
    if (even + odd >= 0) {
      r[s + 1] = even;
      r[s + 2] = odd;
    }
    s += 2;
  }
  const std::size_t maxS = s;
  if (even > 0 && maxS + 1 < r.size()) r[maxS + 1] = even;
  for (std::size_t t = 1; t + 3 <= maxS; t += 2)
    if (r[t + 1] + r[t + 2] > r[t - 1] + r[t]) {
      r[t + 1] = (r[t - 1] + r[t]) / 2;
      r[t + 2] = r[t + 1];
    }
  double tau = -1 + 2 * std::accumulate(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(maxS), 0.0) + r[maxS];
  tau = std::max(tau, 1 / std::log10(total));
  return total / tau;
}

}  // namespace

ChainDiagnostics DiagnoseChains(std::span<const std::vector<double>> chains) {
  if (chains.empty()) throw std::invalid_argument("no chains to diagnose");
  std::size_t n = chains.front().size();
  for (const std::vector<double>& chain : chains) n = std::min(n, chain.size());
  if (n < 4) throw std::invalid_argument("fewer than 4 draws a chain to diagnose");
  // Split: each half-chain of n / 2 draws (the middle draw of an odd chain dropped).
  const std::size_t half = n / 2;
  Chains split;
  for (const std::vector<double>& chain : chains) {
    split.emplace_back(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(half));
    split.emplace_back(chain.begin() + static_cast<std::ptrdiff_t>(n - half), chain.begin() + static_cast<std::ptrdiff_t>(n));
  }
  const double total = static_cast<double>(split.size() * half);
  const bool allEqual = std::ranges::all_of(split, [&](const std::vector<double>& chain) {
    return std::ranges::all_of(chain, [&](double x) { return x == split.front().front(); });
  });
  if (allEqual) return {1.0, total};

  const Chains z = RankNormalised(split);
  const std::optional<double> bulk = RHatOf(z);
  // Folded: the distance from the median tells chains of equal location but
  // unequal spread apart.
  std::vector<double> all;
  for (const std::vector<double>& chain : split) all.insert(all.end(), chain.begin(), chain.end());
  std::ranges::nth_element(all, all.begin() + static_cast<std::ptrdiff_t>(all.size() / 2));
  const double median = all[all.size() / 2];
  Chains folded = split;
  for (std::vector<double>& chain : folded)
    for (double& x : chain) x = std::abs(x - median);
  const std::optional<double> tail = RHatOf(RankNormalised(folded));
  if (!bulk || !tail) return {std::nullopt, 0};
  return {std::max(*bulk, *tail), EssOf(z)};
}

}  // namespace kestrava
