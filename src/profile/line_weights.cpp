#include "profile/line_weights.h"

namespace kestrava {

std::string LineWeightsText(const LateralResult& result) {
  std::size_t estimated = 0;
  for (const LateralSoundingResult& sounding : result.soundings)
    if (sounding.errorEstimated) ++estimated;
  const std::size_t given = result.soundings.size() - estimated;
  if (given == 0) return "on each sounding's own noise estimate";
  if (estimated == 0) return "on the given data errors";
  return "on the given data errors (" + std::to_string(given) + (given == 1 ? " sounding" : " soundings") +
         ") and own noise estimates (" + std::to_string(estimated) + ")";
}

}  // namespace kestrava
