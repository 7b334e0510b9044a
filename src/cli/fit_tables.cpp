#include "cli/fit_tables.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/number_columns.h"
#include "inversion/start_counts.h"
#include "cli/point_columns.h"
#include "data/number_format.h"
#include "files/fit_json.h"
#include "files/station_json.h"

namespace kestrava {

namespace {

constexpr std::size_t kValueWidth = 12;
constexpr std::size_t kFactorWidth = 9;

std::string Mark(bool fixed, bool atBound) { return fixed ? " =" : atBound ? " *" : "  "; }

std::string Value(double value, bool fixed = false, bool atBound = false) {
  return PadLeft(TableNumber(value, kDigits), kValueWidth) + Mark(fixed, atBound);
}

// No factor: the data do not determine the value.
std::string Factor(std::optional<double> factor) {
  return PadLeft(factor ? TableNumber(*factor, kDigits) : "none", kFactorWidth);
}

// "4.2 ... 6.1", an open end marked by '<' or '>': the data allow values
// beyond it.
std::string ChargeabilityRangeText(const FittedChargeability& m) {
  return (m.lowOpen ? "<" : "") + TableNumber(m.low, kDigits) + " ... " + TableNumber(m.high, kDigits) +
         (m.highOpen ? ">" : "");
}

std::string Optional(std::optional<double> value) {
  return value ? Value(*value) : std::string(kValueWidth + 2, ' ');
}

void WriteModelTable(std::ostream& out, const FitResult& result) {
  const auto heading = [](const char* value, const char* factor) {
    return PadLeft(value, kValueWidth) + "  " + PadLeft(factor, kFactorWidth);
  };
  const auto title = [](const char* value) { return PadLeft(value, kValueWidth) + "  "; };
  // Chargeability columns only where it was fitted, so the tables of other
  // fits stay as they were.
  const ChargeabilityFit* ip = result.chargeability ? &*result.chargeability : nullptr;
  const std::string ipTitle = ip ? "  " + heading("M", "factor") + "  Range of M" : "";
  const std::string ipUnit = ip ? "  " + heading("(mV/V)", "") + "  (mV/V)" : "";
  out << PadLeft("Layer", 5) + heading("Resistivity", "factor") + heading("Thickness", "factor") + title("Depth") +
             title("Conductance") + PadLeft("Transverse R", kValueWidth) + ipTitle
      << '\n'
      << PadLeft("", 5) + heading("(ohm.m)", "") + heading("(m)", "") + title("(m)") + title("(S)") +
             PadLeft("(ohm.m^2)", kValueWidth) + ipUnit
      << '\n';
  bool marked = false;
  for (std::size_t i = 0; i < result.layers.size(); ++i) {
    const FittedLayer& layer = result.layers[i];
    marked = marked || layer.resistivityFixed || layer.resistivityAtBound || layer.thicknessFixed ||
             layer.thicknessAtBound;
    std::string row = PadLeft(std::to_string(i + 1), 5) +
                      Value(layer.resistivity, layer.resistivityFixed, layer.resistivityAtBound) +
                      Factor(layer.resistivityFactor);
    row += layer.thickness ? Value(*layer.thickness, layer.thicknessFixed, layer.thicknessAtBound)
                           : std::string(kValueWidth + 2, ' ');
    row += (layer.thickness ? Factor(layer.thicknessFactor) : std::string(kFactorWidth, ' ')) + Value(layer.depth) + Optional(layer.conductance) +
           Optional(layer.transverseResistance);
    if (ip && i < ip->layers.size()) {
      const FittedChargeability& m = ip->layers[i];
      marked = marked || m.atBound;
      row += Value(m.value, false, m.atBound) + Factor(m.factor) + "  " + ChargeabilityRangeText(m);
    }
    out << row.substr(0, row.find_last_not_of(' ') + 1) << '\n';
  }
  if (marked) out << "* ended on a bound   = fixed\n";
}


void WriteDataTable(std::ostream& out, const FitResult& result, const TSoundingData& data) {
  // The data with every digit they were read with, the curve and the
  // differences by significant digits; the columns of shifted segments,
  // robust weights and notes only where the fit has them.
  const GeometryColumns geometry = GeometryColumnsOf(data);
  const bool shifted = !result.segmentFactors.empty();
  const bool weighted = !result.weights.empty();
  const bool noted = data.HasUnused() || !result.outliers.empty();
  std::vector<std::vector<std::string>> rows = {GeometryHeadings(geometry)};
  rows.front().insert(rows.front().end(), {"Measured", "Calculated", "Difference %"});
  const bool chargeable = data.HasChargeability();
  const ChargeabilityFit* ip = result.chargeability ? &*result.chargeability : nullptr;
  if (chargeable) rows.front().push_back("M mV/V");
  if (ip) rows.front().push_back("M calc.");
  if (shifted) rows.front().push_back("Segment factor");
  if (weighted) rows.front().push_back("Weight");
  if (noted) rows.front().push_back("Note");
  for (int point = 1; point <= data.Count(); ++point) {
    // Against a shifted segment's corrected value: what the fit compared.
    const double factor = SegmentFactorOf(result, data.MN2(point));
    const double measured = data.Measured(point);
    const double calculated = result.calculated[static_cast<std::size_t>(point - 1)];
    std::vector<std::string> row = GeometryCells(data, point, geometry);
    row.insert(row.end(), {FormatAllDigits(measured), TableNumber(calculated, kDigits),
                           TableNumber(100 * (factor * calculated - measured) / measured, 3)});
    if (chargeable) row.push_back(FormatAllDigits(data.Chargeability(point)));
    if (ip) row.push_back(TableNumber(ip->calculated[static_cast<std::size_t>(point - 1)], kDigits));
    if (shifted) row.push_back(TableNumber(factor, kDigits));
    if (weighted) row.push_back(TableNumber(result.weights[static_cast<std::size_t>(point - 1)], 3));
    if (noted) row.push_back(PointNote(&result, data, point));
    rows.push_back(std::move(row));
  }
  out << AlignedColumns(rows);
}

// One line per fitted segment factor, with its uncertainty factor.
void WriteSegmentFactors(std::ostream& out, const FitResult& result) {
  for (const SegmentFactor& segment : result.segmentFactors) {
    out << "MN/2 " << TableNumber(segment.mn2, kDigits) << " m: segment factor " << TableNumber(segment.factor, kDigits);
    if (&segment == &result.segmentFactors.front())
      out << " (held)";
    else
      out << " (factor " << (segment.uncertainty ? TableNumber(*segment.uncertainty, kDigits) : "none") << ")";
    out << '\n';
  }
}

// How many starts of an automatic fit reached the result.
void WriteStarts(std::ostream& out, const FitResult& result) {
  // However many starts reached it, a fit far worse than the data allow is
  // no answer to trust.
  if (result.unexplained) out << "Warning: " << kUnexplainedFitText << '\n';
  if (result.startsTried == 0) return;
  if (!OneStartAloneFoundIt(result)) {
    out << "Reached from " << result.startsReachingBest << " of " << result.startsTried << " starts\n";
    return;
  }
  out << "Warning: reached from only one of " << result.startsTried
      << " starts; a better fit may exist (try other bounds, or one layer more or fewer)\n";
}

}  // namespace

std::string MisfitText(double rmsPercent, std::optional<double> chiSquared) {
  std::string text = "RMS " + TableNumber(rmsPercent, kDigits) + " %";
  if (chiSquared) text += ", chi^2 " + TableNumber(*chiSquared, kDigits);
  return text;
}

void WriteFitTables(std::ostream& out, const FitResult& result, const TSoundingData& data) {
  WriteModelTable(out, result);
  out << '\n' << MisfitText(result.rmsPercent, result.chiSquared) << ", " << ForwardEngineName(result.forward)
      << " forward model, " << result.iterations
      << (result.iterations == 1 ? " iteration" : " iterations") << ", stopped: " << StopReasonText(result.stopReason)
      << '\n';
  if (result.chargeability) {
    const ChargeabilityFit& ip = *result.chargeability;
    out << "Chargeability: RMS " << TableNumber(ip.rmsMillivoltsPerVolt, kDigits) << " mV/V, chi^2 "
        << TableNumber(ip.chiSquared, kDigits) << " (error " << TableNumber(ip.errorMillivoltsPerVolt, kDigits)
        << " mV/V), " << ip.iterations << (ip.iterations == 1 ? " iteration" : " iterations")
        << ", stopped: " << StopReasonText(ip.stopReason) << '\n';
  }
  WriteStarts(out, result);
  WriteSegmentFactors(out, result);
  if (!result.outliers.empty()) {
    out << "Outliers (normalised log residual above " << TableNumber(kOutlierResidual, kDigits) << "):";
    for (const int point : result.outliers) out << ' ' << point;
    out << '\n';
  }
  out << '\n';
  WriteDataTable(out, result, data);
}

nlohmann::ordered_json FitJson(const FitResult& result, const TSoundingData& data) {
  nlohmann::ordered_json points = nlohmann::ordered_json::array();
  for (int point = 1; point <= data.Count(); ++point) {
    nlohmann::ordered_json entry = PointGeometryJson(data, point);
    entry["measured"] = data.Measured(point);
    entry["calculated"] = result.calculated[static_cast<std::size_t>(point - 1)];
    entry["used"] = data.Used(point);
    entry["weight"] = result.weights.empty() ? nlohmann::ordered_json(nullptr)
                                             : nlohmann::ordered_json(result.weights[static_cast<std::size_t>(point - 1)]);
    entry["segment_factor"] = SegmentFactorOf(result, data.MN2(point));
    if (data.HasChargeability()) entry["chargeability"] = data.Chargeability(point);
    if (result.chargeability)
      entry["chargeability_calculated"] = result.chargeability->calculated[static_cast<std::size_t>(point - 1)];
    points.push_back(std::move(entry));
  }
  nlohmann::ordered_json json{
      {"forward", ForwardEngineName(result.forward)},
      {"rms_percent", result.rmsPercent},
      {"chi_squared", OrNull(result.chiSquared)},
      {"iterations", result.iterations},
      {"stop_reason", StopReasonKey(result.stopReason)},
      {"free_parameters", result.freeParameters},
      {"starts_tried", StartsTriedJson(result)},
      {"starts_reaching_best", StartsReachingBestJson(result)},
      {"explains_data", !result.unexplained},
      {"layers", FittedLayersJson(result)},
      {"outliers", result.outliers},
      {"segment_factors", SegmentFactorsJson(result)},
      {"data", std::move(points)},
  };
  if (result.chargeability) json["chargeability_fit"] = ChargeabilityFitJson(*result.chargeability);
  return json;
}

std::vector<int> LeftOutPoints(const TSoundingData& data) {
  std::vector<int> points;
  for (int point = 1; point <= data.Count(); ++point)
    if (!data.Used(point)) points.push_back(point);
  return points;
}

void WriteLeftOut(std::ostream& out, const TSoundingData& data) {
  const std::vector<int> points = LeftOutPoints(data);
  if (points.empty()) return;
  out << "Left out of the fit: points";
  for (const int point : points) out << ' ' << point;
  out << '\n';
}

nlohmann::ordered_json WithStation(const TSoundingData& data, nlohmann::ordered_json json) {
  nlohmann::ordered_json output{{"station", StationJson(data.Station())}};
  for (auto& [key, value] : json.items()) output[key] = std::move(value);
  return output;
}

}  // namespace kestrava
