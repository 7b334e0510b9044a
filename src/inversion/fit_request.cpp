#include "inversion/fit_request.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace kestrava {

namespace {

bool Positive(double value) { return std::isfinite(value) && value > 0; }

bool BoundsAreSound(const ParameterSetup& setup) {
  if (setup.min && !Positive(*setup.min)) return false;
  if (setup.max && !Positive(*setup.max)) return false;
  return !(setup.min && setup.max && *setup.min > *setup.max);
}

bool UserBoundsHold(const ParameterSetup& setup, double value) {
  return !(setup.min && value < *setup.min) && !(setup.max && value > *setup.max);
}

bool InModel(ParameterId id, int layerCount) {
  const int last = id.kind == ParameterKind::Resistivity ? layerCount : layerCount - 1;
  return id.layer >= 1 && id.layer <= last;
}

int FreeCount(const FitRequest& request) {
  const std::vector<ParameterId> parameters = ModelParameters(request.start.LayerCount());
  return static_cast<int>(std::ranges::count_if(parameters, [&request](ParameterId id) { return request.Varies(id); }));
}

// A program's mistakes, not a user's: the holds are built by code.
void CheckHeldCombinations(const FitRequest& request) {
  const int layers = request.start.LayerCount();
  for (const HeldCombination& held : request.held) {
    if (held.terms.empty() || !std::isfinite(held.value)) throw std::invalid_argument("an empty held combination");
    const auto& [follower, coefficient] = held.terms.front();
    if (coefficient == 0 || request.Setup(follower).fixed)
      throw std::invalid_argument("a held combination needs a free first parameter with a coefficient");
    for (std::size_t i = 0; i < held.terms.size(); ++i) {
      const auto& [id, c] = held.terms[i];
      if (!InModel(id, layers) || !std::isfinite(c) || (i > 0 && id == follower))
        throw std::invalid_argument("a held term outside the model, or the follower among the others");
    }
    for (const HeldCombination& other : request.held)
      for (std::size_t i = &other == &held ? 1 : 0; i < other.terms.size(); ++i)
        if (other.terms[i].first == follower)
          throw std::invalid_argument("a parameter follows one hold and stands in another");
  }
}

}  // namespace

std::string ParameterName(ParameterId id) {
  return (id.kind == ParameterKind::Resistivity ? "rho" : "h") + std::to_string(id.layer);
}

std::optional<ParameterId> ParseParameterName(std::string_view text) {
  auto startsWith = [&text](std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
  };
  ParameterId id;
  std::string_view digits;
  if (startsWith("rho")) {
    id.kind = ParameterKind::Resistivity;
    digits = text.substr(3);
  } else if (startsWith("h")) {
    id.kind = ParameterKind::Thickness;
    digits = text.substr(1);
  } else {
    return std::nullopt;
  }
  // Plain digits only: no sign, blank or leading zero, so each name has one spelling.
  if (digits.empty() || digits.size() > 2 || digits[0] < '1' || digits[0] > '9') return std::nullopt;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id.layer);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return id;
}

std::vector<ParameterId> ModelParameters(int layerCount) {
  std::vector<ParameterId> parameters;
  for (int i = 1; i <= layerCount; ++i) parameters.push_back({ParameterKind::Resistivity, i});
  for (int i = 1; i < layerCount; ++i) parameters.push_back({ParameterKind::Thickness, i});
  return parameters;
}

double ParameterValue(const TLayerModel& model, ParameterId id) {
  return id.kind == ParameterKind::Resistivity ? model.Resistivity(id.layer) : model.Thickness(id.layer);
}

void SetParameterValue(TLayerModel& model, ParameterId id, double value) {
  if (id.kind == ParameterKind::Resistivity)
    model.SetResistivity(id.layer, value);
  else
    model.SetThickness(id.layer, value);
}

HeldCombination HoldConductance(int layer, double siemens) {
  return {{{{ParameterKind::Thickness, layer}, 1.0}, {{ParameterKind::Resistivity, layer}, -1.0}}, std::log(siemens)};
}

HeldCombination HoldTransverseResistance(int layer, double ohmSquareMetres) {
  return {{{{ParameterKind::Thickness, layer}, 1.0}, {{ParameterKind::Resistivity, layer}, 1.0}},
          std::log(ohmSquareMetres)};
}

ParameterSetup FitRequest::Setup(ParameterId id) const {
  const std::vector<ParameterSetup>& setups = id.kind == ParameterKind::Resistivity ? resistivity : thickness;
  const std::size_t index = static_cast<std::size_t>(id.layer - 1);
  return id.layer >= 1 && index < setups.size() ? setups[index] : ParameterSetup{};
}

bool FitRequest::Varies(ParameterId id) const {
  const bool follows = std::ranges::any_of(held, [id](const HeldCombination& h) { return !h.terms.empty() && h.terms.front().first == id; });
  return !Setup(id).fixed && !follows;
}

