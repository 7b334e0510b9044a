#include "report/data_table.h"

#include <algorithm>
#include <optional>

#include "data/number_format.h"
#include "data/point_geometry.h"
#include "report/model_curve.h"

namespace kestrava {

namespace {

// As many digits as field values are written with, so a value reads as it
// stands in the file.
std::string Measured(double value) { return FormatReadable(value, 6); }

std::string Signed(double value) {
  const std::string text = FormatReadable(value, 3);
  return value > 0 ? "+" + text : text;
}


}  // namespace

std::vector<std::vector<std::string>> DataTableTexts(const ReportSubject& subject) {
  const TSoundingData& data = subject.data;
  const FitResult* fit = subject.fit ? &*subject.fit : nullptr;
  const bool wenner = data.Array() == ElectrodeArray::Wenner;
  const bool mn2 = !wenner && data.HasMN2();
  // The columns of shifted segments and robust weights only where the fit
  // has them, as in the tables of the window and the command line.
  const bool shifted = fit && !fit->segmentFactors.empty();
  const bool weighted = fit && !fit->weights.empty();
  std::vector<std::vector<std::string>> rows;
  const std::vector<FourElectrodeColumn> four = FourElectrodeColumnsOf(data);
  std::vector<std::string> heading{"point"};
  if (four.empty()) heading.emplace_back(wenner ? "a (m)" : "AB/2 (m)");
  for (const FourElectrodeColumn& column : four)
    heading.push_back(column.name + std::string(column.name == std::string("n") ? "" : " (m)"));
  if (mn2) heading.emplace_back("MN/2 (m)");
  heading.emplace_back("measured (ohm·m)");
  if (data.HasErrors()) heading.emplace_back("error %");
  const ChargeabilityFit* ip = fit && fit->chargeability ? &*fit->chargeability : nullptr;
  if (data.HasChargeability()) heading.emplace_back("m (mV/V)");
  if (ip) heading.emplace_back("m calc. (mV/V)");
  heading.insert(heading.end(), {"calculated (ohm·m)", "misfit %"});
  if (shifted) heading.emplace_back("segment factor");
  if (weighted) heading.emplace_back("weight");
  heading.emplace_back("mark");
  rows.push_back(std::move(heading));
  for (int point = 1; point <= data.Count(); ++point) {
    std::vector<std::string> row{std::to_string(point)};
    if (four.empty()) row.push_back(Measured(wenner ? WennerSpacingOf(data, point) : data.AB2(point)));
    for (const FourElectrodeColumn& column : four) {
      const double value = column.value(data, point);
      row.push_back(value > 0 ? Measured(value) : "");
    }
    if (mn2) row.push_back(data.MN2(point) > 0 ? Measured(data.MN2(point)) : "");
    row.push_back(Measured(data.Measured(point)));
    if (data.HasErrors()) row.push_back(data.ErrorPercent(point) > 0 ? FormatReadable(data.ErrorPercent(point), 4) : "");
    if (data.HasChargeability()) row.push_back(Measured(data.Chargeability(point)));
    if (ip) row.push_back(FormatReadable(ip->calculated[static_cast<std::size_t>(point - 1)], 4));
    const std::optional<double> calc = ReportedCalculated(subject, point);
    row.push_back(calc ? FormatReadable(*calc, 4) : "");
    // Against a shifted segment's corrected value: what the fit compared.
    const double factor = fit ? SegmentFactorOf(*fit, data.MN2(point)) : 1.0;
    const double measured = data.Measured(point);
    row.push_back(calc && measured > 0 ? Signed(100 * (factor * *calc - measured) / measured) : "");
    if (shifted) row.push_back(FormatReadable(factor, 4));
    if (weighted) row.push_back(FormatReadable(fit->weights[static_cast<std::size_t>(point - 1)], 3));
    row.push_back(PointNote(fit, data, point));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string DataErrorText(const TSoundingData& data) {
  if (!data.HasErrors() || data.Count() == 0) return "none";
  double low = data.ErrorPercent(1), high = low;
  for (int point = 2; point <= data.Count(); ++point) {
    low = std::min(low, data.ErrorPercent(point));
    high = std::max(high, data.ErrorPercent(point));
  }
  // The fits weight by the errors only where every point has one.
  if (!(low > 0)) return "none (not every point carries an error)";
  if (low == high) return FormatReadable(low, 4) + " % on every point";
  return "each point's own, " + FormatReadable(low, 4) + " – " + FormatReadable(high, 4) + " %";
}

}  // namespace kestrava
