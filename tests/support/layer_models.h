#pragma once
// Layer models for tests, written as a geophysicist writes them: the
// resistivities top down and the thicknesses of the layers above the
// half-space, which gets the thickness the program stores for it (a
// thickness given for it is replaced).
#include <initializer_list>
#include <stdexcept>

#include "model/layer_model.h"

namespace kestrava::test {

inline TLayerModel Model(std::initializer_list<double> resistivity, std::initializer_list<double> thickness) {
  if (resistivity.size() == 0 || thickness.size() > resistivity.size())
    throw std::invalid_argument("a model needs a resistivity for every thickness");
  TLayerModel model(static_cast<int>(resistivity.size()));
  int layer = 1;
  for (const double rho : resistivity) model.SetResistivity(layer++, rho);
  layer = 1;
  for (const double h : thickness) model.SetThickness(layer++, h);
  model.SetThickness(model.LayerCount(), kHalfSpaceThickness);
  return model;
}

}  // namespace kestrava::test
