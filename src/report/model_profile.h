#pragma once
// A layered model as a profile: resistivity against depth, depth growing
// downward. The geometry alone; the Interpretation page's plot and the report
// draw it.
#include <utility>
#include <vector>

#include "model/layer_model.h"

namespace kestrava {

// The corners of a model's step line, top down: (resistivity, depth) pairs,
// each layer a vertical run from its top to its bottom joined to the next by
// a horizontal step; the half-space runs on to bottomDepth.
std::vector<std::pair<double, double>> ProfileSteps(const TLayerModel& model, double bottomDepth);

// The depth to which the profile is drawn: the deepest layer top of the
// models and half as much again, rounded up to 1, 2 or 5 times a power of
// ten, so the axis ends on a round value.
double ProfileBottom(const std::vector<const TLayerModel*>& models);

}  // namespace kestrava
