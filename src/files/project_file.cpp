#include "files/project_file.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "files/fit_json.h"
#include "files/range_json.h"
#include "files/station_json.h"
#include "inversion/data_error.h"
#include "program_version.h"

namespace kestrava {

namespace {

using Json = nlohmann::ordered_json;

// ---------------------------------------------------------------------------
// Writing.

// Points 1 ... Count() of a column, without the unused element 0.
template <typename Value>
Json Column(const TSoundingData& data, Value (TSoundingData::*value)(int) const noexcept) {
  Json column = Json::array();
  for (int point = 1; point <= data.Count(); ++point) column.push_back((data.*value)(point));
  return column;
}

Json DataJson(const TSoundingData& data) {
  Json json{{"array", ElectrodeArrayKey(data.Array())},
            {"ab2", Column(data, &TSoundingData::AB2)},
            {"measured", Column(data, &TSoundingData::Measured)}};
  bool calculated = false;
  for (int point = 1; point <= data.Count(); ++point) calculated = calculated || data.Calculated(point) != 0;
  if (calculated) json["calculated"] = Column(data, &TSoundingData::Calculated);
  if (data.HasMN2()) json["mn2"] = Column(data, &TSoundingData::MN2);
  // The other arrays' geometry as it was given: a and n, or the distances
  // (0 for an absent electrode); ab2 is then the mean electrode distance.
  switch (data.Array()) {
    case ElectrodeArray::DipoleDipole:
    case ElectrodeArray::PoleDipole:
      json["n"] = Column(data, &TSoundingData::SeparationN);
      [[fallthrough]];
    case ElectrodeArray::PolePole:
      json["a"] = Column(data, &TSoundingData::SpacingA);
      break;
    case ElectrodeArray::General:
      for (const auto& [key, member] : {std::pair{"am", &ElectrodeSpacing::am}, std::pair{"an", &ElectrodeSpacing::an},
                                        std::pair{"bm", &ElectrodeSpacing::bm}, std::pair{"bn", &ElectrodeSpacing::bn}}) {
        Json column = Json::array();
        for (int point = 1; point <= data.Count(); ++point) column.push_back(data.Spacing(point).*member);
        json[key] = column;
      }
      break;
    default:
      break;
  }
  if (data.HasErrors()) json["error_percent"] = Column(data, &TSoundingData::ErrorPercent);
  if (data.HasChargeability()) json["chargeability"] = Column(data, &TSoundingData::Chargeability);
  // Only where a point is left out, so files of data that use every point
  // stay as they were.
  if (data.HasUnused()) json["used"] = Column(data, &TSoundingData::Used);
  if (!data.Station().Empty()) json["station"] = StationJson<Json>(data.Station());
  return json;
}

// Every layer's thickness, the half-space's included: the model comes back
// as it was.
Json WholeModelJson(const TLayerModel& model) { return ModelJson(model, HalfSpaceThickness::Written); }

Json SetupsJson(const FitRequest& request) {
  Json setups = Json::array();
  for (const ParameterId id : ModelParameters(request.start.LayerCount())) {
    const ParameterSetup setup = request.Setup(id);
    if (!setup.fixed && !setup.min && !setup.max) continue;
    setups.push_back({{"parameter", ParameterName(id)},
                      {"fixed", setup.fixed},
                      {"min", OrNull(setup.min)},
                      {"max", OrNull(setup.max)}});
  }
  return setups;
}

Json ResultJson(const FitResult& result) {
  Json json{{"model", WholeModelJson(result.model)},
          {"layers", FittedLayersJson(result)},
          {"calculated", result.calculated},
          {"rms_percent", result.rmsPercent},
          {"forward", ForwardEngineName(result.forward)},
          {"log_misfit", result.logMisfit},
          {"iterations", result.iterations},
          {"stop_reason", StopReasonKey(result.stopReason)},
          {"free_parameters", result.freeParameters},
          {"chi_squared", OrNull(result.chiSquared)},
          {"starts_reaching_best", StartsReachingBestJson(result)},
          {"starts_tried", StartsTriedJson(result)},
          {"evaluations", result.evaluations}};
  // Only where chargeability was fitted, so other files stay as they were
  // (its layers' values are in "layers").
  if (result.chargeability) {
    json["chargeability_fit"] = ChargeabilityFitJson(*result.chargeability);
    json["chargeability_fit"]["calculated"] = result.chargeability->calculated;
  }
  return json;
}

// What a fit says of its data beyond the misfit, each only where it has it.
void DataQualityJson(Json& json, const FitResult& result) {
  if (!result.outliers.empty()) json["outliers"] = result.outliers;
  if (!result.weights.empty()) json["weights"] = result.weights;
  if (!result.segmentFactors.empty()) json["segment_factors"] = SegmentFactorsJson(result);
}

// The error percent every point of the fitted data was given, where the
// fitted data are the project's with that one change; nothing otherwise.
std::optional<double> AppliedErrorPercent(const TSoundingData& project, const TSoundingData& fitted) {
  if (fitted.Count() == 0 || !fitted.HasErrors()) return std::nullopt;
  const double percent = fitted.ErrorPercent(1);
  if (!(percent > 0 && percent <= 100) || WithErrorPercent(project, percent) != fitted) return std::nullopt;
  return percent;
}

// The data the fit was given, as compactly as they allow: the project's
// (error percent 0), the project's with one error on every point, or in full.
void FitDataJson(Json& fit, const TSoundingData& project, const TSoundingData& fitted) {
  if (fitted == project) {
    fit["data_error_percent"] = 0.0;
  } else if (const std::optional<double> percent = AppliedErrorPercent(project, fitted)) {
    fit["data_error_percent"] = *percent;
  } else {
    fit["data_error_percent"] = 0.0;
    fit["data"] = DataJson(fitted);
  }
}

Json FitJson(const ProjectSounding& project) {
  const SavedFit& fit = *project.fit;
  Json json{{"start", WholeModelJson(fit.request.start)},
            {"setups", SetupsJson(fit.request)},
            {"result", ResultJson(fit.result)},
            {"ranges", ParameterRangesJson(fit.ranges)},
            {"layer_product_ranges", ProductRangesJson(fit.products)},
            {"depth_ranges", DepthRangesJson(fit.depths)},
            {"range_tolerance", fit.rangeTolerance}};
  DataQualityJson(json["result"], fit.result);
  if (fit.request.robust) json["robust"] = true;
  if (fit.request.shiftSegments) json["shift_segments"] = true;
  FitDataJson(json, project.data, fit.request.data);
  return json;
}

Json SegmentsJson(const std::vector<SegmentFactor>& segments) {
  Json list = Json::array();
  for (const SegmentFactor& segment : segments)
    list.push_back({{"mn2", segment.mn2}, {"factor", segment.factor}, {"factor_uncertainty", OrNull(segment.uncertainty)}});
  return list;
}

// The data a result was computed on; weights and factors only where there
// were any.
Json ViewJson(const SavedView& view) {
  Json json{{"points", view.points}, {"data_error_percent", view.errorPercent}};
  if (!view.weights.empty()) json["weights"] = view.weights;
  if (!view.segmentFactors.empty()) json["segment_factors"] = SegmentsJson(view.segmentFactors);
  return json;
}

Json DoiJson(const DepthOfInvestigation& doi) {
  return {{"depth", doi.depth},
          {"below_model", doi.belowModel},
          {"tops", doi.tops},
          {"index", doi.index},
          {"reference_low", doi.referenceLow},
          {"reference_high", doi.referenceHigh},
          {"evaluations", doi.evaluations}};
}

Json SmoothJson(const SavedSmooth& saved) {
  const SmoothModel& smooth = saved.smooth;
  Json json{{"view", ViewJson(saved.view)},
            {"model", WholeModelJson(smooth.model)},
            {"calculated", smooth.calculated},
            {"rms_percent", smooth.rmsPercent},
            {"chi_squared", OrNull(smooth.chiSquared)},
            {"regularisation", smooth.regularisation},
            {"roughness", smooth.roughness},
            {"choice", SmoothChoiceKey(smooth.choice)},
            {"error_below_scatter", smooth.errorBelowScatter},
            {"evaluations", smooth.evaluations},
            {"segments_corrected", smooth.segmentsCorrected}};
  json["depth_of_investigation"] = smooth.depthOfInvestigation ? DoiJson(*smooth.depthOfInvestigation) : Json(nullptr);
  return json;
}

// A fit with what it says of its data, as a fit of the project is written.
Json WholeResultJson(const FitResult& result) {
  Json json = ResultJson(result);
  DataQualityJson(json, result);
  return json;
}

Json ScanJson(const SavedScan& saved) {
  const LayerScan& scan = saved.scan;
  Json fits = Json::array();
  for (const LayerCountFit& fit : scan.fits)
    fits.push_back({{"layers", fit.layerCount},
                    {"rms_percent", fit.rmsPercent},
                    {"bic", fit.bic},
                    {"chi_squared_limit", OrNull(fit.chiSquaredLimit)},
                    {"fit", WholeResultJson(fit.fit)}});
  return {{"view", ViewJson(saved.view)},
          {"fits", std::move(fits)},
          {"suggested_layers", scan.suggestedLayerCount},
          {"criterion", ScanCriterionKey(scan.criterion)},
          {"rounding_floor", scan.roundingFloor},
          {"segments_corrected", scan.segmentsCorrected}};
}

Json ViewsJson(const std::vector<SavedView>& views) {
  Json list = Json::array();
  for (const SavedView& view : views) list.push_back(ViewJson(view));
  return list;
}

Json LineFitJson(const SavedLineFit& saved) {
  const LateralResult& result = saved.result;
  Json soundings = Json::array();
  for (const LateralSoundingResult& sounding : result.soundings)
    soundings.push_back({{"fit", WholeResultJson(sounding.fit)},
                         {"error_percent", sounding.errorPercent},
                         {"error_estimated", sounding.errorEstimated}});
  Json constraint = nullptr;
  if (saved.constraint)
    constraint = {{"variation", saved.constraint->variation}, {"distance", saved.constraint->distance}};
  return {{"layers", saved.layers},
          {"constraint", std::move(constraint)},
          {"views", ViewsJson(saved.views)},
          {"soundings", std::move(soundings)},
          {"rms_percent", result.rmsPercent},
          {"chi_squared", result.chiSquared},
          {"data_misfit", result.dataMisfit},
          {"constraint_misfit", result.constraintMisfit},
          {"iterations", result.iterations},
          {"evaluations", result.evaluations},
          {"stop_reason", StopReasonKey(result.stopReason)}};
}

Json LineSmoothJson(const SavedLineSmooth& saved) {
  Json models = Json::array();
  for (const TLayerModel& model : saved.models) models.push_back(WholeModelJson(model));
  return {{"views", ViewsJson(saved.views)}, {"models", std::move(models)}};
}

// The line's results, each only where there is one.
Json LineJson(const Project& project) {
  Json json = Json::object();
  if (project.lineFit) json["fit"] = LineFitJson(*project.lineFit);
  if (project.lineSmooth) json["smooth"] = LineSmoothJson(*project.lineSmooth);
  return json;
}

Json InterpretationJson(const ProjectSounding& project) {
  Json parameters = Json::array();
  for (const ParameterRow& row : project.inputs.rows)
    parameters.push_back({{"resistivity", row.resistivity},
                          {"resistivity_fixed", row.resistivityFixed},
                          {"thickness", row.thickness},
                          {"thickness_fixed", row.thicknessFixed}});
  Json json{{"parameters", std::move(parameters)},
            {"equivalence_tolerance_percent", project.inputs.tolerancePercent},
            {"data_error_percent", project.inputs.dataErrorPercent},
            {"robust", project.inputs.robust},
            {"shift_segments", project.inputs.shiftSegments},
            {"forward", ForwardEngineName(project.inputs.forward)}};
  if (project.fit) json["fit"] = FitJson(project);
  if (project.smooth) json["smooth"] = SmoothJson(*project.smooth);
  if (project.scan) json["layer_scan"] = ScanJson(*project.scan);
  return json;
}

// Where the station stands, each value only where it is known.
Json PositionJson(const ProjectSounding& sounding) {
  Json json = Json::object();
  if (sounding.x) json["x"] = *sounding.x;
  if (sounding.y) json["y"] = *sounding.y;
  if (sounding.elevation) json["z"] = *sounding.elevation;
  return json;
}

// One sounding's keys, into json (the file itself for a project of one).
void SoundingJson(Json& json, const ProjectSounding& sounding) {
  json["source_file"] = sounding.sourceFile;
  if (Json position = PositionJson(sounding); !position.empty()) json["position"] = std::move(position);
  json["data"] = DataJson(sounding.data);
  json["layer_table"] = {{"layers", sounding.layerTable.layerCount},
                         {"resistivity", sounding.layerTable.resistivity},
                         {"thickness", sounding.layerTable.thickness}};
  json["layer_model"] = WholeModelJson(sounding.layerModel);
  json["interpretation"] = InterpretationJson(sounding);
}

}  // namespace

std::string ProjectFileText(const Project& project) {
  Json json{{"format", kProjectFormat},
            {"version", kProjectVersion},
            {"program", std::string("Kestrava ") + kProgramVersion}};
  // A project of one sounding reads as that sounding, as every project did
  // before it could hold several.
  if (project.soundings.size() == 1) {
    SoundingJson(json, project.soundings.front());
  } else {
    json["selected"] = project.selected;
    Json soundings = Json::array();
    for (const ProjectSounding& sounding : project.soundings) {
      Json item = Json::object();
      SoundingJson(item, sounding);
      soundings.push_back(std::move(item));
    }
    json["soundings"] = std::move(soundings);
  }
  if (Json line = LineJson(project); !line.empty()) json["line"] = std::move(line);
  return json.dump(2) + "\n";
}

bool operator==(const SavedView& a, const SavedView& b) {
  const auto sameFactors = [](const SegmentFactor& x, const SegmentFactor& y) {
    return x.mn2 == y.mn2 && x.factor == y.factor && x.uncertainty == y.uncertainty;
  };
  return a.points == b.points && a.errorPercent == b.errorPercent && a.weights == b.weights &&
         std::ranges::equal(a.segmentFactors, b.segmentFactors, sameFactors);
}

SavedView SavedViewOf(const DataView& view, double errorPercent) {
  return {view.numbers, errorPercent, view.weights, view.corrected ? view.segmentFactors : std::vector<SegmentFactor>{}};
}

std::string ProjectSoundingName(const ProjectSounding& sounding, std::size_t index) {
  if (!sounding.data.Station().name.empty()) return sounding.data.Station().name;
  const std::size_t slash = sounding.sourceFile.find_last_of("/\\");
  std::string file = slash == std::string::npos ? sounding.sourceFile : sounding.sourceFile.substr(slash + 1);
  if (const std::size_t dot = file.find_last_of('.'); dot != std::string::npos && dot > 0) file.resize(dot);
  return file.empty() ? "sounding " + std::to_string(index + 1) : file;
}

std::optional<std::size_t> FindProjectSounding(const Project& project, const std::string& name) {
  for (std::size_t i = 0; i < project.soundings.size(); ++i)
    if (ProjectSoundingName(project.soundings[i], i) == name) return i;
  return std::nullopt;
}

bool IsProjectFile(std::string_view path, std::string_view contents) {
  const std::string suffix = std::string(".") + kProjectSuffix;
  bool named = path.size() >= suffix.size();
  for (std::size_t i = 0; named && i < suffix.size(); ++i)
    named = (path[path.size() - suffix.size() + i] | 0x20) == suffix[i];
  return named || LooksLikeProject(contents);
}

bool LooksLikeProject(std::string_view contents) {
  if (contents.starts_with("\xEF\xBB\xBF")) contents.remove_prefix(3);
  const std::size_t first = contents.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && contents[first] == '{';
}

}  // namespace kestrava
