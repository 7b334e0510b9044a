#include "cli/commands.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli/command_progress.h"
#include "cli/fit_arguments.h"
#include "cli/fit_tables.h"
#include "cli/input_arguments.h"
#include "cli/number_columns.h"
#include "posterior/posterior_sampler.h"

namespace kestrava {

namespace {

struct PosteriorArguments {
  bool json = false;
  bool quiet = false;
  double seconds = 30;
  int chains = 4;
  std::uint64_t seed = 1;
  int maxLayers = 10;
  SoundingInputArguments input;
};

// Every sixth depth cell in the table: ten rows over the prior's depths.
constexpr std::size_t kTableCellStep = 6;

nlohmann::ordered_json OptionalNumber(const std::optional<double>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

std::string ConvergenceText(const PosteriorResult& result, const PosteriorOptions& options) {
  const std::string rHat = result.rHat ? TableNumber(*result.rHat, 3) : "not estimable";
  std::string text = result.converged ? "converged" : "stopped at the time limit before converging";
  return text + " (worst split R-hat " + rHat + ", target below " + TableNumber(options.rHatTarget, 3) +
         "; least ESS " + TableNumber(result.ess, 3) + ", target " + TableNumber(options.essTarget, 3) + ")";
}

void WritePosteriorText(std::ostream& out, const PosteriorResult& result, const PosteriorOptions& options) {
  out << "Posterior of " << options.chains << " chains: " << result.samples << " samples, "
      << TableNumber(result.seconds, 3) << " s, " << result.forwardCalls << " forward calls, "
      << ConvergenceText(result, options) << "\n\n";
  std::vector<std::vector<std::string>> counts = {{"Layers", "Probability"}};
  for (std::size_t k = 0; k < result.layerCount.size(); ++k)
    counts.push_back({std::to_string(k + 1), TableNumber(result.layerCount[k], 3)});
  out << AlignedColumns(counts) << '\n';
  std::vector<std::vector<std::string>> depths = {
      {"Depth (m)", "5 % (ohm.m)", "50 % (ohm.m)", "95 % (ohm.m)", "Mean (ohm.m)", "Interface"}};
  for (std::size_t c = 0; c < result.depth.size(); c += kTableCellStep)
    depths.push_back({TableNumber(result.depth[c], kDigits), TableNumber(result.p05[c], kDigits),
                      TableNumber(result.p50[c], kDigits), TableNumber(result.p95[c], kDigits),
                      TableNumber(result.mean[c], kDigits), TableNumber(result.interfaceProbability[c], 3)});
  out << AlignedColumns(depths) << '\n';
  out << "Acceptance:";
  for (int m = 0; m < kPosteriorMoveCount; ++m)
    out << (m == 0 ? " " : ", ") << PosteriorMoveKey(static_cast<PosteriorMove>(m)) << ' '
        << TableNumber(result.moves[static_cast<std::size_t>(m)].Rate(), 3);
  out << '\n';
}

nlohmann::ordered_json PosteriorJson(const PosteriorResult& result, const PosteriorOptions& options) {
  nlohmann::ordered_json layerCount = nlohmann::ordered_json::array();
  for (std::size_t k = 0; k < result.layerCount.size(); ++k)
    layerCount.push_back({{"layers", k + 1}, {"probability", result.layerCount[k]}});
  nlohmann::ordered_json acceptance = nlohmann::ordered_json::object();
  for (int m = 0; m < kPosteriorMoveCount; ++m)
    acceptance[PosteriorMoveKey(static_cast<PosteriorMove>(m))] = result.moves[static_cast<std::size_t>(m)].Rate();
  nlohmann::ordered_json monitored = nlohmann::ordered_json::array();
  for (const MonitoredQuantity& q : result.monitored)
    monitored.push_back({{"name", q.name}, {"r_hat", OptionalNumber(q.diagnostics.rHat)}, {"ess", q.diagnostics.ess}});
  nlohmann::ordered_json best = nlohmann::ordered_json::array();
  double top = 0;
  for (int layer = 1; layer <= result.best.LayerCount(); ++layer) {
    best.push_back({{"top", top}, {"resistivity", result.best.Resistivity(layer)}});
    if (layer < result.best.LayerCount()) top += result.best.Thickness(layer);
  }
  const PosteriorPrior& prior = result.prior;
  return {{"layer_count", std::move(layerCount)},
          {"depth_m", result.depth},
          {"depth_edges_m", result.depthEdges},
          {"resistivity_p05", result.p05},
          {"resistivity_p50", result.p50},
          {"resistivity_p95", result.p95},
          {"resistivity_mean", result.mean},
          {"interface_probability", result.interfaceProbability},
          {"r_hat", OptionalNumber(result.rHat)},
          {"ess", result.ess},
          {"samples", result.samples},
          {"seconds", result.seconds},
          {"converged", result.converged},
          {"stopped_by", PosteriorStopKey(result.stoppedBy)},
          {"acceptance", std::move(acceptance)},
          {"monitored", std::move(monitored)},
          {"chains", options.chains},
          {"seed", options.seed},
          {"max_layers", options.maxLayers},
          {"forward_calls", result.forwardCalls},
          {"prior",
           {{"resistivity_ohm_m", {prior.resistivityMin, prior.resistivityMax}},
            {"interface_depth_m", {prior.depthMin, prior.depthMax}},
            {"noise_factor", prior.noiseFactor ? nlohmann::ordered_json({prior.noiseFactorMin, prior.noiseFactorMax})
                                               : nlohmann::ordered_json(nullptr)}}},
          {"best_model", std::move(best)}};
}

}  // namespace

void AddPosteriorCommand(CLI::App& program, const CommandStreams& streams) {
  CLI::App* command = program.add_subcommand(
      "posterior",
      "Sample the posterior of layered models of 1 to --max-layers layers (reversible-jump Markov chain Monte "
      "Carlo with parallel tempering): the probability of each layer count, the 5, 50 and 95 % resistivity and its "
      "mean in ln rho at each depth, and the probability of an interface in each depth cell. The prior is uniform "
      "in the layer count, in ln rho within [min measured / 100, max measured * 100] and in ln depth of the "
      "interfaces within [min AB/2 / 3, max AB/2 / 3], the depths the spacings see; the likelihood Gaussian in ln rho_a with the data's errors "
      "(5 % scaled by a sampled noise factor where they carry none). The chains run until the rank-normalised "
      "split R-hat of the log-likelihood, the layer count, the noise factor and ln rho at five depths is below "
      "1.05 and their bulk ESS at least 400, or until --seconds, and say which ended them. Given a Kestrava "
      "project, the data as its Interpretation page decided them.");
  auto arguments = std::make_shared<PosteriorArguments>();
  command->add_flag("--json", arguments->json, "Print one JSON object instead of tables");
  command->add_option("--seconds", arguments->seconds, "Time limit in seconds of wall time (default 30)")
      ->check(CLI::PositiveNumber);
  command->add_option("--chains", arguments->chains, "Independent chains, run on the machine's threads (default 4)")
      ->check(CLI::Range(1, 64));
  command->add_option("--seed", arguments->seed, "Seed of the chains: one seed, one answer (default 1)");
  command->add_option("--max-layers", arguments->maxLayers, "Most layers a model may have (default 10)")
      ->check(CLI::Range(1, kMostPosteriorLayers));
  AddQuietFlag(*command, arguments->quiet);
  AddErrorOption(*command, arguments->input);
  AddSoundingInputArguments(*command, arguments->input);
  command->callback([arguments, streams] {
    const SoundingInput read = ReadSoundingInput(arguments->input, streams);
    const DataView view = InputView(read, arguments->input);
    PosteriorOptions options;
    options.seconds = arguments->seconds;
    options.chains = arguments->chains;
    options.seed = arguments->seed;
    options.maxLayers = arguments->maxLayers;
    CommandProgress progress(streams.err, ShowsProgress(streams.errIsTerminal, arguments->quiet));
    const PosteriorResult result = SamplePosterior(view, options, progress.Control("posterior (seconds)"));
    progress.Clear();
    if (arguments->json) {
      nlohmann::ordered_json json = WithStation(read.data, PosteriorJson(result, options));
      json["left_out"] = LeftOutPoints(read.data);
      streams.out << json.dump(2) << '\n';
    } else {
      WritePosteriorText(streams.out, result, options);
      WriteLeftOut(streams.out, read.data);
    }
  });
}

}  // namespace kestrava
