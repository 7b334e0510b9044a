#pragma once
// Layer models the benchmarks share, so forward and fit timings are taken on
// the same earths.
#include "model/layer_model.h"

namespace kestrava::bench {

// n = 3: the program's default model; otherwise n layers of alternating
// contrast that thicken with depth, so every layer shows in the curve.
inline TLayerModel ModelWithLayers(int n) {
  if (n == 3) return DefaultLayerModel();
  const double resistivity[] = {50, 10, 80, 30, 200, 15, 100};
  const double thickness[] = {2, 5, 10, 20, 40, 80, 99999};
  TLayerModel model(n);
  for (int i = 1; i <= n; ++i) {
    model.SetResistivity(i, resistivity[i - 1]);
    model.SetThickness(i, thickness[i - 1]);
  }
  return model;
}

}  // namespace kestrava::bench
