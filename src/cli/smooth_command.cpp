/*
 * Adds the subcommand that fits a model of many thin layers to one sounding and prints it as an
 * aligned table or as one JSON object. The callback reads the sounding, derives the view the fit
 * works on, runs the fit with progress on the error stream, and passes the result to one of two
 * writers. Both writers walk the layers from the surface down, adding thicknesses into a running
 * top depth, and take the DOI index at the same depth in each layer, so table and JSON agree.
 */
#include "cli/commands.h"

#include "model/forward_engine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_progress.h"
#include "cli/fit_arguments.h"
#include "cli/fit_tables.h"
#include "cli/help_texts.h"
#include "cli/number_columns.h"
#include "cli/input_arguments.h"
#include "data/number_format.h"
#include "inversion/data_error.h"
#include "inversion/data_view.h"
#include "inversion/fit_request.h"
#include "inversion/smooth_model.h"
#include "inversion/sounding_jacobian.h"

namespace kestrava {

namespace {

// FitSmoothModel computes with the accurate engine; the outputs say so.
constexpr ForwardEngine kSmoothForward = ForwardEngine::Accurate;


struct SmoothArguments {
  bool json = false;
  bool quiet = false;
  SoundingInputArguments input;
};

// Any choice other than Discrepancy reads as the L-curve corner, here and in ChoiceKey, so a new
// enumerator would need its own branch in both.
const char* ChoiceText(RegularisationChoice choice) {
  return choice == RegularisationChoice::Discrepancy ? "the smoothest model with chi^2 <= 1" : "L-curve corner";
}

const char* ChoiceKey(RegularisationChoice choice) {
  return choice == RegularisationChoice::Discrepancy ? "discrepancy" : "l_curve_corner";
}

// Why the smooth model is not the smoothest within the error: the data
// scatter more than it allows (one percentage where every point has the same).
std::string ScatterText(const TSoundingData& data) {
  const std::string text = "chi^2 cannot reach 1 at this error: the data scatter more than ";
  const std::optional<std::vector<double>> sigma = LogErrors(data);
  // The comparison is exact: with log errors all 0.05 the text ends in "5 %", while a single
  // differing value gives the wording without a number.
  if (sigma && std::ranges::all_of(*sigma, [&](double s) { return s == sigma->front(); }))
    return text + FormatReadable(100 * sigma->front(), 4, TrailingZeros::Drop) + " %";
  return text + "their errors";
}

// Where a thin layer's index is read: its middle (the half-space's top).
double LayerCentre(const TLayerModel& model, int layer, double top) {
  // The last layer has no lower boundary, so its thickness is not read: a layer from 4 m with
  // thickness 2 m gives 5, a half-space from 6 m gives 6.
  return layer < model.LayerCount() ? top + model.Thickness(layer) / 2 : top;
}

void WriteSmoothTable(std::ostream& out, const SmoothModel& smooth, const TSoundingData& data) {
  const TLayerModel& model = smooth.model;
  const std::optional<DepthOfInvestigation>& doi = smooth.depthOfInvestigation;
  std::vector<std::vector<std::string>> rows = {{"Layer", "Top (m)", "Resistivity (ohm.m)"}};
  // The header and each row gain the index column under the same condition; a mismatch would leave
  // rows of unequal length.
  if (doi) rows.front().push_back("DOI index");
  double top = 0;
  for (int layer = 1; layer <= model.LayerCount(); ++layer) {
    rows.push_back({std::to_string(layer), TableNumber(top, kDigits), TableNumber(model.Resistivity(layer), kDigits)});
    if (doi) rows.back().push_back(TableNumber(NormalisedDoiIndexAt(*doi, LayerCentre(model, layer, top)), 2));
    // Added only after the row is written, so thicknesses 1 and 2 give tops 0, 1 and 3; the
    // half-space adds nothing.
    if (layer < model.LayerCount()) top += model.Thickness(layer);
  }
  out << AlignedColumns(rows) << '\n'
      << MisfitText(smooth.rmsPercent, smooth.chiSquared) << ", " << ForwardEngineName(kSmoothForward)
      << " forward model, roughness " << TableNumber(smooth.roughness, kDigits)
      << ", regularisation " << TableNumber(smooth.regularisation, kDigits) << " (" << ChoiceText(smooth.choice)
      << ")\n";
  if (smooth.errorBelowScatter) out << "Warning: " << ScatterText(data) << '\n';
  if (smooth.segmentsCorrected) out << kCorrectedValuesLine << '\n';
  if (const std::optional<DepthOfInvestigation>& doi = smooth.depthOfInvestigation) {
    out << "Depth of investigation " << (doi->belowModel ? "below " : "") << TableNumber(doi->depth, kDigits)
        << " m (below it the DOI index stays above " << FormatReadable(doi->threshold, 4, TrailingZeros::Drop)
        << "; references " << TableNumber(doi->referenceLow, kDigits)
        << " and " << TableNumber(doi->referenceHigh, kDigits) << " ohm.m)\n";
    // Zero means there is no such zone, and the line is left out; the JSON still reports the 0.
    if (doi->nearSurface > 0)
      out << "Poorly resolved near the surface: above " << TableNumber(doi->nearSurface, kDigits)
          << " m (above the shortest spacing)\n";
  }
}

// A missing chi^2 or depth of investigation becomes null, so those keys are present in every
// object; the per-layer doi_index is left out instead. Numbers go in unrounded, unlike the
// table's.
nlohmann::ordered_json SmoothJson(const SmoothModel& smooth) {
  const std::optional<DepthOfInvestigation>& doi = smooth.depthOfInvestigation;
  nlohmann::ordered_json layers = nlohmann::ordered_json::array();
  double top = 0;
  for (int layer = 1; layer <= smooth.model.LayerCount(); ++layer) {
    layers.push_back({{"top", top}, {"resistivity", smooth.model.Resistivity(layer)}});
    if (doi) layers.back()["doi_index"] = NormalisedDoiIndexAt(*doi, LayerCentre(smooth.model, layer, top));
    if (layer < smooth.model.LayerCount()) top += smooth.model.Thickness(layer);
  }
  nlohmann::ordered_json depth = nullptr;
  if (doi) {
    // The two fits' own layers, which reach deeper than the smooth model's.
    nlohmann::ordered_json profile = nlohmann::ordered_json::array();
    // These layers count from 0, while TLayerModel counts from 1; tops and index are parallel and
    // must have equal length.
    for (std::size_t layer = 0; layer < doi->index.size(); ++layer)
      profile.push_back({{"top", doi->tops[layer]},
                         {"depth", DoiLayerDepth(*doi, layer)},
                         {"index", NormalisedDoiIndex(*doi, layer)}});
    // A braced list whose entries are all pairs starting with a string becomes an object; the two
    // references are plain numbers and so become an array.
    depth = {{"doi_m", doi->depth},
             {"below_model", doi->belowModel},
             {"threshold", doi->threshold},
             {"index_scale", doi->indexScale},
             {"near_surface_m", doi->nearSurface},
             {"references", {doi->referenceLow, doi->referenceHigh}},
             {"profile", std::move(profile)}};
  }
  // The values are wrapped in ordered_json so that both branches of each conditional share a type
  // with null. depth and layers are moved from here and must not be read afterwards.
  return {{"forward", ForwardEngineName(kSmoothForward)},
          {"rms_percent", smooth.rmsPercent},
          {"chi_squared", smooth.chiSquared ? nlohmann::ordered_json(*smooth.chiSquared) : nullptr},
          {"roughness", smooth.roughness},
          {"regularisation", smooth.regularisation},
          {"regularisation_choice", ChoiceKey(smooth.choice)},
          {"error_below_scatter", smooth.errorBelowScatter},
          {"doi_m", doi ? nlohmann::ordered_json(doi->depth) : nullptr},
          {"depth_of_investigation", std::move(depth)},
          {"segments_corrected", smooth.segmentsCorrected},
          {"layers", std::move(layers)},
          {"calculated", smooth.calculated}};
}

}  // namespace

void AddSmoothCommand(CLI::App& program, const CommandStreams& streams) {
  CLI::App* command = program.add_subcommand(
      "smooth",
      "Fit the smooth model: many thin layers (six to a decade of depth, from min AB/2 / 10 to max AB/2, over "
      "a half-space) whose resistivity changes as little as the data allow (Occam's inversion). Where the data "
      "carry errors the smoothest model with chi^2 <= 1 is shown, otherwise the corner of the L-curve. Prints "
      "each layer's top depth and resistivity, the RMS % and the roughness sum((ln rho(j+1) - ln rho(j))^2), and the depth of investigation: the "
      "index of each layer (how far two more smooth fits drawn towards references 10 times apart around the "
      "data's mean differ, 0 where the data alone decide, 1 where the reference does), normalised by its largest "
      "value below the longest spacing, and the depth below which it stays above " +
          FormatReadable(kDoiThreshold, 4, TrailingZeros::Drop) +
          ", with the poorly resolved zone above the shortest spacing on its own. Given a Kestrava project, the "
          "data as its Interpretation page decided them, as the window's Smooth fits them: its data error (unless "
          "--error is given), without the points its saved robust fit set aside, divided by the segment factors of "
          "its saved fit where it shifted the segments.");
  command->footer(std::string(kRmsDefinition) + "\n" + kChiSquaredDefinition);
  auto arguments = std::make_shared<SmoothArguments>();
  command->add_flag("--json", arguments->json, "Print one JSON object instead of a table");
  AddQuietFlag(*command, arguments->quiet);
  AddErrorOption(*command, arguments->input);
  AddSoundingInputArguments(*command, arguments->input);
  // Runs after this function has returned: the shared pointer keeps the arguments that CLI11 fills
  // by reference alive, and streams is copied, though the output streams it refers to must still
  // exist then.
  command->callback([arguments, streams] {
    const SoundingInput read = ReadSoundingInput(arguments->input, streams);
    const TSoundingData& data = read.data;
    const DataView view = InputView(read, arguments->input);
    CommandProgress progress(streams.err, ShowsProgress(streams.errIsTerminal, arguments->quiet));
    const SmoothModel smooth = SmoothModelOf(view, progress.Control("smooth model"));
    // Progress is wiped before any result is printed, as both streams may show on one terminal.
    progress.Clear();
    if (arguments->json) {
      nlohmann::ordered_json json = WithStation(data, SmoothJson(smooth));
      json["left_out"] = LeftOutPoints(data);
      streams.out << json.dump(2) << '\n';
    } else {
      // The scatter warning needs the errors of the fitted points, so the view's go in; the
      // left-out list is drawn from the sounding as read, here and in the JSON.
      WriteSmoothTable(streams.out, smooth, view.points);
      WriteLeftOut(streams.out, data);
    }
  });
}

}  // namespace kestrava
