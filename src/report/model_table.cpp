#include "report/model_table.h"

#include "data/number_format.h"

namespace kestrava {

namespace {

std::string Number(double value) { return FormatReadable(value, 4); }

std::string FactorText(const std::optional<double>& factor, bool fixed) {
  if (fixed) return "fixed";
  if (!factor) return "none";
  return FormatSignificant(*factor);
}

std::string RangeCell(const ReportSubject& subject, ParameterKind kind, int layer) {
  const EquivalenceRange* range = FindRange(subject.ranges, {kind, layer});
  return range != nullptr ? RangeText(*range) : std::string();
}

std::vector<std::string> FittedRow(const ReportSubject& subject, int layer) {
  const FittedLayer& l = subject.fit->layers[static_cast<std::size_t>(layer - 1)];
  std::vector<std::string> row{std::to_string(layer), Number(l.resistivity) + (l.resistivityAtBound ? " *" : ""),
                               FactorText(l.resistivityFactor, l.resistivityFixed),
                               RangeCell(subject, ParameterKind::Resistivity, layer)};
  if (l.thickness) {
    row.insert(row.end(),
               {Number(*l.thickness) + (l.thicknessAtBound ? " *" : ""),
                FactorText(l.thicknessFactor, l.thicknessFixed), RangeCell(subject, ParameterKind::Thickness, layer)});
  } else {
    row.insert(row.end(), {"half-space", "", ""});
  }
  row.push_back(Number(l.depth));
  row.push_back(l.conductance ? Number(*l.conductance) : "");
  row.push_back(l.transverseResistance ? Number(*l.transverseResistance) : "");
  return row;
}

std::vector<std::string> ModelRow(const TLayerModel& model, int layer, double depth) {
  const double rho = model.Resistivity(layer);
  if (layer == model.LayerCount())
    return {std::to_string(layer), Number(rho), "", "", "half-space", "", "", Number(depth), "", ""};
  const double h = model.Thickness(layer);
  return {std::to_string(layer), Number(rho),    "", "", Number(h), "", "", Number(depth),
          Number(h / rho),       Number(h * rho)};
}

}  // namespace

std::string RangeText(const EquivalenceRange& range) {
  return std::string(range.lowOpen ? "<" : "") + Number(range.low) + " – " + Number(range.high) +
         (range.highOpen ? ">" : "");
}

const EquivalenceRange* FindRange(const std::vector<EquivalenceRange>& ranges, ParameterId parameter) {
  for (const EquivalenceRange& range : ranges)
    if (range.parameter == parameter) return &range;
  return nullptr;
}

std::vector<std::vector<std::string>> ModelTableTexts(const ReportSubject& subject) {
  std::vector<std::vector<std::string>> rows{
      {"layer", "resistivity", "factor", "range", "thickness", "factor", "range", "depth", "S", "T"},
      {"", "ohm·m", "", "ohm·m", "m", "", "m", "m", "siemens", "ohm·m²"}};
  if (subject.fit) {
    for (int layer = 1; layer <= static_cast<int>(subject.fit->layers.size()); ++layer)
      rows.push_back(FittedRow(subject, layer));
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
  if (!subject.ranges.empty())
    notes.push_back("range: the values whose refit keeps the RMS within " +
                    FormatSignificant(100 * (subject.rangeTolerance - 1)) +
                    " % of the best; < or >: the range goes on beyond");
  return notes;
}

}  // namespace kestrava
