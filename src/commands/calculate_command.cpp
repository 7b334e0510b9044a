#include "commands/calculate_command.h"
#include "commands/plot_layers.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "data/data_line.h"
#include "data/data_text.h"
#include "data/number_text.h"
#include "model/floating_point_check.h"
#include "model/spacing_apparent_resistivity.h"

namespace kestrava {

namespace {


// Reads column `column` of rows 1 ... n into values[1 ... n]; false at the
// first cell that is not a number.
bool ReadColumn(const LayerTablePort& table, int column, int n, std::array<double, kMaxLayers + 1>& values) {
  for (int row = 1; row <= n; ++row) {
    const std::optional<double> value = TextToNumber(table.Cell(column, row));
    if (!value) return false;
    values[static_cast<std::size_t>(row)] = *value;
  }
  return true;
}

}  // namespace

int LayerCountFromCaption(const std::string& caption) {
  const std::optional<int> n = TextToInteger(caption);
  if (!n || *n < 1 || *n > kMaxLayers)
    throw std::invalid_argument("Invalid number of layers: \"" + caption + "\"");
  return *n;
}

std::optional<ImpossibleValue> FirstImpossibleValue(const TLayerModel& model) {
  const int n = model.LayerCount();
  for (int layer = 1; layer <= n; ++layer)
    if (!(model.Resistivity(layer) > 0)) return ImpossibleValue{ImpossibleValue::Resistivity, layer};
  for (int layer = 1; layer < n; ++layer)
    if (!(model.Thickness(layer) > 0)) return ImpossibleValue{ImpossibleValue::Thickness, layer};
  return std::nullopt;
}

std::string ImpossibleValueMessage(const ImpossibleValue& value) {
  return std::string(value.kind == ImpossibleValue::Resistivity ? " Resistivity" : " Thickness") + " of layer " +
         std::to_string(value.layer) + " must be above 0; the plot shows the last good calculation";
}

bool IsPossibleFilterValue(const TLayerModel& model, double value) {
  // Ten times the filter's worst error over earths of ordinary contrast: a
  // value this far outside the layers' range is the filter failing, not the
  // filter being itself.
  constexpr double kFilterSlack = 1e-3;
  double lowest = model.Resistivity(1);
  double highest = lowest;
  for (int i = 2; i <= model.LayerCount(); ++i) {
    lowest = std::min(lowest, model.Resistivity(i));
    highest = std::max(highest, model.Resistivity(i));
  }
  return value >= lowest * (1 - kFilterSlack) && value <= highest * (1 + kFilterSlack);
}

std::string FourElectrodeCalculateMessage(ElectrodeArray array) {
  return std::string(" Every ") + ElectrodeArrayName(array) + " point computed with the accurate model";
}

std::string AccurateReplacementMessage(int count) {
  if (count == 0) return "";
  return " " + std::to_string(count) + (count == 1 ? " point" : " points") +
         " computed with the accurate model: the filter's value was impossible";
}

int WriteCalculatedLines(const TLayerModel& model, TSoundingData& data, std::vector<std::string>& lines,
                         ForwardEngine engine) {
  const int count = data.Count();
  int replaced = 0;
  lines.reserve(lines.size() + static_cast<std::size_t>(count) + 1);
  lines.push_back(DataCountLine(count));
  for (int j = 1; j <= count; ++j) {
    // Each point as it was measured; an ideal one (MN/2 = 0, all of the data
    // text's) is ApparentResistivity(model, AB/2) itself, bit for bit.
    const ElectrodeSpacing spacing = data.Spacing(j);
    double calculated = ApparentResistivity(model, spacing, engine);
    if (engine == ForwardEngine::Filter70 && !IsPossibleFilterValue(model, calculated)) {
      // Resistivities near the end of the double range (1e300 beside
      // 1e-300) can overflow inside the accurate sum where the short filter
      // still gave a finite number; there the filter's value is all there is.
      try {
        calculated = ApparentResistivity(model, spacing, ForwardEngine::Accurate);
        ++replaced;
      } catch (const FloatingPointError&) {
      }
    }
    data.SetCalculated(j, calculated);
    lines.push_back(FormatDataLine(data.AB2(j), data.Measured(j), calculated));
  }
  return replaced;
}

void RunCalculate(const LayerCountPort& layerCount, LayerTablePort& table, StatusPort& status,
                  MemoPort& memo, PlotPort& plot, TLayerModel& model, TSoundingData& data) {
  const int n = LayerCountFromCaption(layerCount.Caption());
  std::array<double, kMaxLayers + 1> resistivity{};
  std::array<double, kMaxLayers + 1> thickness{};
  if (!ReadColumn(table, LayerTablePort::kResistivityColumn, n, resistivity)) {
    status.SetStatusText(kResistivityCellMessage);
    return;
  }
  if (!ReadColumn(table, LayerTablePort::kThicknessColumn, n, thickness)) {
    status.SetStatusText(kThicknessCellMessage);
    return;
  }
  TLayerModel read(n);
  for (int i = 1; i <= n; ++i) {
    read.SetResistivity(i, resistivity[static_cast<std::size_t>(i)]);
    read.SetThickness(i, thickness[static_cast<std::size_t>(i)]);
  }
  if (const std::optional<ImpossibleValue> impossible = FirstImpossibleValue(read)) {
    status.SetStatusText(ImpossibleValueMessage(*impossible));
    return;
  }
  status.SetStatusText("");

  read.SetThickness(n, kHalfSpaceThickness);
  model = std::move(read);
  table.SetCell(LayerTablePort::kThicknessColumn, n, kHalfSpaceThicknessText);

  plot.ClearData(kCalculatedLayer);
  std::vector<std::string> lines;
  // The text is replaced once, at the end; on a fault it still gets exactly
  // the lines, and the plot the points, computed before the failing point.
  const auto show = [&] {
    for (int j = 1; j < static_cast<int>(lines.size()); ++j)
      plot.AddXY(data.AB2(j), data.Calculated(j), kCalculatedColor, kCalculatedLayer);
    memo.SetLines(std::move(lines));
  };
  int replaced = 0;
  const bool fourElectrode = IsFourElectrodeArray(data.Array());
  try {
    replaced = WriteCalculatedLines(model, data, lines, fourElectrode ? ForwardEngine::Accurate : ForwardEngine::Filter70);
  } catch (...) {
    show();
    throw;
  }
  show();
  if (fourElectrode) status.SetStatusText(FourElectrodeCalculateMessage(data.Array()));
  if (replaced > 0) status.SetStatusText(AccurateReplacementMessage(replaced));
}

}  // namespace kestrava
