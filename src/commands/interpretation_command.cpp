#include "commands/interpretation_command.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "commands/calculate_command.h"
#include "data/number_text.h"
#include "inversion/sounding_points.h"

namespace kestrava {

namespace {

constexpr int kResistivityColumn = 1;
constexpr int kThicknessColumn = 2;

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

std::vector<ParameterRow> RowsFromLayerTable(const TLayerCountPort& layerCount, const TLayerTablePort& table,
                                             const std::vector<ParameterRow>& previous) {
  const int n = LayerCountFromCaption(layerCount.Caption());
  std::vector<ParameterRow> rows(static_cast<std::size_t>(n));
  for (int layer = 1; layer <= n; ++layer) {
    ParameterRow& row = rows[static_cast<std::size_t>(layer - 1)];
    if (static_cast<std::size_t>(layer) <= previous.size()) row = previous[static_cast<std::size_t>(layer - 1)];
    row.resistivity = table.Cell(kResistivityColumn, layer);
    row.thickness = layer < n ? table.Cell(kThicknessColumn, layer) : std::string();
    if (layer == n) row.thicknessFixed = false;
  }
  return rows;
}

std::variant<FitRequest, std::string> ReadFitRequest(const std::vector<ParameterRow>& rows,
                                                     const TSoundingData& data, StartValues use) {
  const int n = static_cast<int>(rows.size());
  if (n < 1 || n > kMaxLayers) throw std::invalid_argument("Invalid number of parameter rows");
  FitRequest request;
  request.points = PointsOf(data);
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

std::string FormatSignificant(double value, int digits) {
  if (digits < 1 || digits > 17) throw std::invalid_argument("digits out of range");
  if (value == 0) return "0";
  // The scientific form rounds correctly to the digits asked for; its
  // exponent then says how many decimals the plain form needs.
  char scientific[64];
  const auto sci = std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific,
                                 digits - 1);
  if (sci.ec != std::errc()) throw std::invalid_argument("value cannot be formatted");
  const std::string_view text(scientific, static_cast<std::size_t>(sci.ptr - scientific));
  const std::size_t e = text.find('e');
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  double rounded = 0;
  std::from_chars(scientific, sci.ptr, rounded);
  const int decimals = std::max(0, digits - 1 - exponent);
  char plain[400];
  const auto fixed = std::to_chars(plain, plain + sizeof plain, rounded, std::chars_format::fixed, decimals);
  if (fixed.ec != std::errc()) throw std::invalid_argument("value cannot be formatted");
  std::string result(plain, fixed.ptr);
  if (result.find('.') != std::string::npos) {
    result.erase(result.find_last_not_of('0') + 1);
    if (result.back() == '.') result.pop_back();
  }
  return result;
}

void ApplyFittedModel(const TLayerModel& model, TLayerCountControlPort& layerCount, TLayerTablePort& table) {
  const int n = model.LayerCount();
  layerCount.SetLayerCount(n);
  for (int layer = 1; layer <= n; ++layer) {
    table.SetCell(kResistivityColumn, layer, FormatSignificant(model.Resistivity(layer)));
    table.SetCell(kThicknessColumn, layer, layer < n ? FormatSignificant(model.Thickness(layer)) : "99999");
  }
}

}  // namespace kestrava
