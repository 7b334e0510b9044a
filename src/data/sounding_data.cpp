#include "data/sounding_data.h"

#include <limits>
#include <stdexcept>
#include <utility>

namespace kestrava {

TSoundingData::TSoundingData(std::vector<double> ab2, std::vector<double> measured)
    : ab2_(std::move(ab2)), measured_(std::move(measured)) {
  if (ab2_.empty() || ab2_.size() != measured_.size() ||
      ab2_.size() - 1 > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw std::invalid_argument("the AB/2 and measured columns must have the same length");
  calculated_.assign(ab2_.size(), 0.0);
}

}  // namespace kestrava
