#include "cli/profile_run.h"

#include "cli/command_error.h"
#include "cli/command_progress.h"
#include "data/number_text.h"
#include "inversion/fit_request.h"

namespace kestrava {

std::optional<LateralConstraint> ParseLateral(const std::string& text) {
  if (text == "none") return std::nullopt;
  const std::size_t slash = text.find('/');
  const std::optional<double> percent = TextToNumber(text.substr(0, slash));
  const std::optional<double> distance =
      slash == std::string::npos ? std::nullopt : TextToNumber(text.substr(slash + 1));
  return LateralConstraint{*percent / 100, *distance};
}

void AddProfileArguments(CLI::App& command, ProfileArguments& arguments, bool layersRequired) {
  CLI::Option* layers = command.add_option("--layers", arguments.layers, "Layers of every sounding's model")
                            ->check(CLI::Range(1, kMaxLayers));
  if (layersRequired) layers->required();
  else layers->default_str("3");
  command
      .add_option("--lateral", arguments.lateral,
                  "How much neighbouring models may differ: PCT/DIST, the relative change of every resistivity "
                  "and boundary depth expected over DIST metres (20/100: 20 % per 100 m; wider gaps constrain "
                  "less); none fits each sounding alone")
      ->default_str(arguments.lateral)
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            if (text == "none") return "";
            const std::size_t slash = text.find('/');
            const std::optional<double> percent = TextToNumber(text.substr(0, slash));
            const std::optional<double> distance =
                slash == std::string::npos ? std::nullopt : TextToNumber(text.substr(slash + 1));
            return percent && *percent > 0 && distance && *distance > 0
                       ? ""
                       : "\"" + text + "\" is not PCT/DIST (both above 0) or none";
          },
          "PCT/DIST", "lateral"));
  command.add_flag("--quiet", arguments.quiet, "Show no progress on the terminal");
  AddLineInputArguments(command, arguments.input);
}

ProfileRun RunProfile(const ProfileArguments& arguments, const CommandStreams& streams) {
  return RunProfile(arguments, ReadLineFiles(arguments.input, streams), streams);
}

ProfileRun RunProfile(const ProfileArguments& arguments, SoundingLine line, const CommandStreams& streams) {
  ProfileRun run;
  run.line = std::move(line);
  run.constraint = ParseLateral(arguments.lateral);
  const std::vector<LineSounding> soundings = LineSoundings(run.line);
  CommandProgress progress(streams.err, ShowsProgress(streams.errIsTerminal, arguments.quiet));
  int refused = -1;
  try {
    run.independent = IndependentFits(soundings, arguments.layers, progress.Control("Fitting each sounding"), &refused);
  } catch (const FitRefused& refusal) {
    throw CommandError("sounding " + run.line.stations[static_cast<std::size_t>(refused)].name + ": " +
                       refusal.what());
  }
  progress.Control("Fitting the line");
  LateralOptions options;
  options.constraint = run.constraint;
  run.lateral = FitLateral(soundings, run.independent, options);
  progress.Clear();
  return run;
}

}  // namespace kestrava
