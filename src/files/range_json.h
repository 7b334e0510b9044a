#pragma once
// Equivalence ranges as JSON: one form for the project file and for
// kestrava-cli equivalence --json, so a script reads either the same way.
#include <nlohmann/json.hpp>
#include <vector>

#include "inversion/equivalence.h"

namespace kestrava {

inline nlohmann::ordered_json ParameterRangesJson(const std::vector<EquivalenceRange>& ranges) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const EquivalenceRange& r : ranges)
    list.push_back({{"parameter", ParameterName(r.parameter)},
                    {"best", r.best},
                    {"low", r.low},
                    {"high", r.high},
                    {"low_open", r.lowOpen},
                    {"high_open", r.highOpen}});
  return list;
}

inline nlohmann::ordered_json ProductRangesJson(const std::vector<LayerProductRange>& products) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const LayerProductRange& r : products)
    list.push_back({{"layer", r.layer},
                    {"quantity", LayerProductKey(r.product)},
                    {"best", r.best},
                    {"low", r.low},
                    {"high", r.high},
                    {"low_open", r.lowOpen},
                    {"high_open", r.highOpen}});
  return list;
}

// "z1" is the depth of the bottom of layer 1.
inline nlohmann::ordered_json DepthRangesJson(const std::vector<DepthRange>& depths) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const DepthRange& r : depths)
    list.push_back({{"interface", r.interface}, {"best", r.best}, {"low", r.low}, {"high", r.high}});
  return list;
}

}  // namespace kestrava
