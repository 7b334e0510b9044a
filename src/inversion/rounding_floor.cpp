#include "inversion/rounding_floor.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numeric>

namespace kestrava {

namespace {

// The finest unit of a column of positive values.
template <typename Value>
double ColumnUnit(const TSoundingData& data, Value value) {
  double unit = HUGE_VAL;
  for (int point = 1; point <= data.Count(); ++point) unit = std::min(unit, LastDigitUnit(value(point)));
  return unit;
}

// d ln(rho_a) / d ln(AB/2) of the measured curve at each point: the
// difference between the nearest points of other spacings on either side
// (one side at the ends), 0 where every point has the same spacing.
std::vector<double> MeasuredSlopes(const TSoundingData& data) {
  std::vector<int> order(static_cast<std::size_t>(data.Count()));
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(), [&data](int a, int b) { return data.AB2(a) < data.AB2(b); });
  std::vector<double> slopes(order.size(), 0.0);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const double ab2 = data.AB2(order[i]);
    std::size_t below = i;
    while (below > 0 && data.AB2(order[below]) == ab2) --below;
    std::size_t above = i;
    while (above + 1 < order.size() && data.AB2(order[above]) == ab2) ++above;
    const int a = order[data.AB2(order[below]) < ab2 ? below : i];
    const int b = order[data.AB2(order[above]) > ab2 ? above : i];
    const double run = std::log(data.AB2(b)) - std::log(data.AB2(a));
    if (run > 0)
      slopes[static_cast<std::size_t>(order[i] - 1)] = (std::log(data.Measured(b)) - std::log(data.Measured(a))) / run;
  }
  return slopes;
}

}  // namespace

double LastDigitUnit(double value) {
  std::array<char, 32> text;
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific);
  if (error != std::errc()) return 0;
  // d.ddde+XX: the digits before the exponent and the exponent itself.
  const char* const e = std::find(text.data(), end, 'e');
  int digits = 0;
  for (const char* c = text.data(); c != e; ++c) digits += *c >= '0' && *c <= '9';
  int exponent = 0;
  std::from_chars(*(e + 1) == '+' ? e + 2 : e + 1, end, exponent);
  return std::pow(10.0, exponent - (digits - 1));
}

std::vector<double> RoundingErrors(const TSoundingData& data) {
  const double rhoUnit = ColumnUnit(data, [&data](int point) { return data.Measured(point); });
  const double ab2Unit = ColumnUnit(data, [&data](int point) { return data.AB2(point); });
  const std::vector<double> slopes = MeasuredSlopes(data);
  std::vector<double> errors;
  for (int point = 1; point <= data.Count(); ++point) {
    const double rho = rhoUnit / data.Measured(point);
    const double ab2 = slopes[static_cast<std::size_t>(point - 1)] * ab2Unit / data.AB2(point);
    errors.push_back(std::sqrt((rho * rho + ab2 * ab2) / 12));
  }
  return errors;
}

}  // namespace kestrava