void FitRequest::SetSetup(ParameterId id, ParameterSetup setup) {
  if (id.layer < 1) return;
  std::vector<ParameterSetup>& setups = id.kind == ParameterKind::Resistivity ? resistivity : thickness;
  const std::size_t index = static_cast<std::size_t>(id.layer - 1);
  if (setups.size() <= index) setups.resize(index + 1);
  setups[index] = setup;
}

std::vector<MN2Segment> MN2Segments(const TSoundingData& data) {
  std::vector<MN2Segment> segments;
  for (int point = 1; point <= data.Count(); ++point) {
    if (!data.Used(point)) continue;
    const double mn2 = data.MN2(point);
    auto same = std::ranges::find_if(segments, [mn2](const MN2Segment& s) { return s.mn2 == mn2; });
    if (same == segments.end()) segments.push_back({mn2, {}}), same = segments.end() - 1;
    same->points.push_back(point);
  }
  std::ranges::sort(segments, {}, &MN2Segment::mn2);
  return segments;
}

Bounds DefaultBounds(const TSoundingData& data, ParameterKind kind) {
  if (data.Count() == 0) return {0, 0};
  const bool resistivity = kind == ParameterKind::Resistivity;
  double low = HUGE_VAL;
  double high = -HUGE_VAL;
  for (int point = 1; point <= data.Count(); ++point) {
    const double value = resistivity ? data.Measured(point) : data.AB2(point);
    low = std::min(low, value);
    high = std::max(high, value);
  }
  const double below = resistivity ? 100 : 10;
  const double above = resistivity ? 100 : 1;
  // Kept within the normal doubles, so their logarithms and the models built
  // from them stay finite whatever the data hold (and no flag is raised here).
  constexpr double kSmallest = std::numeric_limits<double>::min();
  constexpr double kLargest = std::numeric_limits<double>::max();
  const double min = std::max(low / below, kSmallest);
  const double max = high <= kLargest / above ? high * above : kLargest;
  return {min, std::max(min, max)};
}

Bounds EffectiveBounds(const FitRequest& request, ParameterId id) {
  const ParameterSetup setup = request.Setup(id);
  const Bounds defaults = DefaultBounds(request.data, id.kind);
  Bounds bounds{setup.min.value_or(defaults.min), setup.max.value_or(defaults.max)};
  if (!setup.max) bounds.max = std::max(bounds.max, bounds.min);
  if (!setup.min) bounds.min = std::min(bounds.min, bounds.max);
  return bounds;
}

std::string FitRefusalMessage(FitRefusal refusal) {
  switch (refusal) {
    case FitRefusal::LayerCount: return "The fit needs 1 to " + std::to_string(kMaxLayers) + " layers";
    case FitRefusal::NoData: return "No data to fit";
    case FitRefusal::BadPoint: return "Every point needs AB/2 and apparent resistivity above 0";
    case FitRefusal::BadStartValue: return "Every start resistivity and thickness must be above 0";
    case FitRefusal::BadBounds: return "Every bound must be above 0 and no minimum above its maximum";
    case FitRefusal::BoundsExcludeStart: return "A start value lies outside its bounds";
    case FitRefusal::TooFewPoints: return "Fewer data points than free parameters";
    case FitRefusal::StartNotComputable: return "The start model cannot be computed at these spacings";
  }
  return "";
}

void CheckFitRequest(const FitRequest& request, FreeStartValues freeStartValues) {
  const int layers = request.start.LayerCount();
  if (layers < 1 || layers > kMaxLayers) throw FitRefused(FitRefusal::LayerCount);

  const TSoundingData& data = request.data;
  if (data.Count() == 0 || data.UsedCount() == 0) throw FitRefused(FitRefusal::NoData);
  for (int point = 1; point <= data.Count(); ++point)
    if (!Positive(data.AB2(point)) || !Positive(data.Measured(point))) throw FitRefused(FitRefusal::BadPoint);

  const std::vector<ParameterId> parameters = ModelParameters(layers);
  for (const ParameterId id : parameters) {
    const bool read = request.Setup(id).fixed || freeStartValues == FreeStartValues::Checked;
    if (read && !Positive(ParameterValue(request.start, id))) throw FitRefused(FitRefusal::BadStartValue);
  }
  // A fixed parameter ignores its bounds, so only free ones are checked.
  for (const ParameterId id : parameters) {
    const ParameterSetup setup = request.Setup(id);
    if (!setup.fixed && !BoundsAreSound(setup)) throw FitRefused(FitRefusal::BadBounds);
  }
  if (freeStartValues == FreeStartValues::Checked)
    for (const ParameterId id : parameters) {
      const ParameterSetup setup = request.Setup(id);
      if (!setup.fixed && !UserBoundsHold(setup, ParameterValue(request.start, id)))
        throw FitRefused(FitRefusal::BoundsExcludeStart);
    }
  CheckHeldCombinations(request);
  const int segmentFactors = request.shiftSegments ? static_cast<int>(MN2Segments(data).size()) - 1 : 0;
  if (data.UsedCount() < FreeCount(request) + std::max(segmentFactors, 0)) throw FitRefused(FitRefusal::TooFewPoints);
}

}  // namespace kestrava
