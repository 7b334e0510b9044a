#include "data/example_data.h"

#include <array>
#include <cassert>
#include <utility>

#include "data/data_line.h"
#include "data/data_text.h"

namespace kestrava {

namespace {

constexpr std::array<double, kExampleCount> kAB2 = {
    5.0,   6.3,   7.9,   10.0,  12.6,  15.8,  20.0,  25.1,   31.6,   39.8,   50.1,   63.1,   79.4,
    100.0, 125.9, 158.5, 199.5, 251.2, 316.2, 398.1, 501.2, 631.0, 794.3, 1000.0, 1260.0, 1580.0,
};

constexpr std::array<double, kExampleCount> kResistivity = {
    49.24, 48.45, 47.09, 44.7,  41.05, 36.11, 29.9,  23.8,  18.61, 15.19, 13.65, 13.64, 14.8,
    16.91, 19.83, 23.43, 27.6,  32.25, 37.26, 42.54, 47.92, 53.23, 58.27, 62.89, 66.95, 70.29,
};

std::size_t Index(int point) {
  assert(point >= 1 && point <= kExampleCount);
  return static_cast<std::size_t>(point - 1);
}

}  // namespace

double ExampleAB2(int point) { return kAB2[Index(point)]; }

double ExampleResistivity(int point) { return kResistivity[Index(point)]; }

TSoundingData ExampleSoundingData() {
  std::vector<double> ab2{0.0};
  std::vector<double> measured{0.0};
  ab2.insert(ab2.end(), kAB2.begin(), kAB2.end());
  measured.insert(measured.end(), kResistivity.begin(), kResistivity.end());
  return TSoundingData(std::move(ab2), std::move(measured));
}

std::vector<std::string> ExampleShownText() {
  std::vector<std::string> lines;
  lines.reserve(kExampleCount + 1);
  lines.push_back(DataCountLine(kExampleCount));
  for (int i = 1; i <= kExampleCount; ++i)
    lines.push_back(FormatDataLineWithoutTrailingBlank(ExampleAB2(i), ExampleResistivity(i), 0.0));
  return lines;
}

}  // namespace kestrava
