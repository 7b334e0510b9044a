#include "inversion/fit_request.h"

#include <algorithm>
#include <limits>

namespace kestrava {

namespace {

std::vector<ParameterSetup>& SetupsOf(FitRequest& request, ParameterKind kind) {
  return kind == ParameterKind::Resistivity ? request.resistivity : request.thickness;
}

}  // namespace

ParameterSetup FitRequest::Setup(ParameterId id) const {
  const std::vector<ParameterSetup>& setups = id.kind == ParameterKind::Resistivity ? resistivity : thickness;
  const std::size_t index = static_cast<std::size_t>(id.layer - 1);
  return id.layer >= 1 && index < setups.size() ? setups[index] : ParameterSetup{};
}

void FitRequest::SetSetup(ParameterId id, ParameterSetup setup) {
  if (id.layer < 1) return;
  std::vector<ParameterSetup>& setups = SetupsOf(*this, id.kind);
  const std::size_t index = static_cast<std::size_t>(id.layer - 1);
  if (setups.size() <= index) setups.resize(index + 1);
  setups[index] = setup;
}

Bounds DefaultBounds(const SoundingPoints& points, ParameterKind kind) {
  const std::vector<double>& values = kind == ParameterKind::Resistivity ? points.measured : points.ab2;
  if (values.empty()) return {0, 0};
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  const double below = kind == ParameterKind::Resistivity ? 100 : 10;
  const double above = kind == ParameterKind::Resistivity ? 100 : 1;
  // Kept within the normal doubles, so their logarithms and the models built
  // from them stay finite whatever the data hold (and no flag is raised here).
  constexpr double kSmallest = std::numeric_limits<double>::min();
  constexpr double kLargest = std::numeric_limits<double>::max();
  const double min = std::max(*low / below, kSmallest);
  const double max = *high <= kLargest / above ? *high * above : kLargest;
  return {min, std::max(min, max)};
}

const char* FitRefusalMessage(FitRefusal refusal) noexcept {
  switch (refusal) {
    case FitRefusal::LayerCount: return " The fit needs 1 to 7 layers";
    case FitRefusal::NoData: return " No data to fit";
    case FitRefusal::BadPoint: return " Every point needs AB/2 and apparent resistivity above 0";
    case FitRefusal::BadStartValue: return " Every start resistivity and thickness must be above 0";
    case FitRefusal::BadBounds: return " Every bound must be above 0 and no minimum above its maximum";
    case FitRefusal::BoundsExcludeStart: return " A start value lies outside its bounds";
    case FitRefusal::TooFewPoints: return " Fewer data points than free parameters";
  }
  return "";
}

}  // namespace kestrava
