#pragma once
// The built-in sounding: 26 points, ten to a decade from 5 m to 1580 m, so
// that the program can calculate at once. The curve falls from about 49 ohm.m
// to a minimum near 13.6 ohm.m and rises again to about 70 ohm.m.
#include <string>
#include <vector>

#include "data/sounding_data.h"

namespace kestrava {

inline constexpr int kExampleCount = 26;

// point in 1 ... kExampleCount.
double ExampleAB2(int point);
double ExampleResistivity(int point);

// The example as the data set: every calculated value 0.
TSoundingData ExampleSoundingData();

// What Show example writes: "26", then one "%9.1f %9.2f %9.2f" line per point
// with calculated value 0 and no blank at the end.
std::vector<std::string> ExampleShownText();

}  // namespace kestrava
