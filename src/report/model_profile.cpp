#include "report/model_profile.h"

#include <algorithm>
#include <cmath>

#include "data/round_steps.h"

namespace kestrava {

std::vector<std::pair<double, double>> ProfileSteps(const TLayerModel& model, double bottomDepth) {
  std::vector<std::pair<double, double>> corners;
  double top = 0;
  for (int layer = 1; layer <= model.LayerCount(); ++layer) {
    const double rho = model.Resistivity(layer);
    const double bottom = layer < model.LayerCount() ? top + model.Thickness(layer) : bottomDepth;
    corners.emplace_back(rho, top);
    corners.emplace_back(rho, bottom);
    top = bottom;
  }
  return corners;
}

double ProfileBottom(const std::vector<const TLayerModel*>& models) {
  double deepest = 0;
  for (const TLayerModel* model : models) {
    if (model == nullptr) continue;
    deepest = std::max(deepest, TopDepth(*model, model->LayerCount()));
  }
  return deepest > 0 ? RoundStepAtOrAbove(1.5 * deepest) : 100;
}

}  // namespace kestrava
