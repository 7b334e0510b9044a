#include "cli/model_argument.h"

#include <optional>
#include <stdexcept>

#include "commands/calculate_command.h"
#include "data/number_text.h"
#include "data/text_lines.h"

namespace kestrava {

namespace {

std::vector<std::string> SplitList(std::string_view text) {
  std::vector<std::string> items;
  if (TrimBlanks(text).empty()) return items;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    items.emplace_back(TrimBlanks(text.substr(start, comma == std::string_view::npos ? comma : comma - start)));
    if (comma == std::string_view::npos) return items;
    start = comma + 1;
  }
}

struct Parsed {
  ModelArgument argument;
  std::string problem;
};

std::string FirstNonNumber(const std::vector<std::string>& items, const char* what) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (!TextToNumber(items[i]))
      return std::string(what) + " " + std::to_string(i + 1) + " \"" + items[i] + "\" is not a number";
  return {};
}

Parsed Parse(std::string_view text) {
  Parsed parsed;
  const std::size_t slash = text.find('/');
  if (slash != std::string_view::npos && text.find('/', slash + 1) != std::string_view::npos) {
    parsed.problem = "more than one '/' (write resistivities/thicknesses, e.g. 50,10,80/9,45)";
    return parsed;
  }
  ModelArgument& model = parsed.argument;
  model.resistivities = SplitList(text.substr(0, slash));
  if (slash != std::string_view::npos) model.thicknesses = SplitList(text.substr(slash + 1));
  const std::size_t n = model.resistivities.size();
  if (n < 1 || n > static_cast<std::size_t>(kMaxLayers)) {
    parsed.problem = "1 to " + std::to_string(kMaxLayers) + " resistivities are needed, " +
                     std::to_string(n) + " given";
  } else if (std::string bad = FirstNonNumber(model.resistivities, "resistivity"); !bad.empty()) {
    parsed.problem = bad;
  } else if (bad = FirstNonNumber(model.thicknesses, "thickness"); !bad.empty()) {
    parsed.problem = bad;
  } else if (model.thicknesses.size() != n - 1) {
    parsed.problem = std::to_string(n) + (n == 1 ? " layer needs " : " layers need ") + std::to_string(n - 1) +
                     " thicknesses (the half-space has none), " + std::to_string(model.thicknesses.size()) +
                     " given";
  } else if (const std::optional<ImpossibleValue> impossible = FirstImpossibleValue(model.Model())) {
    const bool rho = impossible->kind == ImpossibleValue::Resistivity;
    const std::size_t index = static_cast<std::size_t>(impossible->layer - 1);
    parsed.problem = std::string(rho ? "resistivity" : "thickness") + " of layer " + std::to_string(impossible->layer) +
                     " must be above 0, \"" + (rho ? model.resistivities : model.thicknesses)[index] + "\" given";
  }
  return parsed;
}

}  // namespace

TLayerModel ModelArgument::Model() const {
  const int n = static_cast<int>(resistivities.size());
  TLayerModel model(n);
  for (int layer = 1; layer <= n; ++layer) {
    model.SetResistivity(layer, *TextToNumber(resistivities[static_cast<std::size_t>(layer - 1)]));
    model.SetThickness(layer, layer < n ? *TextToNumber(thicknesses[static_cast<std::size_t>(layer - 1)])
                                        : kHalfSpaceThickness);
  }
  return model;
}

std::string CheckModelArgument(std::string_view text) { return Parse(text).problem; }

ModelArgument ParseModelArgument(std::string_view text) {
  Parsed parsed = Parse(text);
  if (!parsed.problem.empty()) throw std::invalid_argument(parsed.problem);
  return std::move(parsed.argument);
}

}  // namespace kestrava
