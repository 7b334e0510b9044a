#include "profile/colour_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "data/round_steps.h"

namespace kestrava {

namespace {

// The map at ten equal steps from 0 to 1, as published with it; between
// them the colour is interpolated linearly, which stays within a few units of
// the full table.
constexpr std::array<Rgb, 10> kViridis = {{{0x44, 0x01, 0x54},
                                           {0x48, 0x28, 0x78},
                                           {0x3E, 0x4A, 0x89},
                                           {0x31, 0x68, 0x8E},
                                           {0x26, 0x82, 0x8E},
                                           {0x1F, 0x9E, 0x89},
                                           {0x35, 0xB7, 0x79},
                                           {0x6D, 0xCD, 0x59},
                                           {0xB4, 0xDE, 0x2C},
                                           {0xFD, 0xE7, 0x25}}};

}  // namespace

Rgb Viridis(double t) {
  if (!(t > 0)) return kViridis.front();
  if (t >= 1) return kViridis.back();
  const double place = t * (kViridis.size() - 1);
  const std::size_t i = static_cast<std::size_t>(place);
  const double f = place - static_cast<double>(i);
  const Rgb& a = kViridis[i];
  const Rgb& b = kViridis[i + 1];
  auto mix = [f](int u, int v) { return static_cast<int>(std::lround(u + f * (v - u))); };
  return {mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue)};
}

LogColourScale::LogColourScale(double low, double high) : low_(low), high_(high) {
  if (!(low > 0 && high > low && std::isfinite(high)))
    throw std::invalid_argument("LogColourScale: expected 0 < low < high");
}

LogColourScale LogColourScale::Around(const std::vector<double>& values) {
  if (values.empty()) return {1, 1000};
  const auto [least, most] = std::ranges::minmax(values);
  if (!(least > 0 && std::isfinite(most))) throw std::invalid_argument("LogColourScale: values must be above 0");
  double low = RoundStepAtOrBelow(least);
  double high = RoundStepAtOrAbove(most);
  if (high <= low) {
    low = least / std::sqrt(10.0);
    high = least * std::sqrt(10.0);
  }
  return {low, high};
}

double LogColourScale::Position(double value) const {
  if (!(value > 0)) return 0;
  return std::clamp(std::log(value / low_) / std::log(high_ / low_), 0.0, 1.0);
}

std::vector<double> LogColourScale::Ticks() const {
  // Over more than three decades only the decades, so the labels do not crowd.
  const bool decadesOnly = std::log10(high_ / low_) > 3;
  std::vector<double> ticks;
  for (double decade = std::pow(10.0, std::floor(std::log10(low_))); decade <= high_ * (1 + 1e-12); decade *= 10)
    for (const double step : kRoundSteps) {
      if (decadesOnly && step != 1) continue;
      const double value = step * decade;
      if (value >= low_ * (1 - 1e-12) && value <= high_ * (1 + 1e-12)) ticks.push_back(value);
    }
  return ticks;
}

}  // namespace kestrava
