#include "inversion/data_error.h"

#include <cmath>
#include <stdexcept>

namespace kestrava {

std::optional<std::vector<double>> LogErrors(const TSoundingData& data) {
  if (!data.HasErrors()) return std::nullopt;
  std::vector<double> sigma;
  sigma.reserve(static_cast<std::size_t>(data.Count()));
  for (int point = 1; point <= data.Count(); ++point) {
    const double percent = data.ErrorPercent(point);
    if (!(std::isfinite(percent) && percent > 0)) return std::nullopt;
    sigma.push_back(percent / 100);
  }
  return sigma;
}

TSoundingData WithErrorPercent(TSoundingData data, double percent) {
  if (!(percent > 0 && percent <= 100)) throw std::invalid_argument("an error percentage above 0 and at most 100");
  data.SetErrorPercent(std::vector<double>(static_cast<std::size_t>(data.Count()) + 1, percent));
  return data;
}

}  // namespace kestrava
