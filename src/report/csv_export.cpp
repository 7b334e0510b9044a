#include "report/csv_export.h"

#include <array>
#include <charconv>
#include <optional>
#include <vector>

#include "data/point_geometry.h"
#include "report/model_curve.h"
#include "report/model_table.h"

namespace kestrava {

namespace {

void AppendRow(std::string& csv, const std::vector<std::string>& cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) csv += ',';
    csv += cells[i];
  }
  csv += '\n';
}

// The shortest text that reads back as value, plain or with an exponent,
// whichever is shorter ("50.13556546321974", "1e-300"): what spreadsheets read.
std::string Value(double value) {
  std::array<char, 32> text;
  return {text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr};
}
std::string Value(const std::optional<double>& value) { return value ? Value(*value) : std::string(); }

template <typename Range>
const char* OpenSides(const Range* range) {
  if (range == nullptr) return "";
  if (range->lowOpen && range->highOpen) return "both";
  return range->lowOpen ? "low" : range->highOpen ? "high" : "";
}

// A range's low, high and open sides; empty without one.
template <typename Range>
void AppendRange(std::vector<std::string>& row, const Range* range) {
  row.insert(row.end(), {range ? Value(range->low) : "", range ? Value(range->high) : "", OpenSides(range)});
}

// A parameter's columns for a fit: value, factor, fixed, at bound, range low
// and high, open sides.
void AppendParameter(std::vector<std::string>& row, const ReportSubject& subject, ParameterId id, double value,
                     const std::optional<double>& factor, bool fixed, bool atBound) {
  row.insert(row.end(), {Value(value), Value(factor), fixed ? "yes" : "no", atBound ? "yes" : "no"});
  AppendRange(row, FindRange(subject.ranges, id));
}

// A layer's S or T: value, factor, range low and high, open sides.
void AppendProduct(std::vector<std::string>& row, const ReportSubject& subject, int layer, LayerProduct product,
                   const std::optional<double>& value, const std::optional<double>& factor) {
  row.insert(row.end(), {Value(value), Value(factor)});
  AppendRange(row, FindProduct(subject.products, layer, product));
}

// The fit's figures, the same on every row: RMS %, chi^2 where known, and
// for an automatic fit the starts tried and those that reached the result.
std::vector<std::string> FigureCells(const ReportSubject& subject) {
  const FitResult& fit = *subject.fit;
  const bool automatic = fit.startsTried > 0;
  return {Value(fit.rmsPercent), Value(ReportedChiSquare(subject)), automatic ? std::to_string(fit.startsTried) : "",
          automatic ? std::to_string(fit.startsReachingBest) : ""};
}

}  // namespace

std::string DataCsv(const ReportSubject& subject) {
  const TSoundingData& data = subject.data;
  const bool wenner = data.Array() == ElectrodeArray::Wenner;
  const bool mn2 = !wenner && data.HasMN2();
  const std::vector<FourElectrodeColumn> four = FourElectrodeColumnsOf(data);
  std::vector<std::string> header;
  if (four.empty()) header.emplace_back(wenner ? "a (m)" : "AB/2 (m)");
  for (const FourElectrodeColumn& column : four)
    header.push_back(column.name + std::string(column.name == std::string("n") ? "" : " (m)"));
  if (mn2) header.emplace_back("MN/2 (m)");
  header.emplace_back("rho_a (ohm.m)");
  if (data.HasErrors()) header.emplace_back("error %");
  // A chargeability sounding's readings, and the fitted curve where the fit
  // fitted them.
  const ChargeabilityFit* ip = subject.fit && subject.fit->chargeability ? &*subject.fit->chargeability : nullptr;
  if (data.HasChargeability()) header.emplace_back("chargeability (mV/V)");
  if (ip) header.emplace_back("calculated chargeability (mV/V)");
  header.insert(header.end(), {"calculated (ohm.m)", "residual %"});
  // A fit that shifted the segments compared each point's calculated value
  // times its segment's factor with the measured one: so does the residual,
  // as in the report's table and kestrava-cli's.
  const bool shifted = subject.fit && !subject.fit->segmentFactors.empty();
  if (shifted) header.emplace_back("segment factor");
  std::string csv = StationCommentLines(data.Station());
  AppendRow(csv, header);
  for (int point = 1; point <= data.Count(); ++point) {
    const double measured = data.Measured(point);
    const std::optional<double> calc = ReportedCalculated(subject, point);
    // 2 MN/2 gives back the spacing a as it was read; AB/2 / 1.5 need not.
    std::vector<std::string> row;
    if (four.empty()) row.push_back(Value(wenner ? WennerSpacingOf(data, point) : data.AB2(point)));
    for (const FourElectrodeColumn& column : four) {
      const double value = column.value(data, point);
      row.push_back(value > 0 ? Value(value) : "");
    }
    if (mn2) row.push_back(Value(data.MN2(point)));
    row.push_back(Value(measured));
    if (data.HasErrors()) row.push_back(Value(data.ErrorPercent(point)));
    if (data.HasChargeability()) row.push_back(Value(data.Chargeability(point)));
    if (ip) row.push_back(Value(ip->calculated[static_cast<std::size_t>(point - 1)]));
    const double factor = shifted ? SegmentFactorOf(*subject.fit, data.MN2(point)) : 1.0;
    row.push_back(Value(calc));
    row.push_back(calc && measured != 0 ? Value(100 * (factor * *calc - measured) / measured) : "");
    if (shifted) row.push_back(Value(factor));
    AppendRow(csv, row);
  }
  return csv;
}

