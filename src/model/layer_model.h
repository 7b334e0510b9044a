#pragma once
// TLayerModel: a horizontally layered earth. Layer 1 is at the surface, the
// deepest layer is a half-space whose thickness is never read. Layers are
// numbered from 1, as in the layer table.
#include <cassert>
#include <vector>

namespace kestrava {

class TLayerModel {
 public:
  // layerCount layers, every resistivity and thickness 0. Throws
  // std::invalid_argument for fewer than one layer.
  explicit TLayerModel(int layerCount);

  int LayerCount() const noexcept { return layerCount_; }

  // layer in 1 ... LayerCount().
  double Resistivity(int layer) const noexcept { return resistivity_[Index(layer)]; }
  double Thickness(int layer) const noexcept { return thickness_[Index(layer)]; }
  void SetResistivity(int layer, double ohmMetres) noexcept { resistivity_[Index(layer)] = ohmMetres; }
  void SetThickness(int layer, double metres) noexcept { thickness_[Index(layer)] = metres; }

  friend bool operator==(const TLayerModel&, const TLayerModel&) = default;

 private:
  std::size_t Index(int layer) const noexcept {
    assert(layer >= 1 && layer <= layerCount_);
    return static_cast<std::size_t>(layer);
  }

  int layerCount_;
  // Element 0 is unused so that element i is layer i.
  std::vector<double> resistivity_;
  std::vector<double> thickness_;
};

// What a model says beyond its parameters, each defined here once: the depth
// to the top of `layer` (0 for layer 1, the depth of the deepest boundary
// for the half-space), and a layer's longitudinal conductance S = h / rho
// (siemens) and transverse resistance T = h * rho (ohm.m2), the products a
// sounding resolves where the layer alone is not. S and T are for layers
// above the half-space.
double TopDepth(const TLayerModel& model, int layer) noexcept;
double Conductance(const TLayerModel& model, int layer) noexcept;
double TransverseResistance(const TLayerModel& model, int layer) noexcept;

// The most layers a model has anywhere in the program: the window's layer
// table offers 3 to this many, the fits and the command line 1 to this many.
inline constexpr int kMaxLayers = 7;

// The model the program starts with: 50, 10 and 80 ohm.m over 9 m and 45 m,
// the half-space's thickness shown as 99999.
TLayerModel DefaultLayerModel();

// Thickness stored for, and shown in the table for, the half-space after a
// calculation: the value and the text of its cell.
inline constexpr double kHalfSpaceThickness = 99999;
inline constexpr const char* kHalfSpaceThicknessText = "99999";

}  // namespace kestrava
