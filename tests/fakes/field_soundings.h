#pragma once
// Noise-free soundings as they are measured in the field, made from known
// models: Schlumberger in overlapping MN/2 segments, and Wenner.
#include <string>

#include "data/sounding_data.h"
#include "model/layer_model.h"

namespace kestrava::test {

// 24 points in three segments of eight, each measured with MN/2 = its first
// AB/2 / 5: AB/2 1 ... 10 m at MN/2 = 0.2, 8 ... 80 at 1.6, 60 ... 600 at 12.
// AB/2 8, 10, 60 and 80 appear twice, with two MN/2.
TSoundingData SegmentedSounding(const TLayerModel& model);

// 18 Wenner points, a from 1 to 300 m (AB/2 = 1.5 a, MN/2 = 0.5 a).
TSoundingData WennerSounding(const TLayerModel& model);

// The same AB/2 and measured values taken as ideal Schlumberger: no MN/2.
TSoundingData AsIdeal(const TSoundingData& data);

// data as a logger's table with every digit: "ab2,mn2,rhoa" rows, "a,rhoa"
// for Wenner, "ab2,rhoa" without MN/2.
std::string SoundingTable(const TSoundingData& data);

}  // namespace kestrava::test
