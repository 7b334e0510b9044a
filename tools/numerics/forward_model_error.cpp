// Prints the worst relative error of the forward models against the exact
// image series of two-layer earths (ideal Schlumberger array), for
// resistivity ratios rho2 / rho1 from 1e-6 to 1e6 and AB/2 from 0.01 to 1000
// times the top layer's thickness (41 spacings a decade). The table in
// docs/numerics-forward-model.md comes from here.
//
//   build/tools/forward_model_error
#include <cmath>
#include <cstdio>

#include "exact_soundings.h"
#include "model/accurate_apparent_resistivity.h"
#include "model/apparent_resistivity.h"

int main() {
  using namespace kestrava;
  std::printf("| rho2 / rho1 | 70-coefficient filter | accurate engine | accurate: worst at AB/2 / h |\n");
  std::printf("|---|---|---|---|\n");
  for (int decade = -6; decade <= 6; ++decade) {
    const double ratio = std::pow(10.0, decade);
    TLayerModel model(2);
    model.SetResistivity(1, 1.0);
    model.SetResistivity(2, ratio);
    model.SetThickness(1, 1.0);
    model.SetThickness(2, kHalfSpaceThickness);
    double worstFilter = 0;
    double worstAccurate = 0;
    double worstAt = 0;
    for (int j = 0; j <= 5 * 41; ++j) {
      const double s = std::pow(10.0, -2.0 + j / 41.0);
      const long double exact = exact::TwoLayerSchlumberger(1.0L, ratio, 1.0L, s);
      const double filter = std::fabs(static_cast<double>((ApparentResistivity(model, s) - exact) / exact));
      const double accurate = std::fabs(static_cast<double>((AccurateApparentResistivity(model, s) - exact) / exact));
      worstFilter = std::max(worstFilter, filter);
      if (accurate > worstAccurate) {
        worstAccurate = accurate;
        worstAt = s;
      }
    }
    std::printf("| 1e%+d | %.1e | %.1e | %.3g |\n", decade, worstFilter, worstAccurate, worstAt);
  }
}
