#include "report/model_table.h"

#include "data/number_format.h"

namespace kestrava {

namespace {

std::string Number(double value) { return FormatReadable(value, 4); }

std::string RangeCell(const ReportSubject& subject, ParameterKind kind, int layer) {
  const EquivalenceRange* range = FindRange(subject.ranges, {kind, layer});
  return range != nullptr ? RangeText(*range) : std::string();
}

std::vector<std::string> FittedRow(const ReportSubject& subject, int layer) {
  const FittedLayer& l = subject.fit->layers[static_cast<std::size_t>(layer - 1)];
  std::vector<std::string> row{std::to_string(layer), FittedValueText(l.resistivity, l.resistivityAtBound),
                               FactorText(l.resistivityFactor, l.resistivityFixed),
                               RangeCell(subject, ParameterKind::Resistivity, layer)};
  if (l.thickness) {
    row.insert(row.end(),
               {FittedValueText(*l.thickness, l.thicknessAtBound),
                FactorText(l.thicknessFactor, l.thicknessFixed), RangeCell(subject, ParameterKind::Thickness, layer)});
  } else {
    row.insert(row.end(), {"half-space", "", ""});
  }
  row.push_back(Number(l.depth));
  row.push_back(l.conductance ? Number(*l.conductance) : "");
  row.push_back(l.transverseResistance ? Number(*l.transverseResistance) : "");
  return row;
}

// The S and T ranges beside S and T: the cells before and after T.
void InsertProductRanges(std::vector<std::string>& row, const std::vector<LayerProductRange>& products, int layer) {
  const auto cell = [&](LayerProduct product) {
    const LayerProductRange* range = FindProduct(products, layer, product);
    return range != nullptr ? RangeText(*range) : std::string();
  };
  row.insert(row.end() - 1, cell(LayerProduct::Conductance));
  row.push_back(cell(LayerProduct::TransverseResistance));
}

std::vector<std::string> ModelRow(const TLayerModel& model, int layer, double depth) {
  const double rho = model.Resistivity(layer);
  if (layer == model.LayerCount())
    return {std::to_string(layer), Number(rho), "", "", "half-space", "", "", Number(depth), "", ""};
  return {std::to_string(layer),
          Number(rho),
          "",
          "",
          Number(model.Thickness(layer)),
          "",
          "",
          Number(depth),
          Number(Conductance(model, layer)),
          Number(TransverseResistance(model, layer))};
}

}  // namespace

std::string FittedValueText(double value, bool atBound) { return Number(value) + (atBound ? kAtBoundMark : ""); }

std::string FactorText(const std::optional<double>& factor, bool fixed) {
  if (fixed) return "fixed";
  if (!factor) return "none";
  return FormatSignificant(*factor);
}

std::string DepthFactorText(const FitResult& result, std::size_t layer) {
  if (layer == 0) return {};
  bool allFixed = true;
  for (std::size_t i = 0; i < layer; ++i) allFixed = allFixed && result.layers[i].thicknessFixed;
  return FactorText(result.layers[layer].depthFactor, allFixed);
}

std::string RangeText(double low, double high, bool lowOpen, bool highOpen) {
  return std::string(lowOpen ? "<" : "") + Number(low) + " – " + Number(high) + (highOpen ? ">" : "");
}

std::string RangeText(const EquivalenceRange& range) {
  return RangeText(range.low, range.high, range.lowOpen, range.highOpen);
}

std::string RangeText(const LayerProductRange& range) {
  return RangeText(range.low, range.high, range.lowOpen, range.highOpen);
}

const EquivalenceRange* FindRange(const std::vector<EquivalenceRange>& ranges, ParameterId parameter) {
  for (const EquivalenceRange& range : ranges)
    if (range.parameter == parameter) return &range;
  return nullptr;
}

const LayerProductRange* FindProduct(const std::vector<LayerProductRange>& products, int layer, LayerProduct product) {
  for (const LayerProductRange& range : products)
    if (range.layer == layer && range.product == product) return &range;
  return nullptr;
}

std::vector<std::vector<std::string>> ModelTableTexts(const ReportSubject& subject) {
  std::vector<std::vector<std::string>> rows{
      {"layer", "resistivity", "factor", "range", "thickness", "factor", "range", "depth", "S", "T"},
      {"", "ohm·m", "", "ohm·m", "m", "", "m", "m", "siemens", "ohm·m²"}};
  if (subject.fit) {
    for (int layer = 1; layer <= static_cast<int>(subject.fit->layers.size()); ++layer)
      rows.push_back(FittedRow(subject, layer));
    if (!subject.products.empty()) {
      rows[0].insert(rows[0].end() - 1, "range");
      rows[0].push_back("range");
      rows[1].insert(rows[1].end() - 1, "siemens");
      rows[1].push_back("ohm·m²");
      for (std::size_t r = kModelTableHeadingRows; r < rows.size(); ++r)
        InsertProductRanges(rows[r], subject.products, static_cast<int>(r - kModelTableHeadingRows) + 1);
    }
    return rows;
  }
  const TLayerModel& model = subject.model;
  double depth = 0;
  for (int layer = 1; layer <= model.LayerCount(); ++layer) {
    rows.push_back(ModelRow(model, layer, depth));
    if (layer < model.LayerCount()) depth += model.Thickness(layer);
  }
  return rows;
}

std::vector<std::string> ModelTableNotes(const ReportSubject& subject) {
  if (!subject.fit) return {};
  std::vector<std::string> notes{
      "factor f: the value is known within value ÷ f … value × f (one standard deviation); "
      "none: the data do not determine it; * ended on its bound"};
  if (!subject.ranges.empty() || !subject.products.empty())
    notes.push_back("range: the values whose refit keeps the RMS within " +
                    FormatSignificant(100 * (subject.rangeTolerance - 1)) +
                    " % of the best; < or >: the range goes on beyond" +
                    (subject.products.empty()
                         ? ""
                         : "; S and T ranges hold S or T while the layer's resistivity and thickness move"));
  if (!subject.depths.empty()) {
    std::string depths = "depth of the bottom of layer n over the equivalent models:";
    for (const DepthRange& range : subject.depths)
      depths += std::string(range.interface > 1 ? "," : "") + " z" + std::to_string(range.interface) + " " +
                RangeText(range.low, range.high, false, false) + " m";
    notes.push_back(depths);
  }
  return notes;
}

}  // namespace kestrava
