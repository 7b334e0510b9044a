// Measures the error of quadrature rules for the finite-MN apparent
// resistivity, the mean of rhoS(r) / r^2 over [AB/2 - MN/2, AB/2 + MN/2]:
// for each MN/2 / AB/2, the worst relative error over a set of layered earths
// and spacings against a rule far finer than any candidate. The table behind
// the node count, the piece length and the ideal threshold of
// model/electrode_spacing.h. Takes about a minute.
//
//   finite_spacing_error
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "model/apparent_resistivity.h"
#include "model/spacing_apparent_resistivity.h"

namespace kestrava {
namespace {

struct Rule {
  std::vector<double> x;  // on [-1, 1]
  std::vector<double> w;
};

// Legendre P_n and its derivative at x, by the three-term recurrence.
void Legendre(int n, double x, double& p, double& dp) {
  double previous = 1.0;
  p = x;
  for (int k = 2; k <= n; ++k) {
    const double next = ((2 * k - 1) * x * p - (k - 1) * previous) / k;
    previous = p;
    p = next;
  }
  dp = n * (x * p - previous) / (x * x - 1.0);
}

Rule GaussLegendre(int n) {
  Rule rule;
  for (int i = 0; i < n; ++i) {
    double x = std::cos(std::numbers::pi * (i + 0.75) / (n + 0.5));
    double p = 0, dp = 0;
    for (int iteration = 0; iteration < 50; ++iteration) {
      Legendre(n, x, p, dp);
      x -= p / dp;
    }
    Legendre(n, x, p, dp);
    rule.x.push_back(x);
    rule.w.push_back(2.0 / ((1.0 - x * x) * dp * dp));
  }
  return rule;
}

// The weighted mean of rhoS over [L - l, L + l] with the rule on equal pieces
// of at most maxPiece in ln r, weights in ln r times 1/r, normalised.
double Mean(const TLayerModel& model, double L, double l, const Rule& rule, double maxPiece) {
  const double lower = std::log(L - l);
  const double length = std::log(L + l) - lower;
  const int pieces = std::max(1, static_cast<int>(std::ceil(length / maxPiece)));
  const double half = 0.5 * length / pieces;
  double weighted = 0.0, weights = 0.0;
  for (int p = 0; p < pieces; ++p)
    for (std::size_t i = 0; i < rule.x.size(); ++i) {
      const double r = std::exp(lower + half * (2 * p + 1 + rule.x[i]));
      const double w = rule.w[i] / r;
      weighted += w * ApparentResistivity(model, r);
      weights += w;
    }
  return weighted / weights;
}

TLayerModel Model(std::vector<double> resistivity, std::vector<double> thickness) {
  TLayerModel model(static_cast<int>(resistivity.size()));
  for (std::size_t i = 0; i < resistivity.size(); ++i) model.SetResistivity(static_cast<int>(i) + 1, resistivity[i]);
  for (std::size_t i = 0; i < thickness.size(); ++i) model.SetThickness(static_cast<int>(i) + 1, thickness[i]);
  return model;
}

// Earths within the filter's reach: the top layer 1 ohm.m and 1 m thick, the
// others from 0.01 to 10000 ohm.m. Below a hundredth of the top layer the
// filter's own error passes 1 % (0.1 at a ten-thousandth), and a relative
// error of the quadrature means nothing there.
std::vector<TLayerModel> Earths() {
  std::vector<TLayerModel> earths;
  for (const double c : {1e-2, 0.1, 10.0, 100.0, 1e3, 1e4}) earths.push_back(Model({1, c}, {1}));
  for (const double c : {1e-2, 0.1, 10.0, 100.0})
    for (const double below : {1e-2, 0.1, 1.0, 10.0, 100.0, 1e4})
      for (const double h2 : {0.05, 0.3, 1.0, 3.0})
        if (below != c) earths.push_back(Model({1, c, below}, {1, h2}));
  earths.push_back(Model({300, 30, 3000, 30, 300}, {3, 8, 20, 90}));
  earths.push_back(Model({80, 10, 250, 40, 1000, 20, 150}, {0.8, 2.5, 6, 15, 40, 120}));
  return earths;
}

struct Candidate {
  const char* name;
  int nodes;
  double maxPiece;
};

}  // namespace
}  // namespace kestrava

int main() {
  using namespace kestrava;
  const std::vector<TLayerModel> earths = Earths();
  const Rule reference = GaussLegendre(12);
  constexpr double kReferencePiece = 0.05;
  const Candidate candidates[] = {{"4", 4, 1e9},       {"5", 5, 1e9},       {"6", 6, 1e9},
                                  {"8", 8, 1e9},       {"4/0.35", 4, 0.35}, {"5/0.5", 5, 0.5},
                                  {"5/0.7", 5, 0.7},   {"6/0.7", 6, 0.7},   {"6/1.0", 6, 1.0}};
  std::vector<Rule> rules;
  for (const Candidate& c : candidates) rules.push_back(GaussLegendre(c.nodes));

  std::printf("Worst relative error over %zu earths and AB/2 from 0.01 to 300 m (10 a decade),\n", earths.size());
  std::printf("against %zu nodes on pieces of %g in ln r. Columns: rhoS(AB/2) alone, its error\n",
              reference.x.size(), kReferencePiece);
  std::printf("over (MN/2 / AB/2)^2, then N nodes in one piece or N/P on pieces of at most P,\n");
  std::printf("and the shipped SpacingQuadrature.\n\n%-8s %-8s %-8s", "MN2/AB2", "rhoS", "/ratio^2");
  for (const Candidate& c : candidates) std::printf(" %-8s", c.name);
  std::printf(" shipped\n");

  const double ratios[] = {3e-5, 1e-4, 1e-3, 1e-2, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 1.0 / 3, 0.4, 0.5, 0.7, 0.9, 0.99};
  for (const double ratio : ratios) {
    double ideal = 0.0, shipped = 0.0;
    std::vector<double> worst(rules.size(), 0.0);
    for (const TLayerModel& earth : earths)
      for (int e = -20; e <= 25; ++e) {
        const double L = std::pow(10.0, e / 10.0);
        const double l = ratio * L;
        const double exact = Mean(earth, L, l, reference, kReferencePiece);
        const auto error = [exact](double value) { return std::abs(value / exact - 1.0); };
        ideal = std::max(ideal, error(ApparentResistivity(earth, L)));
        for (std::size_t k = 0; k < rules.size(); ++k)
          worst[k] = std::max(worst[k], error(Mean(earth, L, l, rules[k], candidates[k].maxPiece)));
        shipped = std::max(shipped, error(ApparentResistivity(earth, ElectrodeSpacing{L, l})));
      }
    std::printf("%-8.4g %-8.2g %-8.2g", ratio, ideal, ideal / (ratio * ratio));
    for (const double w : worst) std::printf(" %-8.1e", w);
    std::printf(" %.1e (%d nodes)\n", shipped, SpacingQuadrature({1.0, ratio}).NodeCount());
  }
}