std::string ModelCsv(const ReportSubject& subject) {
  std::string csv = StationCommentLines(subject.data.Station());
  if (!subject.fit) {
    AppendRow(csv, {"layer", "resistivity (ohm.m)", "thickness (m)", "depth (m)", "conductance (S)",
                    "transverse resistance (ohm.m2)"});
    const TLayerModel& model = subject.model;
    for (int layer = 1; layer <= model.LayerCount(); ++layer) {
      const bool halfSpace = layer == model.LayerCount();
      AppendRow(csv, {std::to_string(layer), Value(model.Resistivity(layer)),
                      halfSpace ? "" : Value(model.Thickness(layer)), Value(TopDepth(model, layer)),
                      halfSpace ? "" : Value(Conductance(model, layer)),
                      halfSpace ? "" : Value(TransverseResistance(model, layer))});
    }
    return csv;
  }
  AppendRow(csv, {"layer",
                  "resistivity (ohm.m)",
                  "resistivity factor",
                  "resistivity fixed",
                  "resistivity at bound",
                  "resistivity low",
                  "resistivity high",
                  "resistivity range open",
                  "thickness (m)",
                  "thickness factor",
                  "thickness fixed",
                  "thickness at bound",
                  "thickness low",
                  "thickness high",
                  "thickness range open",
                  "depth (m)",
                  "depth factor",
                  "conductance (S)",
                  "conductance factor",
                  "conductance low",
                  "conductance high",
                  "conductance range open",
                  "transverse resistance (ohm.m2)",
                  "transverse resistance factor",
                  "transverse resistance low",
                  "transverse resistance high",
                  "transverse resistance range open",
                  "RMS %",
                  "chi^2",
                  "starts tried",
                  "starts reaching best"});
  const std::vector<std::string> figures = FigureCells(subject);
  for (std::size_t i = 0; i < subject.fit->layers.size(); ++i) {
    const FittedLayer& l = subject.fit->layers[i];
    const int layer = static_cast<int>(i) + 1;
    std::vector<std::string> row{std::to_string(layer)};
    AppendParameter(row, subject, {ParameterKind::Resistivity, layer}, l.resistivity, l.resistivityFactor,
                    l.resistivityFixed, l.resistivityAtBound);
    if (l.thickness)
      AppendParameter(row, subject, {ParameterKind::Thickness, layer}, *l.thickness, l.thicknessFactor,
                      l.thicknessFixed, l.thicknessAtBound);
    else
      row.insert(row.end(), 7, "");
    row.insert(row.end(), {Value(l.depth), Value(l.depthFactor)});
    AppendProduct(row, subject, layer, LayerProduct::Conductance, l.conductance, l.conductanceFactor);
    AppendProduct(row, subject, layer, LayerProduct::TransverseResistance, l.transverseResistance,
                  l.transverseResistanceFactor);
    row.insert(row.end(), figures.begin(), figures.end());
    AppendRow(csv, row);
  }
  return csv;
}

}  // namespace kestrava
