#include "cli/commands.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "cli/fit_arguments.h"
#include "cli/fit_tables.h"
#include "cli/help_texts.h"
#include "cli/number_columns.h"
#include "cli/input_arguments.h"
#include "inversion/data_view.h"
#include "inversion/layer_scan.h"

namespace kestrava {

namespace {

struct LayersArguments {
  std::vector<std::string> minimums;  // NAME=VALUE
  std::vector<std::string> maximums;
  bool json = false;
  bool quiet = false;
  std::string filter{ForwardEngineName(kDefaultForwardEngine)};
  SoundingInputArguments input;
};

bool ChosenByChiSquared(const LayerScan& scan) { return scan.criterion == LayerCountCriterion::ChiSquared; }

void WriteScanTable(std::ostream& out, const LayerScan& scan) {
  const bool errors = scan.fits.front().fit.chiSquared.has_value();
  const char* mark = ChosenByChiSquared(scan) ? "   <- fewest layers explaining the data" : "   <- lowest BIC";
  out << "Layers     RMS %" << (errors ? "      chi^2      limit" : "") << "          BIC\n";
  for (const LayerCountFit& fit : scan.fits) {
    out << PadLeft(std::to_string(fit.layerCount), 6) << PadLeft(TableNumber(fit.rmsPercent, 4), 10);
    if (errors) out << PadLeft(TableNumber(*fit.fit.chiSquared, 4), 11) << PadLeft(TableNumber(*fit.chiSquaredLimit, 4), 11);
    out << PadLeft(TableNumber(fit.bic, 5), 13) << (fit.layerCount == scan.suggestedLayerCount ? mark : "") << '\n';
  }
  out << "\nSuggested: " << scan.suggestedLayerCount << " layers (" << ForwardEngineName(scan.fits.front().fit.forward)
      << " forward model)\n";
  if (errors && !ChosenByChiSquared(scan))
    out << "No layer count explains the data to their error (chi^2 within its limit): suggested by BIC\n";
  if (scan.segmentsCorrected) out << kCorrectedValuesLine << '\n';
}

nlohmann::ordered_json ScanJson(const LayerScan& scan) {
  nlohmann::ordered_json fits = nlohmann::ordered_json::array();
  for (const LayerCountFit& fit : scan.fits)
    fits.push_back({{"layers", fit.layerCount},
                    {"rms_percent", fit.rmsPercent},
                    {"chi_squared", fit.fit.chiSquared ? nlohmann::ordered_json(*fit.fit.chiSquared) : nullptr},
                    {"chi_squared_limit", fit.chiSquaredLimit ? nlohmann::ordered_json(*fit.chiSquaredLimit) : nullptr},
                    {"bic", fit.bic},
                    {"starts_tried", StartsTriedJson(fit.fit)},
                    {"starts_reaching_best", StartsReachingBestJson(fit.fit)},
                    {"model", ModelJson(fit.fit.model, HalfSpaceThickness::Left)}});
  return {{"forward", ForwardEngineName(scan.fits.empty() ? ForwardEngine::Accurate : scan.fits.front().fit.forward)},
          {"suggested_layers", scan.suggestedLayerCount},
          {"criterion", ChosenByChiSquared(scan) ? "chi_squared" : "bic"},
          {"rounding_floor", scan.roundingFloor},
          {"segments_corrected", scan.segmentsCorrected},
          {"fits", std::move(fits)}};
}

}  // namespace

void AddLayersCommand(CLI::App& program, const CommandStreams& streams) {
  CLI::App* command = program.add_subcommand(
      "layers",
      "Fit models of " + std::to_string(kFewestScanLayers) + " to " + std::to_string(kMaxLayers) +
          " layers (each with fewer parameters than there are points) from automatic starts, as fit does, and suggest a "
          "layer count: where the data carry errors the fewest layers that explain them (chi^2 within what "
          "noise of that error gives 19 times in 20: the 95 % point of chi-squared for the points less the "
          "parameters, over the points, about 1.2), otherwise the lowest "
          "Bayesian information criterion BIC = m ln(max(S / m, F)) + k ln m (m points, k = 2n - 1 "
          "parameters, S the sum of squared log residuals, F the mean squared error the rounding of the "
          "written data leaves: a misfit below it is no better fit). Given a Kestrava project, the data as its "
          "Interpretation page decided them, as the window's Suggest layers fits them: its data error (unless "
          "--error is given), without the points its saved robust fit set aside, divided by the segment factors of "
          "its saved fit where it shifted the segments.");
  command->footer(std::string(kRmsDefinition) + "\n" + kChiSquaredDefinition + "\n" + kDefaultBoundsHelp +
                  " A bound holds for every layer count that has its parameter.");
  auto arguments = std::make_shared<LayersArguments>();
  AddBoundOptions(*command, arguments->minimums, arguments->maximums);
  command->add_flag("--json", arguments->json, "Print one JSON object instead of a table");
  AddQuietFlag(*command, arguments->quiet);
  AddForwardOption(*command, arguments->filter);
  AddErrorOption(*command, arguments->input);
  AddSoundingInputArguments(*command, arguments->input);
  command->callback([arguments, streams] {
    // Argument mistakes show before the data are read.
    const std::vector<ScanBound> bounds = ScanBounds(arguments->minimums, arguments->maximums);
    const SoundingInput input = ReadSoundingInput(arguments->input, streams);
    const TSoundingData& read = input.data;
    CommandProgress progress(streams.err, ShowsProgress(streams.errIsTerminal, arguments->quiet));
    // The scan judges each count by the points it fits: those left out are
    // no part of the view's points.
    const LayerScan scan = LayerScanOf(InputView(input, arguments->input), {}, progress.Control("layer scan"), bounds,
                                       ForwardOf(arguments->filter));
    progress.Clear();
    if (arguments->json)
    {
      nlohmann::ordered_json json = WithStation(read, ScanJson(scan));
      json["left_out"] = LeftOutPoints(read);
      streams.out << json.dump(2) << '\n';
    } else {
      WriteScanTable(streams.out, scan);
      WriteLeftOut(streams.out, read);
    }
  });
}

}  // namespace kestrava
