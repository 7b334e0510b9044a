// Prints the worst relative error of the accurate engine's finite-MN/2
// values (the potential form) against the exact image series of two-layer
// earths, for resistivity ratios rho2 / rho1 from 1e-6 to 1e6, AB/2 from 0.01
// to 1000 times the top thickness (11 spacings a decade) and MN/2 / AB/2 from
// 1e-3 to 0.9 (Wenner included). The table in docs/numerics-forward-model.md
// comes from here.
//
//   build/tools/finite_spacing_accuracy
#include <cmath>
#include <cstdio>

#include "exact_soundings.h"
#include "model/accurate_apparent_resistivity.h"

int main() {
  using namespace kestrava;
  const double ratios[] = {1e-3, 1e-2, 0.1, 0.2, 1.0 / 3, 0.5, 0.9};
  std::printf("| rho2 / rho1 |");
  for (const double q : ratios) std::printf(" MN/2 = %.3g AB/2 |", q);
  std::printf("\n|---|");
  for (std::size_t i = 0; i < std::size(ratios); ++i) std::printf("---|");
  std::printf("\n");
  for (int decade = -6; decade <= 6; ++decade) {
    const double contrast = std::pow(10.0, decade);
    TLayerModel model(2);
    model.SetResistivity(1, 1.0);
    model.SetResistivity(2, contrast);
    model.SetThickness(1, 1.0);
    model.SetThickness(2, kHalfSpaceThickness);
    std::printf("| 1e%+d |", decade);
    for (const double q : ratios) {
      double worst = 0;
      for (int j = 0; j <= 5 * 11; ++j) {
        const double L = std::pow(10.0, -2.0 + j / 11.0);
        const double l = q * L;
        const exact::Real reference = exact::TwoLayerSchlumbergerDipole(1.0L, contrast, 1.0L, L, l);
        const double value = AccurateApparentResistivity(model, ElectrodeSpacing{L, l});
        worst = std::max(worst, std::fabs(static_cast<double>((value - reference) / reference)));
      }
      std::printf(" %.1e |", worst);
    }
    std::printf("\n");
    std::fflush(stdout);
  }
}
