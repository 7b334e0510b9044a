#include "report/model_curve.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <limits>

#include "data/wenner_spacing.h"
#include "inversion/data_error.h"
#include "inversion/fit.h"
#include "model/floating_point_check.h"
#include "model/spacing_apparent_resistivity.h"

namespace kestrava {

namespace {

// What a run shares: the ideal array, one MN/2, or Wenner's ratio.
struct Geometry {
  bool wenner = false;
  double mn2 = 0;
  friend bool operator==(const Geometry&, const Geometry&) = default;

  ElectrodeSpacing At(double ab2) const { return {ab2, wenner ? WennerMN2AtAB2(ab2) : mn2}; }
};

Geometry GeometryOf(const TSoundingData& data, int point) {
  if (data.Array() == ElectrodeArray::Wenner) return {true, 0};
  return {false, data.MN2(point)};
}

}  // namespace

bool MeasurablePoint(const TSoundingData& data, int point) {
  if (IsFourElectrodeArray(data.Array())) return !FourElectrodeProblem(data.Spacing(point));
  const double ab2 = data.AB2(point);
  const double mn2 = data.MN2(point);
  return ab2 > 0 && std::isfinite(ab2) && mn2 >= 0 && mn2 < ab2;
}

std::vector<double> DenseSpacings(double low, double high, int perDecade) {
  std::vector<double> spacings{low};
  const double lowLog = std::log10(low);
  for (int k = 1;; ++k) {
    const double spacing = std::pow(10.0, lowLog + static_cast<double>(k) / perDecade);
    if (!(spacing < high)) break;
    spacings.push_back(spacing);
  }
  if (high > low) spacings.push_back(high);
  return spacings;
}

std::vector<std::vector<CurvePoint>> ModelCurves(const TLayerModel& model, const TSoundingData& data, int perDecade) {
  std::vector<std::vector<CurvePoint>> curves;
  if (IsFourElectrodeArray(data.Array())) {
    // Between its points a four-electrode sounding's electrodes are not
    // known: the curve joins the points' own values, one line per spacing a
    // of a dipole-dipole or pole-dipole sounding, by abscissa.
    std::map<double, std::vector<CurvePoint>> byA;
    const bool bySpacing = data.Array() == ElectrodeArray::DipoleDipole || data.Array() == ElectrodeArray::PoleDipole;
    for (int point = 1; point <= data.Count(); ++point)
      if (const std::optional<double> value = CalculatedAt(model, data, point))
        byA[bySpacing ? data.SpacingA(point) : 0.0].push_back({data.AB2(point), *value});
    for (auto& [a, curve] : byA) {
      std::ranges::sort(curve, {}, &CurvePoint::ab2);
      curves.push_back(std::move(curve));
    }
    return curves;
  }
  int point = 1;
  while (point <= data.Count()) {
    if (!MeasurablePoint(data, point)) {
      ++point;
      continue;
    }
    const Geometry geometry = GeometryOf(data, point);
    double low = data.AB2(point);
    double high = low;
    int next = point + 1;
    for (; next <= data.Count() && MeasurablePoint(data, next) && GeometryOf(data, next) == geometry; ++next) {
      low = std::min(low, data.AB2(next));
      high = std::max(high, data.AB2(next));
    }
    std::vector<CurvePoint>& curve = curves.emplace_back();
    for (const double ab2 : DenseSpacings(low, high, perDecade))
      curve.push_back({ab2, ApparentResistivity(model, geometry.At(ab2), ForwardEngine::Accurate)});
    point = next;
  }
  return curves;
}

std::optional<double> CalculatedAt(const TLayerModel& model, const TSoundingData& data, int point) {
  if (!MeasurablePoint(data, point)) return std::nullopt;
  return ApparentResistivity(model, data.Spacing(point), ForwardEngine::Accurate);
}

std::optional<double> ModelRmsPercent(const TLayerModel& model, const TSoundingData& data) {
  std::vector<double> calculated;
  calculated.reserve(static_cast<std::size_t>(data.Count()));
  for (int point = 1; point <= data.Count(); ++point) {
    const std::optional<double> value = CalculatedAt(model, data, point);
    if (!value || !(data.Measured(point) > 0)) return std::nullopt;
    calculated.push_back(*value);
  }
  if (calculated.empty()) return std::nullopt;
  return RmsPercent(calculated, data);
}

std::optional<double> ModelChiSquared(const TLayerModel& model, const TSoundingData& data) {
  if (!LogErrors(data) || data.Count() == 0) return std::nullopt;
  std::vector<double> calculated;
  for (int point = 1; point <= data.Count(); ++point) {
    const std::optional<double> value = CalculatedAt(model, data, point);
    if (!value || !(*value > 0) || !(data.Measured(point) > 0)) return std::nullopt;
    calculated.push_back(*value);
  }
  // In extended precision, as RmsPercent: an error of a few subnormal
  // percent leaves no double sigma, and a residual over it no double square.
  FloatingPointFaultCheck check;
  long double sum = 0;
  for (int point = 1; point <= data.Count(); ++point) {
    const long double residual = (std::log(static_cast<long double>(calculated[static_cast<std::size_t>(point - 1)])) -
                                  std::log(static_cast<long double>(data.Measured(point)))) /
                                 (static_cast<long double>(data.ErrorPercent(point)) / 100);
    sum += residual * residual;
  }
  const long double chi = sum / static_cast<long double>(data.Count());
  return check.Finish(static_cast<double>(std::min(chi, static_cast<long double>(std::numeric_limits<double>::max()))));
}

}  // namespace kestrava
