// Reading a project file: every value is checked for its type and range,
// and a refusal names the value by its path in the file ("data.ab2[3]").

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "data/value_bounds.h"
#include "files/fit_json.h"
#include "files/project_file.h"
#include "inversion/data_error.h"

namespace kestrava {

namespace {

using Json = nlohmann::json;

class ProjectRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value of the file and where it stands in it.
class Value {
 public:
  Value(const Json& json, std::string path) : json_(json), path_(std::move(path)) {}

  [[noreturn]] void Refuse(const std::string& expected) const {
    throw ProjectRefused(path_ + ": expected " + expected);
  }

  bool Has(const char* key) const { return json_.is_object() && json_.contains(key); }
  bool IsNull() const { return json_.is_null(); }
  Value operator[](const char* key) const {
    if (!json_.is_object()) Refuse("an object");
    const auto it = json_.find(key);
    if (it == json_.end()) throw ProjectRefused(Join(key) + " is missing");
    return {*it, Join(key)};
  }
  std::vector<Value> Items() const {
    if (!json_.is_array()) Refuse("a list");
    std::vector<Value> items;
    for (std::size_t i = 0; i < json_.size(); ++i) items.emplace_back(json_[i], path_ + "[" + std::to_string(i) + "]");
    return items;
  }

  double Number() const {
    if (!json_.is_number()) Refuse("a number");
    const double value = json_.get<double>();
    if (!std::isfinite(value)) Refuse("a number within the doubles");
    return value;
  }
  double Positive() const {
    const double value = Number();
    if (!(value > 0)) Refuse("a number above 0");
    return value;
  }
  std::optional<double> OptionalPositive() const {
    if (json_.is_null()) return std::nullopt;
    return Positive();
  }
  std::optional<double> OptionalNumber() const {
    if (json_.is_null()) return std::nullopt;
    return Number();
  }
  // A value a sounding file could hold (value_bounds.h): the same bounds
  // keep a project's data as clear of inf as a file's.
  double Bounded(const char* (*expectation)(double) noexcept) const {
    const double value = Number();
    if (const char* expected = expectation(value)) Refuse(expected);
    return value;
  }
  // The same where 0 means none (no error, a far electrode); range says
  // the bounds.
  double ZeroOrBounded(const char* (*expectation)(double) noexcept, const char* range) const {
    const double value = Number();
    if (value != 0 && expectation(value)) Refuse(std::string("0, or ") + range);
    return value;
  }
  // An error in percent: 0 for none.
  double Percent() const { return ZeroOrBounded(ErrorPercentExpectation, kErrorRangeText); }
  int Integer(int low, int high) const {
    if (!json_.is_number_integer() || json_.get<long long>() < low || json_.get<long long>() > high)
      Refuse("a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    return json_.get<int>();
  }
  std::optional<int> OptionalInteger(int low, int high) const {
    if (json_.is_null()) return std::nullopt;
    return Integer(low, high);
  }
  bool Bool() const {
    if (!json_.is_boolean()) Refuse("true or false");
    return json_.get<bool>();
  }
  std::string Text() const {
    if (!json_.is_string()) Refuse("a text");
    return json_.get<std::string>();
  }
  std::vector<double> Numbers() const {
    std::vector<double> numbers;
    for (const Value& item : Items()) numbers.push_back(item.Number());
    return numbers;
  }
  std::vector<std::string> Texts(std::size_t count) const {
    const std::vector<Value> items = Items();
    if (items.size() != count) Refuse(std::to_string(count) + " texts");
    std::vector<std::string> texts;
    for (const Value& item : items) texts.push_back(item.Text());
    return texts;
  }
  const std::string& Path() const { return path_; }

 private:
  std::string Join(const char* key) const { return path_.empty() ? key : path_ + "." + key; }

  const Json& json_;
  std::string path_;
};

// Whether a key added in version 2 is to be read: always from version 2 on
// (where it is missing the file is refused), where present before.
bool Reads(const Value& json, const char* key, int version) { return version >= 2 || json.Has(key); }

// How a point's value is read: a spacing or a resistivity, the same where
// 0 means none, an error in percent, or any number.
double PointSpacingOrResistivity(const Value& value) { return value.Bounded(ValueExpectation); }
double PointValueOrNone(const Value& value) { return value.ZeroOrBounded(ValueExpectation, kValueRangeText); }
double PointErrorPercent(const Value& value) { return value.Percent(); }
double PointNumber(const Value& value) { return value.Number(); }

// A column of points 1 ... count as TSoundingData takes it, element 0 unused.
std::vector<double> PointColumn(const Value& value, std::size_t count, double (*read)(const Value&)) {
  const std::vector<Value> items = value.Items();
  if (items.size() != count) value.Refuse(std::to_string(count) + " numbers, one per point");
  std::vector<double> column{0.0};
  for (const Value& item : items) column.push_back(read(item));
  return column;
}

// Text values only, as the file's comment lines gave them; an unknown key
// of a later version is passed over like any other.
StationDetails ReadStation(const Value& json) {
  StationDetails station;
  for (const StationField& field : StationFields())
    if (json.Has(field.key)) station.*field.member = json[field.key].Text();
  if (json.Has("notes")) station.notes = json["notes"].Text();
  if (json.Has("other"))
    for (const Value& item : json["other"].Items()) station.other.emplace_back(item["key"].Text(), item["value"].Text());
  return station;
}

// The geometry of a four-electrode sounding: a and n, or the distances; each
// point's ab2 must be the mean electrode distance they give, as written.
void ReadFourElectrodeGeometry(const Value& json, ElectrodeArray array, const std::vector<double>& ab2,
                               TSoundingData& data) {
  const std::size_t count = ab2.size();
  std::vector<ElectrodeSpacing> spacing{ElectrodeSpacing{}};
  std::vector<double> a;
  std::vector<double> n;
  if (array == ElectrodeArray::General) {
    std::array<std::vector<double>, 4> distance;
    const char* keys[] = {"am", "an", "bm", "bn"};
    for (std::size_t k = 0; k < 4; ++k) distance[k] = PointColumn(json[keys[k]], count, PointValueOrNone);
    for (std::size_t i = 1; i <= count; ++i)
      spacing.push_back(FourElectrodeSpacing(distance[0][i], distance[1][i], distance[2][i], distance[3][i]));
  } else {
    a = PointColumn(json["a"], count, PointSpacingOrResistivity);
    if (array != ElectrodeArray::PolePole) n = PointColumn(json["n"], count, PointSpacingOrResistivity);
    for (std::size_t i = 1; i <= count; ++i)
      spacing.push_back(array == ElectrodeArray::PolePole      ? PolePoleSpacing(a[i])
                        : array == ElectrodeArray::PoleDipole ? PoleDipoleSpacing(a[i], n[i])
                                                              : DipoleDipoleSpacing(a[i], n[i]));
  }
  for (std::size_t i = 1; i <= count; ++i) {
    if (const char* problem = FourElectrodeProblem(spacing[i]))
      json["ab2"].Items()[i - 1].Refuse(std::string("a point whose electrodes have ") + problem);
    if (spacing[i].ab2 != ab2[i - 1])
      json["ab2"].Items()[i - 1].Refuse("the point's mean electrode distance, " + std::to_string(spacing[i].ab2));
  }
  data.SetFourElectrodeGeometry(array, std::move(spacing), std::move(a), std::move(n));
}

// The data of a sounding, refused where a value is beyond the bounds of a
// sounding file (value_bounds.h). Data of no points read: the window saves
// them as it holds them (a Load of "0"), and its project must open again.
TSoundingData ReadData(const Value& json) {
  const std::size_t count = json["ab2"].Items().size();
  std::vector<double> ab2 = PointColumn(json["ab2"], count, PointSpacingOrResistivity);
  TSoundingData data(ab2, PointColumn(json["measured"], count, PointSpacingOrResistivity));
  ab2.erase(ab2.begin());
  const std::optional<ElectrodeArray> array = ElectrodeArrayWithKey(json["array"].Text());
  if (!array)
    json["array"].Refuse(
        "\"schlumberger\", \"wenner\", \"dipole-dipole\", \"pole-dipole\", \"pole-pole\" or \"general\"");
  if (IsFourElectrodeArray(*array))
    ReadFourElectrodeGeometry(json, *array, ab2, data);
  else
    data.SetArray(*array);
  if (json.Has("calculated")) {
    const std::vector<double> calculated = PointColumn(json["calculated"], count, PointNumber);
    for (std::size_t i = 1; i <= count; ++i) data.SetCalculated(static_cast<int>(i), calculated[i]);
  }
  if (json.Has("mn2")) {
    const std::vector<double> mn2 = PointColumn(json["mn2"], count, PointNumber);
    for (std::size_t i = 1; i <= count; ++i)
      if (mn2[i] < 0 || (mn2[i] > 0 && !(mn2[i] < ab2[i - 1])))
        json["mn2"].Items()[i - 1].Refuse("0, or a number above 0 and below the point's AB/2");
      else if (mn2[i] != 0 && ValueExpectation(mn2[i]))
        json["mn2"].Items()[i - 1].Refuse(std::string("0, or ") + kValueRangeText);
    data.SetMN2(mn2);
  }
  if (json.Has("error_percent")) {
    data.SetErrorPercent(PointColumn(json["error_percent"], count, PointErrorPercent));
  }
  // Files from before points could be left out use every point.
  if (json.Has("used")) {
    const std::vector<Value> used = json["used"].Items();
    if (used.size() != count) json["used"].Refuse(std::to_string(count) + " true or false, one per point");
    for (std::size_t i = 0; i < count; ++i) data.SetUsed(static_cast<int>(i) + 1, used[i].Bool());
  }
  // Files from before chargeability soundings carry none.
  if (json.Has("chargeability")) data.SetChargeability(PointColumn(json["chargeability"], count, PointNumber));
  if (json.Has("station")) data.SetStation(ReadStation(json["station"]));
  return data;
}

// The thin layers of a smooth model and its half-space, at most.
constexpr int kMostSmoothModelLayers = kMostSmoothLayers + 1;

// A model of up to kMaxLayers layers, as the layer table and the fits have
// them; a smooth model's thin layers are more (kMostSmoothModelLayers).
TLayerModel ReadModel(const Value& json, int mostLayers = kMaxLayers) {
  const std::vector<Value> resistivities = json["resistivities"].Items();
  const std::vector<Value> thicknesses = json["thicknesses"].Items();
  const int n = static_cast<int>(resistivities.size());
  if (n < 1 || n > mostLayers) json["resistivities"].Refuse("1 to " + std::to_string(mostLayers) + " resistivities");
  if (thicknesses.size() != resistivities.size()) json["thicknesses"].Refuse(std::to_string(n) + " thicknesses");
  TLayerModel model(n);
  for (int layer = 1; layer <= n; ++layer) {
    model.SetResistivity(layer, resistivities[static_cast<std::size_t>(layer - 1)].Positive());
    model.SetThickness(layer, thicknesses[static_cast<std::size_t>(layer - 1)].Positive());
  }
  return model;
}

ParameterId ReadParameter(const Value& json, int layerCount) {
  const std::optional<ParameterId> id = ParseParameterName(json.Text());
  const std::vector<ParameterId> parameters = ModelParameters(layerCount);
  if (!id || std::find(parameters.begin(), parameters.end(), *id) == parameters.end())
    json.Refuse("a parameter of a " + std::to_string(layerCount) + "-layer model");
  return *id;
}

LayerTableTexts ReadLayerTable(const Value& json) {
  LayerTableTexts table;
  table.layerCount = json["layers"].Integer(3, kMaxLayers);
  const auto count = static_cast<std::size_t>(table.layerCount);
  table.resistivity = json["resistivity"].Texts(count);
  table.thickness = json["thickness"].Texts(count);
  return table;
}

std::vector<ParameterRow> ReadParameters(const Value& json) {
  std::vector<ParameterRow> rows;
  const std::vector<Value> items = json.Items();
  if (items.size() > static_cast<std::size_t>(kMaxLayers))
    json.Refuse("at most " + std::to_string(kMaxLayers) + " rows");
  for (const Value& item : items)
    rows.push_back({item["resistivity"].Text(), item["resistivity_fixed"].Bool(), item["thickness"].Text(),
                    item["thickness_fixed"].Bool()});
  return rows;
}

FittedLayer ReadFittedLayer(const Value& json) {
  FittedLayer l;
  l.resistivity = json["resistivity"].Positive();
  l.resistivityFactor = json["resistivity_factor"].OptionalPositive();
  l.resistivityFixed = json["resistivity_fixed"].Bool();
  l.resistivityAtBound = json["resistivity_at_bound"].Bool();
  l.thickness = json["thickness"].OptionalPositive();
  l.thicknessFactor = json["thickness_factor"].OptionalPositive();
  l.thicknessFixed = json["thickness_fixed"].Bool();
  l.thicknessAtBound = json["thickness_at_bound"].Bool();
  l.depth = json["depth"].Number();
  l.depthFactor = json["depth_factor"].OptionalPositive();
  l.conductance = json["conductance"].OptionalPositive();
  l.conductanceFactor = json["conductance_factor"].OptionalPositive();
  l.transverseResistance = json["transverse_resistance"].OptionalPositive();
  l.transverseResistanceFactor = json["transverse_resistance_factor"].OptionalPositive();
  return l;
}

StopReason ReadStopReason(const Value& json) {
  const std::string key = json.Text();
  for (StopReason reason : {StopReason::ParameterChange, StopReason::MisfitChange, StopReason::IterationLimit,
                            StopReason::NoImprovement, StopReason::NoFreeParameters})
    if (key == StopReasonKey(reason)) return reason;
  json.Refuse("a reason the fit stops for");
}

// The names the project writes, exactly: the CLI's shorter "70" is no
// project's word.
ForwardEngine ReadForward(const Value& json) {
  const std::string key = json.Text();
  for (ForwardEngine engine : {ForwardEngine::Accurate, ForwardEngine::Filter70})
    if (key == ForwardEngineName(engine)) return engine;
  json.Refuse("\"accurate\" or \"filter70\"");
}

// The chi-square, the start counts and the evaluations, which files of
// version 1 lack: no chi-square then, and no starts as for a fit from one.
// A fit from one start has null counts; files before version 3 wrote 0.
void ReadSearchFigures(const Value& json, FitResult& result, int version) {
  if (Reads(json, "chi_squared", version)) {
    result.chiSquared = json["chi_squared"].OptionalNumber();
    if (result.chiSquared && *result.chiSquared < 0) json["chi_squared"].Refuse("null or a number of at least 0");
  }
  if (Reads(json, "starts_tried", version)) result.startsTried = json["starts_tried"].OptionalInteger(0, 1 << 30).value_or(0);
  if (Reads(json, "starts_reaching_best", version)) {
    const Value reaching = json["starts_reaching_best"];
    if (result.startsTried > 0)
      result.startsReachingBest = reaching.Integer(0, result.startsTried);
    else if (reaching.OptionalInteger(0, 1 << 30).value_or(0) != 0)
      reaching.Refuse("null, as the fit tried no starts");
  }
  if (Reads(json, "evaluations", version)) result.evaluations = json["evaluations"].Integer(0, 1 << 30);
}

// A number of at least 0 (a misfit, a roughness).
double NotNegative(const Value& json) {
  const double value = json.Number();
  if (value < 0) json.Refuse("a number of at least 0");
  return value;
}

// Robust weights, each from 0 (set aside) to 1.
std::vector<double> ReadWeights(const Value& json) {
  std::vector<double> weights;
  for (const Value& item : json.Items()) {
    const double weight = item.Number();
    if (weight < 0 || weight > 1) item.Refuse("a weight from 0 to 1");
    weights.push_back(weight);
  }
  return weights;
}

std::vector<SegmentFactor> ReadSegments(const Value& json) {
  std::vector<SegmentFactor> segments;
  for (const Value& item : json.Items()) {
    SegmentFactor segment;
    segment.mn2 = NotNegative(item["mn2"]);
    segment.factor = item["factor"].Positive();
    segment.uncertainty = item["factor_uncertainty"].OptionalPositive();
    segments.push_back(segment);
  }
  return segments;
}

// The outliers, robust weights and segment factors, where the fit had them
// (files without them: none).
void ReadDataQuality(const Value& json, FitResult& result, int pointCount) {
  if (json.Has("outliers")) {
    for (const Value& item : json["outliers"].Items()) {
      const int point = item.Integer(1, pointCount);
      if (!result.outliers.empty() && point <= result.outliers.back()) item.Refuse("point numbers in increasing order");
      result.outliers.push_back(point);
    }
  }
  if (json.Has("weights")) {
    result.weights = ReadWeights(json["weights"]);
    if (result.weights.size() != static_cast<std::size_t>(pointCount))
      json["weights"].Refuse(std::to_string(pointCount) + " numbers, one per point");
  }
  if (json.Has("segment_factors")) result.segmentFactors = ReadSegments(json["segment_factors"]);
}

// A fit's chargeabilities: its figures, its curve, and each layer's value
// with its factor and range, within the fit's bounds.
ChargeabilityFit ReadChargeabilityFit(const Value& result, const std::vector<Value>& layers, int pointCount) {
  const Value json = result["chargeability_fit"];
  ChargeabilityFit fit;
  fit.rmsMillivoltsPerVolt = json["rms_mv_per_v"].Number();
  fit.chiSquared = json["chi_squared"].Number();
  fit.errorMillivoltsPerVolt = json["error_mv_per_v"].Positive();
  fit.rangeTolerance = json["range_tolerance"].Number();
  fit.iterations = json["iterations"].Integer(0, 1 << 30);
  fit.stopReason = ReadStopReason(json["stop_reason"]);
  fit.calculated = json["calculated"].Numbers();
  if (fit.calculated.size() != static_cast<std::size_t>(pointCount))
    json["calculated"].Refuse(std::to_string(pointCount) + " numbers, one per point");
  auto chargeability = [](const Value& value) {
    const double m = value.Number();
    if (!(m >= kChargeabilityMin && m <= kChargeabilityMax)) value.Refuse("a chargeability within [0, 1000] mV/V");
    return m;
  };
  for (const Value& layer : layers) {
    FittedChargeability m;
    m.value = chargeability(layer["chargeability"]);
    m.factor = layer["chargeability_factor"].OptionalPositive();
    m.atBound = layer["chargeability_at_bound"].Bool();
    const Value range = layer["chargeability_range"];
    m.low = chargeability(range["low"]);
    m.high = chargeability(range["high"]);
    m.lowOpen = range["low_open"].Bool();
    m.highOpen = range["high_open"].Bool();
    fit.layers.push_back(m);
  }
  return fit;
}

FitResult ReadResult(const Value& json, int pointCount, int version) {
  FitResult result;
  result.model = ReadModel(json["model"]);
  const int n = result.model.LayerCount();
  const std::vector<Value> layers = json["layers"].Items();
  if (layers.size() != static_cast<std::size_t>(n)) json["layers"].Refuse(std::to_string(n) + " layers");
  for (const Value& layer : layers) result.layers.push_back(ReadFittedLayer(layer));
  result.calculated = json["calculated"].Numbers();
  if (result.calculated.size() != static_cast<std::size_t>(pointCount))
    json["calculated"].Refuse(std::to_string(pointCount) + " numbers, one per point");
  result.rmsPercent = json["rms_percent"].Number();
  // A result saved before fits had a choice of forward model came from the
  // 70-coefficient filter.
  result.forward = ForwardEngine::Filter70;
  if (json.Has("forward")) result.forward = ReadForward(json["forward"]);
  result.logMisfit = json["log_misfit"].Number();
  result.iterations = json["iterations"].Integer(0, 1 << 30);
  result.stopReason = ReadStopReason(json["stop_reason"]);
  result.freeParameters = json["free_parameters"].Integer(0, 2 * kMaxLayers - 1);
  ReadSearchFigures(json, result, version);
  ReadDataQuality(json, result, pointCount);
  if (json.Has("chargeability_fit")) result.chargeability = ReadChargeabilityFit(json, layers, pointCount);
  return result;
}

LayerProduct ReadLayerProduct(const Value& json) {
  const std::string key = json.Text();
  for (LayerProduct product : {LayerProduct::Conductance, LayerProduct::TransverseResistance})
    if (key == LayerProductKey(product)) return product;
  json.Refuse("\"conductance\" or \"transverse_resistance\"");
}

std::vector<LayerProductRange> ReadProducts(const Value& json, int layerCount) {
  std::vector<LayerProductRange> products;
  for (const Value& item : json.Items()) {
    LayerProductRange range;
    range.layer = item["layer"].Integer(1, kMaxLayers);
    if (range.layer >= layerCount) item["layer"].Refuse("a layer above the half-space");
    range.product = ReadLayerProduct(item["quantity"]);
    range.best = item["best"].Positive();
    range.low = item["low"].Positive();
    range.high = item["high"].Positive();
    range.lowOpen = item["low_open"].Bool();
    range.highOpen = item["high_open"].Bool();
    products.push_back(range);
  }
  return products;
}

std::vector<DepthRange> ReadDepths(const Value& json, int layerCount) {
  std::vector<DepthRange> depths;
  for (const Value& item : json.Items()) {
    DepthRange range;
    range.interface = item["interface"].Integer(1, kMaxLayers);
    if (range.interface >= layerCount) item["interface"].Refuse("an interface above the half-space");
    range.best = item["best"].Positive();
    range.low = item["low"].Positive();
    range.high = item["high"].Positive();
    if (!(range.low <= range.best && range.best <= range.high)) item["best"].Refuse("a depth within low ... high");
    depths.push_back(range);
  }
  return depths;
}

// The data the fit was given: its own "data" where the file holds them,
// else the project's; with every point's error set to data_error_percent
// where that is above 0.
TSoundingData ReadFitData(const Value& json, const TSoundingData& projectData, int version) {
  TSoundingData data = json.Has("data") ? ReadData(json["data"]) : projectData;
  if (!Reads(json, "data_error_percent", version)) return data;
  const double percent = json["data_error_percent"].Percent();
  return percent > 0 ? WithErrorPercent(std::move(data), percent) : data;
}

SavedFit ReadFit(const Value& json, const TSoundingData& projectData, int version) {
  SavedFit fit;
  fit.request.data = ReadFitData(json, projectData, version);
  const TSoundingData& data = fit.request.data;
  fit.request.start = ReadModel(json["start"]);
  const int n = fit.request.start.LayerCount();
  for (const Value& item : json["setups"].Items()) {
    ParameterSetup setup;
    setup.fixed = item["fixed"].Bool();
    setup.min = item["min"].OptionalPositive();
    setup.max = item["max"].OptionalPositive();
    fit.request.SetSetup(ReadParameter(item["parameter"], n), setup);
  }
  fit.result = ReadResult(json["result"], data.Count(), version);
  if (json.Has("robust")) fit.request.robust = json["robust"].Bool();
  if (json.Has("shift_segments")) fit.request.shiftSegments = json["shift_segments"].Bool();
  if (fit.result.model.LayerCount() != n)
    json["result"]["model"].Refuse("a model of the start's " + std::to_string(n) + " layers");
  for (const Value& item : json["ranges"].Items()) {
    EquivalenceRange range;
    range.parameter = ReadParameter(item["parameter"], n);
    range.best = item["best"].Positive();
    range.low = item["low"].Positive();
    range.high = item["high"].Positive();
    range.lowOpen = item["low_open"].Bool();
    range.highOpen = item["high_open"].Bool();
    fit.ranges.push_back(range);
  }
  if (Reads(json, "layer_product_ranges", version)) fit.products = ReadProducts(json["layer_product_ranges"], n);
  // Written since interface depths had ranges; older projects have none.
  if (json.Has("depth_ranges")) fit.depths = ReadDepths(json["depth_ranges"], n);
  fit.rangeTolerance = json["range_tolerance"].Number();
  if (!(fit.ranges.empty() && fit.products.empty() && fit.depths.empty()) && !(fit.rangeTolerance >= 1))
    json["range_tolerance"].Refuse("a number of at least 1");
  return fit;
}

// The data a result was computed on: points of the data set that are in use
// there, in increasing order, and a weight for each where there are any. A
// point the data leave out is no point the result could have seen.
SavedView ReadView(const Value& json, const TSoundingData& data) {
  SavedView view;
  for (const Value& item : json["points"].Items()) {
    const int point = item.Integer(1, std::max(data.Count(), 1));
    if (!view.points.empty() && point <= view.points.back()) item.Refuse("point numbers in increasing order");
    if (point > data.Count() || !data.Used(point)) item.Refuse("a point the data use");
    view.points.push_back(point);
  }
  view.errorPercent = json["data_error_percent"].Percent();
  if (json.Has("weights")) {
    view.weights = ReadWeights(json["weights"]);
    if (view.weights.size() != view.points.size())
      json["weights"].Refuse(std::to_string(view.points.size()) + " numbers, one per point of the view");
  }
  if (json.Has("segment_factors")) view.segmentFactors = ReadSegments(json["segment_factors"]);
  return view;
}

// Numbers, as many as the points the value has one for.
std::vector<double> NumbersPerPoint(const Value& json, std::size_t count) {
  std::vector<double> numbers = json.Numbers();
  if (numbers.size() != count) json.Refuse(std::to_string(count) + " numbers, one per point");
  return numbers;
}

DepthOfInvestigation ReadDoi(const Value& json) {
  DepthOfInvestigation doi;
  doi.depth = json["depth"].Positive();
  doi.belowModel = json["below_model"].Bool();
  doi.tops = json["tops"].Numbers();
  doi.index = json["index"].Numbers();
  if (doi.index.size() != doi.tops.size())
    json["index"].Refuse(std::to_string(doi.tops.size()) + " numbers, one per layer top");
  doi.referenceLow = json["reference_low"].Positive();
  doi.referenceHigh = json["reference_high"].Positive();
  doi.evaluations = json["evaluations"].Integer(0, 1 << 30);
  return doi;
}

RegularisationChoice ReadSmoothChoice(const Value& json) {
  const std::string key = json.Text();
  for (RegularisationChoice choice : {RegularisationChoice::Discrepancy, RegularisationChoice::LCurveCorner})
    if (key == SmoothChoiceKey(choice)) return choice;
  json.Refuse("\"discrepancy\" or \"l_curve_corner\"");
}

// Its calculated values stand at every point of the data set, as the
// smooth model of a view gives them.
SavedSmooth ReadSmooth(const Value& json, const TSoundingData& data) {
  SavedSmooth saved;
  saved.view = ReadView(json["view"], data);
  SmoothModel& smooth = saved.smooth;
  smooth.model = ReadModel(json["model"], kMostSmoothModelLayers);
  smooth.calculated = NumbersPerPoint(json["calculated"], static_cast<std::size_t>(data.Count()));
  smooth.rmsPercent = NotNegative(json["rms_percent"]);
  smooth.chiSquared = json["chi_squared"].OptionalNumber();
  if (smooth.chiSquared && *smooth.chiSquared < 0) json["chi_squared"].Refuse("null or a number of at least 0");
  smooth.regularisation = NotNegative(json["regularisation"]);
  smooth.roughness = NotNegative(json["roughness"]);
  smooth.choice = ReadSmoothChoice(json["choice"]);
  smooth.errorBelowScatter = json["error_below_scatter"].Bool();
  smooth.evaluations = json["evaluations"].Integer(0, 1 << 30);
  smooth.segmentsCorrected = json["segments_corrected"].Bool();
  if (const Value doi = json["depth_of_investigation"]; !doi.IsNull()) smooth.depthOfInvestigation = ReadDoi(doi);
  return saved;
}

LayerCountCriterion ReadCriterion(const Value& json) {
  const std::string key = json.Text();
  for (LayerCountCriterion criterion : {LayerCountCriterion::ChiSquared, LayerCountCriterion::Bic})
    if (key == ScanCriterionKey(criterion)) return criterion;
  json.Refuse("\"chi_squared\" or \"bic\"");
}

// Its fits' calculated values belong to the points of its view.
SavedScan ReadScan(const Value& json, const TSoundingData& data, int version) {
  SavedScan saved;
  saved.view = ReadView(json["view"], data);
  LayerScan& scan = saved.scan;
  const int points = static_cast<int>(saved.view.points.size());
  for (const Value& item : json["fits"].Items()) {
    LayerCountFit fit;
    fit.layerCount = item["layers"].Integer(kFewestScanLayers, kMaxLayers);
    if (!scan.fits.empty() && fit.layerCount <= scan.fits.back().layerCount)
      item["layers"].Refuse("layer counts in increasing order");
    fit.rmsPercent = NotNegative(item["rms_percent"]);
    fit.bic = item["bic"].Number();
    fit.chiSquaredLimit = item["chi_squared_limit"].OptionalPositive();
    fit.fit = ReadResult(item["fit"], points, version);
    if (fit.fit.model.LayerCount() != fit.layerCount)
      item["fit"]["model"].Refuse("a model of " + std::to_string(fit.layerCount) + " layers");
    scan.fits.push_back(std::move(fit));
  }
  scan.suggestedLayerCount = json["suggested_layers"].Integer(0, kMaxLayers);
  if (std::ranges::none_of(scan.fits, [&](const LayerCountFit& fit) { return fit.layerCount == scan.suggestedLayerCount; }))
    json["suggested_layers"].Refuse("the layer count of one of its fits");
  scan.criterion = ReadCriterion(json["criterion"]);
  scan.roundingFloor = NotNegative(json["rounding_floor"]);
  scan.segmentsCorrected = json["segments_corrected"].Bool();
  return saved;
}

// Where the station stands; y goes with an x, as it names a point only with it.
void ReadPosition(const Value& json, ProjectSounding& sounding) {
  if (json.Has("x")) sounding.x = json["x"].Number();
  if (json.Has("y")) {
    if (!sounding.x) throw ProjectRefused(json.Path() + ".x is missing: y places a station only with its x");
    sounding.y = json["y"].Number();
  }
  if (json.Has("z")) sounding.elevation = json["z"].Number();
}

ProjectSounding ReadSounding(const Value& root, int version) {
  ProjectSounding project;
  project.sourceFile = root["source_file"].Text();
  // Written since a project could hold a line of soundings; none before.
  if (root.Has("position")) ReadPosition(root["position"], project);
  try {
    project.data = ReadData(root["data"]);
  } catch (const std::invalid_argument& refused) {
    // A column TSoundingData will not take: named like any other value.
    throw ProjectRefused(root["data"].Path() + ": " + refused.what());
  }
  project.layerTable = ReadLayerTable(root["layer_table"]);
  project.layerModel = ReadModel(root["layer_model"]);
  const Value interpretation = root["interpretation"];
  project.inputs.rows = ReadParameters(interpretation["parameters"]);
  project.inputs.tolerancePercent = interpretation["equivalence_tolerance_percent"].Positive();
  if (Reads(interpretation, "data_error_percent", version))
    project.inputs.dataErrorPercent = interpretation["data_error_percent"].Percent();
  // Projects written before the page had these options lack them: off.
  if (interpretation.Has("robust")) project.inputs.robust = interpretation["robust"].Bool();
  if (interpretation.Has("shift_segments")) project.inputs.shiftSegments = interpretation["shift_segments"].Bool();
  // Before the page offered the choice its fits used the accurate engine.
  if (interpretation.Has("forward")) project.inputs.forward = ReadForward(interpretation["forward"]);
  if (interpretation.Has("fit")) project.fit = ReadFit(interpretation["fit"], project.data, version);
  // Kept since the smooth model and the scan were saved; none before.
  if (interpretation.Has("smooth")) project.smooth = ReadSmooth(interpretation["smooth"], project.data);
  if (interpretation.Has("layer_scan"))
    project.scan = ReadScan(interpretation["layer_scan"], project.data, version);
  return project;
}

// One entry per sounding of the project, each read against its data.
template <typename Read>
void ReadPerSounding(const Value& json, const Project& project, Read read) {
  const std::vector<Value> items = json.Items();
  if (items.size() != project.soundings.size())
    json.Refuse(std::to_string(project.soundings.size()) + " entries, one per sounding");
  for (std::size_t i = 0; i < items.size(); ++i) read(items[i], project.soundings[i]);
}

SavedLineFit ReadLineFit(const Value& json, const Project& project, int version) {
  SavedLineFit saved;
  saved.layers = json["layers"].Integer(1, kMaxLayers);
  if (const Value constraint = json["constraint"]; !constraint.IsNull())
    saved.constraint = LateralConstraint{constraint["variation"].Positive(), constraint["distance"].Positive()};
  ReadPerSounding(json["views"], project, [&](const Value& item, const ProjectSounding& sounding) {
    saved.views.push_back(ReadView(item, sounding.data));
  });
  LateralResult& result = saved.result;
  ReadPerSounding(json["soundings"], project, [&](const Value& item, const ProjectSounding& sounding) {
    LateralSoundingResult fit;
    fit.fit = ReadResult(item["fit"], sounding.data.Count(), version);
    if (fit.fit.model.LayerCount() != saved.layers)
      item["fit"]["model"].Refuse("a model of the line's " + std::to_string(saved.layers) + " layers");
    fit.errorPercent = NotNegative(item["error_percent"]);
    fit.errorEstimated = item["error_estimated"].Bool();
    result.soundings.push_back(std::move(fit));
  });
  result.rmsPercent = NotNegative(json["rms_percent"]);
  result.chiSquared = NotNegative(json["chi_squared"]);
  result.dataMisfit = NotNegative(json["data_misfit"]);
  result.constraintMisfit = NotNegative(json["constraint_misfit"]);
  result.iterations = json["iterations"].Integer(0, 1 << 30);
  result.evaluations = json["evaluations"].Integer(0, 1 << 30);
  result.stopReason = ReadStopReason(json["stop_reason"]);
  return saved;
}

SavedLineSmooth ReadLineSmooth(const Value& json, const Project& project) {
  SavedLineSmooth saved;
  ReadPerSounding(json["views"], project, [&](const Value& item, const ProjectSounding& sounding) {
    saved.views.push_back(ReadView(item, sounding.data));
  });
  ReadPerSounding(json["models"], project,
                  [&](const Value& item, const ProjectSounding&) {
                    saved.models.push_back(ReadModel(item, kMostSmoothModelLayers));
                  });
  return saved;
}

// The line's results, kept since they were saved; none before.
void ReadLine(const Value& root, Project& project, int version) {
  if (!root.Has("line")) return;
  const Value line = root["line"];
  if (line.Has("fit")) project.lineFit = ReadLineFit(line["fit"], project, version);
  if (line.Has("smooth")) project.lineSmooth = ReadLineSmooth(line["smooth"], project);
}

Project ReadProject(const Value& root) {
  if (!root.Has("format") || root["format"].Text() != kProjectFormat) throw ProjectRefused("not a Kestrava project");
  const int version = root["version"].Integer(1, 1 << 30);
  if (version > kProjectVersion)
    throw ProjectRefused("written by a newer Kestrava: format version " + std::to_string(version) +
                         ", this one reads up to " + std::to_string(kProjectVersion));
  // A project of one sounding is that sounding's keys at the top, as every
  // project was before it could hold several.
  if (!root.Has("soundings")) {
    Project project(ReadSounding(root, version));
    ReadLine(root, project, version);
    return project;
  }
  if (root.Has("data"))
    throw ProjectRefused("data: not expected beside soundings (a project holds one sounding or a list of them)");
  const std::vector<Value> items = root["soundings"].Items();
  if (items.empty()) root["soundings"].Refuse("a list of at least one sounding");
  Project project({}, 0);
  for (const Value& item : items) project.soundings.push_back(ReadSounding(item, version));
  project.selected = static_cast<std::size_t>(root["selected"].Integer(0, static_cast<int>(items.size()) - 1));
  ReadLine(root, project, version);
  return project;
}

// "line 3, column 7" of the byte the parser stopped at (counted from 1, as
// nlohmann counts it), as an editor counts them: characters, not bytes.
std::string TextPlace(std::string_view text, std::size_t byte) {
  const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

std::variant<Project, std::string> ParseProjectFile(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  Json json;
  try {
    json = Json::parse(text);
  } catch (const Json::parse_error& broken) {
    return "not a Kestrava project (the JSON is broken at " + TextPlace(text, broken.byte) + ")";
  } catch (const Json::out_of_range& overflow) {
    // A number beyond what a double holds ("1e400"). The parser names the
    // number but not its place: the first place it stands is the one.
    const std::string_view what = overflow.what();
    const std::size_t open = what.find("parsing '");
    const std::size_t close = open == std::string_view::npos ? open : what.find('\'', open + 9);
    if (close == std::string_view::npos) return std::string("not a Kestrava project (the JSON holds a number beyond the arithmetic)");
    const std::string_view number = what.substr(open + 9, close - open - 9);
    const std::size_t at = text.find(number);
    return "not a Kestrava project (the JSON holds " + std::string(number) + ", a number beyond the arithmetic" +
           (at == std::string_view::npos ? std::string() : ", at " + TextPlace(text, at + 1)) + ")";
  }
  if (!json.is_object()) return std::string("not a Kestrava project (not a JSON object)");
  try {
    return ReadProject(Value(json, ""));
  } catch (const ProjectRefused& refused) {
    return std::string(refused.what());
  } catch (const std::invalid_argument& refused) {
    // A column TSoundingData will not take: reported like any other value.
    return std::string("data: ") + refused.what();
  }
}

}  // namespace kestrava
