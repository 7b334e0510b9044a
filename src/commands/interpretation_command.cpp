#include "commands/interpretation_command.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "commands/calculate_command.h"
#include "data/number_text.h"

namespace kestrava {

namespace {


std::optional<double> PositiveNumber(const std::string& text) {
  const std::optional<double> value = TextToNumber(text);
  if (!value || !(*value > 0)) return std::nullopt;
  return value;
}

// Reads one start value: a cell the fit will not read may hold anything, and
// stands in as 1 (any positive value would do).
bool ReadStart(const std::string& text, bool fixed, StartValues use, double& value) {
  if (use == StartValues::FixedOnly && !fixed) {
    value = PositiveNumber(text).value_or(1.0);
    return true;
  }
  const std::optional<double> read = PositiveNumber(text);
  if (!read) return false;
  value = *read;
  return true;
}

// Fixed or free within the default bounds.
ParameterSetup Setup(bool fixed) {
  ParameterSetup setup;
  setup.fixed = fixed;
  return setup;
}

}  // namespace

std::vector<ParameterRow> RowsFromLayerTable(const LayerCountPort& layerCount, const LayerTablePort& table,
                                             const std::vector<ParameterRow>& previous) {
  const int n = LayerCountFromCaption(layerCount.Caption());
  std::vector<ParameterRow> rows(static_cast<std::size_t>(n));
  for (int layer = 1; layer <= n; ++layer) {
    ParameterRow& row = rows[static_cast<std::size_t>(layer - 1)];
    if (static_cast<std::size_t>(layer) <= previous.size()) row = previous[static_cast<std::size_t>(layer - 1)];
    row.resistivity = table.Cell(LayerTablePort::kResistivityColumn, layer);
    row.thickness = layer < n ? table.Cell(LayerTablePort::kThicknessColumn, layer) : std::string();
    if (layer == n) row.thicknessFixed = false;
  }
  return rows;
}

std::variant<FitRequest, std::string> ReadFitRequest(const std::vector<ParameterRow>& rows,
                                                     const TSoundingData& data, StartValues use) {
  const int n = static_cast<int>(rows.size());
  if (n < 1 || n > kMaxLayers) throw std::invalid_argument("Invalid number of parameter rows");
  FitRequest request;
  request.data = data;
  request.start = TLayerModel(n);
  for (int layer = 1; layer <= n; ++layer) {
    const ParameterRow& row = rows[static_cast<std::size_t>(layer - 1)];
    double value = 0;
    if (!ReadStart(row.resistivity, row.resistivityFixed, use, value)) return std::string(kParameterResistivityMessage);
    request.start.SetResistivity(layer, value);
    request.SetSetup({ParameterKind::Resistivity, layer}, Setup(row.resistivityFixed));
  }
  for (int layer = 1; layer < n; ++layer) {
    const ParameterRow& row = rows[static_cast<std::size_t>(layer - 1)];
    double value = 0;
    if (!ReadStart(row.thickness, row.thicknessFixed, use, value)) return std::string(kParameterThicknessMessage);
    request.start.SetThickness(layer, value);
    request.SetSetup({ParameterKind::Thickness, layer}, Setup(row.thicknessFixed));
  }
  request.start.SetThickness(n, kHalfSpaceThickness);
  return request;
}

TLayerModel TableModel(const TLayerModel& model) {
  const int n = model.LayerCount();
  if (n >= kFewestTableLayers) return model;
  // The half-space is split at a depth below every boundary: its upper part
  // gets the half-space's resistivity, so the table's model gives the same
  // curve as the fitted one.
  const double depth = TopDepth(model, n);
  const double split = depth > 0 ? depth : 1.0;
  TLayerModel table(kFewestTableLayers);
  for (int layer = 1; layer <= kFewestTableLayers; ++layer) {
    const int from = std::min(layer, n);
    table.SetResistivity(layer, model.Resistivity(from));
    table.SetThickness(layer, layer < n ? model.Thickness(layer) : split);
  }
  table.SetThickness(kFewestTableLayers, kHalfSpaceThickness);
  return table;
}

void ApplyFittedModel(const TLayerModel& fitted, LayerCountControlPort& layerCount, LayerTablePort& table) {
  const TLayerModel model = TableModel(fitted);
  const int n = model.LayerCount();
  layerCount.SetLayerCount(n);
  for (int layer = 1; layer <= n; ++layer) {
    table.SetCell(LayerTablePort::kResistivityColumn, layer, FormatSignificant(model.Resistivity(layer)));
    table.SetCell(LayerTablePort::kThicknessColumn, layer, layer < n ? FormatSignificant(model.Thickness(layer)) : kHalfSpaceThicknessText);
  }
}

}  // namespace kestrava
