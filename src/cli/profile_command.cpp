#include "cli/commands.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/fit_tables.h"
#include "cli/number_columns.h"
#include "cli/profile_run.h"

namespace kestrava {

namespace {


std::string Number(double value) { return TableNumber(value, kDigits); }
std::string FactorCell(const std::optional<double>& factor) { return factor ? Number(*factor) : "none"; }

std::string ConstraintText(const std::optional<LateralConstraint>& constraint) {
  if (!constraint) return "each sounding alone (no lateral constraint)";
  return "laterally constrained, " + FormatReadable(100 * constraint->variation, 6, TrailingZeros::Drop) +
         " % per " + FormatReadable(constraint->distance, 6, TrailingZeros::Drop) + " m";
}

std::string ErrorText(const LateralSoundingResult& sounding) {
  if (!sounding.errorEstimated) return "data";
  return Number(sounding.errorPercent) + " est.";
}

void WriteProfileTables(std::ostream& out, const SoundingLine& line, const LineFit& run) {
  const LateralResult& lateral = run.lateral;
  const int layers = run.request.layers;
  out << "Line of " << line.Count() << " soundings, " << layers << " layers, " << ConstraintText(run.request.constraint)
      << '\n'
      << "Line: " << MisfitText(lateral.rmsPercent, lateral.chiSquared) << " " << LineWeightsText(lateral)
      << ", constraint misfit "
      << Number(lateral.constraintMisfit) << ", " << lateral.iterations << " iterations ("
      << StopReasonText(lateral.stopReason) << ")\n\n";

  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> heading = {"station", "x (m)", "z (m)", "RMS %", "chi^2", "error %"};
  for (int k = 1; k <= layers; ++k) heading.push_back("rho" + std::to_string(k));
  for (int k = 1; k < layers; ++k) heading.push_back("depth" + std::to_string(k));
  heading.push_back("alone RMS %");
  for (int k = 1; k < layers; ++k) heading.push_back("alone depth" + std::to_string(k));
  rows.push_back(heading);
  for (std::size_t s = 0; s < lateral.soundings.size(); ++s) {
    const LineStation& station = line.stations[s];
    const FitResult& fit = lateral.soundings[s].fit;
    std::vector<std::string> row = {station.name, Number(station.distance),
                                    station.elevation ? Number(*station.elevation) : "-", Number(fit.rmsPercent),
                                    Number(*fit.chiSquared), ErrorText(lateral.soundings[s])};
    for (const FittedLayer& layer : fit.layers) row.push_back(Number(layer.resistivity));
    for (std::size_t k = 1; k < fit.layers.size(); ++k) row.push_back(Number(fit.layers[k].depth));
    const FitResult& alone = run.independent[s];
    row.push_back(Number(alone.rmsPercent));
    for (std::size_t k = 1; k < alone.layers.size(); ++k) row.push_back(Number(alone.layers[k].depth));
    rows.push_back(row);
  }
  out << AlignedColumns(rows) << '\n';

  for (std::size_t s = 0; s < lateral.soundings.size(); ++s) {
    const LineStation& station = line.stations[s];
    const FitResult& fit = lateral.soundings[s].fit;
    out << "Station " << station.name << " at " << Number(station.distance) << " m: "
        << MisfitText(fit.rmsPercent, fit.chiSquared) << '\n';
    std::vector<std::vector<std::string>> model = {
        {"layer", "rho (ohm.m)", "factor", "thickness (m)", "factor", "depth (m)", "factor"}};
    for (std::size_t k = 0; k < fit.layers.size(); ++k) {
      const FittedLayer& layer = fit.layers[k];
      model.push_back({std::to_string(k + 1), Number(layer.resistivity) + (layer.resistivityAtBound ? " *" : ""),
                       FactorCell(layer.resistivityFactor),
                       layer.thickness ? Number(*layer.thickness) + (layer.thicknessAtBound ? " *" : "") : "",
                       layer.thickness ? FactorCell(layer.thicknessFactor) : "", Number(layer.depth),
                       k == 0 ? "" : FactorCell(layer.depthFactor)});
    }
    out << AlignedColumns(model) << '\n';
  }
}

nlohmann::ordered_json OptionalJson(const std::optional<double>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json ProfileJson(const SoundingLine& line, const LineFit& run) {
  nlohmann::ordered_json json;
  json["layers"] = run.request.layers;
  if (const std::optional<LateralConstraint>& constraint = run.request.constraint)
    json["lateral"] = {{"variation_percent", 100 * constraint->variation}, {"distance", constraint->distance}};
  else
    json["lateral"] = nullptr;
  const LateralResult& lateral = run.lateral;
  json["line"] = {{"rms_percent", lateral.rmsPercent},
                  {"chi_squared", lateral.chiSquared},
                  {"data_misfit", lateral.dataMisfit},
                  {"constraint_misfit", lateral.constraintMisfit},
                  {"iterations", lateral.iterations},
                  {"evaluations", lateral.evaluations},
                  {"stop_reason", StopReasonKey(lateral.stopReason)}};
  nlohmann::ordered_json soundings = nlohmann::ordered_json::array();
  for (std::size_t s = 0; s < lateral.soundings.size(); ++s) {
    const LineStation& station = line.stations[s];
    nlohmann::ordered_json sounding;
    sounding["station"] = station.name;
    sounding["distance"] = station.distance;
    sounding["x"] = station.x;
    sounding["y"] = OptionalJson(station.y);
    sounding["elevation"] = OptionalJson(station.elevation);
    sounding["error_percent"] =
        lateral.soundings[s].errorEstimated ? nlohmann::ordered_json(lateral.soundings[s].errorPercent) : nullptr;
    // The fit is of the points the station's view keeps; its data entries
    // list every point, the left-out ones calculated from its model.
    const DataView view = StationView(station);
    sounding["fit"] = FitJson(WholeDataFit(view, lateral.soundings[s].fit), view.all);
    const FitResult& alone = run.independent[s];
    sounding["independent"] = {{"rms_percent", alone.rmsPercent},
                               {"chi_squared", OptionalJson(alone.chiSquared)},
                               {"model", ModelJson(alone.model, HalfSpaceThickness::Left)}};
    soundings.push_back(sounding);
  }
  json["soundings"] = soundings;
  return json;
}

}  // namespace

void AddProfileCommand(CLI::App& program, const CommandStreams& streams) {
  CLI::App* command = program.add_subcommand(
      "profile",
      "Fit every sounding of a line with the same number of layers, first each alone (the automatic fit), "
      "then all together with lateral constraints: neighbouring models may differ in each resistivity and "
      "boundary depth by about --lateral, so what one sounding leaves open its neighbours settle. Prints the "
      "line's misfit, a row per sounding (with the independent fit's RMS and depths beside) and each "
      "sounding's model with its uncertainty factors. Data without errors are weighted by each sounding's "
      "own noise (the RMS of its independent fit, at least 1 %).");
  struct Arguments {
    ProfileArguments profile;
    bool json = false;
  };
  auto arguments = std::make_shared<Arguments>();
  command->add_flag("--json", arguments->json, "Print the result as JSON");
  AddProfileArguments(*command, arguments->profile, true);
  command->callback([arguments, streams] {
    LineDocument line;
    line.SetLine(ReadLineFiles(arguments->profile.input, streams), {});
    line.SetFit(line.Generation(), RunProfile(arguments->profile, line.Line(), streams));
    if (arguments->json)
      streams.out << ProfileJson(line.Line(), *line.Fit()).dump(2) << '\n';
    else
      WriteProfileTables(streams.out, line.Line(), *line.Fit());
  });
}

}  // namespace kestrava
