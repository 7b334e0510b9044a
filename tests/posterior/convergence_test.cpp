// Split R-hat and bulk ESS against chains whose answer is known.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "posterior/convergence.h"

namespace kestrava {
namespace {

using Chains = std::vector<std::vector<double>>;

// Standard normal draws from the engine's raw bits (Box-Muller), the same
// on every platform.
double Gauss(std::mt19937_64& engine) {
  const double u = 1 - static_cast<double>(engine() >> 11) * 0x1.0p-53;
  const double v = static_cast<double>(engine() >> 11) * 0x1.0p-53;
  return std::sqrt(-2 * std::log(u)) * std::cos(2 * std::numbers::pi * v);
}

// m chains of n draws of an AR(1) process x' = phi x + e, e standard normal
// scaled by `spread` of its chain, shifted by `shift` of its chain, plus
// `trend` * i / n.
Chains MakeChains(int m, int n, double phi, std::vector<double> shift, std::vector<double> spread, double trend,
                  std::uint64_t seed) {
  std::mt19937_64 engine(seed);
  Chains chains(static_cast<std::size_t>(m));
  for (int c = 0; c < m; ++c) {
    const auto ci = static_cast<std::size_t>(c);
    double x = Gauss(engine) / std::sqrt(1 - phi * phi);
    for (int i = 0; i < n; ++i) {
      x = phi * x + Gauss(engine);
      const double s = spread.empty() ? 1.0 : spread[ci];
      const double mu = shift.empty() ? 0.0 : shift[ci];
      chains[ci].push_back(mu + s * x + trend * i / n);
    }
  }
  return chains;
}

struct DiagnosticsCase {
  const char* name;
  Chains chains;
  double rHatMin, rHatMax;
  double essMin, essMax;
};

TEST(ChainDiagnostics, KnownChains) {
  // iid: R-hat 1, ESS the draws (4000). AR(1) with phi 0.9: ESS =
  // N (1 - phi) / (1 + phi) = 211. A chain shifted by one standard
  // deviation, a chain of three times the spread (only the folded R-hat
  // sees it), one chain that drifts by three standard deviations (only the
  // split sees it): R-hat well above 1.05.
  const DiagnosticsCase cases[] = {
      {"iid normal", MakeChains(4, 1000, 0, {}, {}, 0, 1), 0.99, 1.01, 3400, 4600},
      {"AR(1) 0.9", MakeChains(4, 1000, 0.9, {}, {}, 0, 2), 0.99, 1.05, 140, 300},
      {"one chain shifted", MakeChains(4, 1000, 0, {0, 0, 0, 1}, {}, 0, 3), 1.1, 1.5, 0, 4000},
      {"one chain wider", MakeChains(4, 1000, 0, {}, {1, 1, 1, 3}, 0, 4), 1.1, 2.0, 0, 4600},
      {"a drifting chain", MakeChains(1, 2000, 0, {}, {}, 3, 5), 1.2, 2.0, 0, 2000},
  };
  for (const DiagnosticsCase& c : cases) {
    const ChainDiagnostics d = DiagnoseChains(c.chains);
    ASSERT_TRUE(d.rHat) << c.name;
    EXPECT_GE(*d.rHat, c.rHatMin) << c.name;
    EXPECT_LE(*d.rHat, c.rHatMax) << c.name;
    EXPECT_GE(d.ess, c.essMin) << c.name;
    EXPECT_LE(d.ess, c.essMax) << c.name;
  }
}

TEST(ChainDiagnostics, ChainsThatNeverMove) {
  // All equal (a layer count the data fix): nothing to disagree on. Each
  // chain stuck at its own value: R-hat cannot be estimated, never taken as
  // converged.
  const ChainDiagnostics equal = DiagnoseChains(Chains{{3, 3, 3, 3, 3, 3}, {3, 3, 3, 3, 3, 3}});
  ASSERT_TRUE(equal.rHat);
  EXPECT_EQ(*equal.rHat, 1);
  EXPECT_EQ(equal.ess, 12);
  const ChainDiagnostics stuck = DiagnoseChains(Chains{{3, 3, 3, 3, 3, 3}, {4, 4, 4, 4, 4, 4}});
  EXPECT_FALSE(stuck.rHat);
  EXPECT_EQ(stuck.ess, 0);
}

TEST(ChainDiagnostics, RefusesTooFewDraws) {
  EXPECT_THROW(DiagnoseChains(Chains{}), std::invalid_argument);
  EXPECT_THROW(DiagnoseChains(Chains{{1, 2, 3}}), std::invalid_argument);
  // Chains are cut to the shortest.
  EXPECT_THROW(DiagnoseChains(Chains{{1, 2, 3, 4, 5}, {1, 2}}), std::invalid_argument);
}

}  // namespace
}  // namespace kestrava
