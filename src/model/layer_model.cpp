#include "model/layer_model.h"

#include <stdexcept>

namespace kestrava {

TLayerModel::TLayerModel(int layerCount)
    : layerCount_(layerCount),
      resistivity_(layerCount >= 1 ? static_cast<std::size_t>(layerCount) + 1 : 0, 0.0),
      thickness_(resistivity_.size(), 0.0) {
  if (layerCount < 1) throw std::invalid_argument("a layer model needs at least one layer");
}

double TopDepth(const TLayerModel& model, int layer) noexcept {
  double depth = 0;
  for (int above = 1; above < layer; ++above) depth += model.Thickness(above);
  return depth;
}

double Conductance(const TLayerModel& model, int layer) noexcept {
  return model.Thickness(layer) / model.Resistivity(layer);
}

double TransverseResistance(const TLayerModel& model, int layer) noexcept {
  return model.Thickness(layer) * model.Resistivity(layer);
}

TLayerModel DefaultLayerModel() {
  TLayerModel model(3);
  model.SetResistivity(1, 50);
  model.SetResistivity(2, 10);
  model.SetResistivity(3, 80);
  model.SetThickness(1, 9);
  model.SetThickness(2, 45);
  model.SetThickness(3, kHalfSpaceThickness);
  return model;
}

}  // namespace kestrava
