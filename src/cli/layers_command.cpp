#include "cli/layers_command.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "cli/fit_arguments.h"
#include "cli/fit_tables.h"
#include "cli/help_texts.h"
#include "cli/number_columns.h"
#include "cli/sounding_file.h"
#include "inversion/layer_scan.h"

namespace kestrava {

namespace {

struct LayersArguments {
  std::vector<std::string> minimums;  // NAME=VALUE
  std::vector<std::string> maximums;
  bool json = false;
  bool quiet = false;
  SoundingInputArguments input;
};

void WriteScanTable(std::ostream& out, const LayerScan& scan) {
  out << "Layers     RMS %          BIC\n";
  for (const LayerCountFit& fit : scan.fits) {
    out << PadLeft(std::to_string(fit.layerCount), 6) << PadLeft(TableNumber(fit.rmsPercent, 4), 10)
        << PadLeft(TableNumber(fit.bic, 5), 13)
        << (fit.layerCount == scan.suggestedLayerCount ? "   <- lowest BIC" : "") << '\n';
  }
  out << "\nSuggested: " << scan.suggestedLayerCount << " layers\n";
}

nlohmann::ordered_json ScanJson(const LayerScan& scan) {
  nlohmann::ordered_json fits = nlohmann::ordered_json::array();
  for (const LayerCountFit& fit : scan.fits)
    fits.push_back({{"layers", fit.layerCount},
                    {"rms_percent", fit.rmsPercent},
                    {"bic", fit.bic},
                    {"model", ModelJson(fit.fit.model)}});
  return {{"suggested_layers", scan.suggestedLayerCount}, {"fits", std::move(fits)}};
}

}  // namespace

void AddLayersCommand(CLI::App& program, const CommandStreams& streams) {
  CLI::App* command = program.add_subcommand(
      "layers",
      "Fit models of " + std::to_string(kFewestScanLayers) + " to " + std::to_string(kMaxLayers) +
          " layers from automatic starts and compare them by the Bayesian information criterion "
          "BIC = m ln(S / m) + k ln m (m points, k = 2n - 1 parameters, S the sum of squared log "
      "residuals); suggests the layer count of lowest BIC.");
  command->footer(std::string(kRmsDefinition) + "\n" + kDefaultBoundsHelp +
                  " A bound holds for every layer count that has its parameter.");
  auto arguments = std::make_shared<LayersArguments>();
  AddBoundOptions(*command, arguments->minimums, arguments->maximums);
  command->add_flag("--json", arguments->json, "Print one JSON object instead of a table");
  AddQuietFlag(*command, arguments->quiet);
  AddSoundingInputArguments(*command, arguments->input);
  command->callback([arguments, streams] {
    const TSoundingData data = ReadSoundingFile(arguments->input, streams.in);
    CommandProgress progress(streams.err, ShowsProgress(streams.errIsTerminal, arguments->quiet));
    const LayerScan scan =
        ScanLayerCounts(data, {}, progress.Control("layer scan"), ScanBounds(arguments->minimums, arguments->maximums));
    progress.Clear();
    if (arguments->json)
      streams.out << ScanJson(scan).dump(2) << '\n';
    else
      WriteScanTable(streams.out, scan);
  });
}

}  // namespace kestrava
