#include "cli/profile_run.h"

#include "cli/command_error.h"
#include "cli/command_progress.h"
#include "inversion/fit_request.h"

namespace kestrava {

LineRequest ProfileRequest(const ProfileArguments& arguments) {
  return {arguments.layers, ReadLateral(arguments.lateral).value().constraint};
}

void AddProfileArguments(CLI::App& command, ProfileArguments& arguments, bool layersRequired) {
  CLI::Option* layers = command.add_option("--layers", arguments.layers, "Layers of every sounding's model")
                            ->check(CLI::Range(1, kMaxLayers));
  if (layersRequired) layers->required();
  else layers->default_str(std::to_string(arguments.layers));
  command
      .add_option("--lateral", arguments.lateral,
                  "How much neighbouring models may differ: PCT/DIST, the relative change of every resistivity "
                  "and boundary depth expected over DIST metres (20/100: 20 % per 100 m; wider gaps constrain "
                  "less); none fits each sounding alone")
      ->default_str(arguments.lateral)
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            return ReadLateral(text) ? "" : "\"" + text + "\" " + kNotLateralText;
          },
          "PCT/DIST", "lateral"));
  command.add_flag("--quiet", arguments.quiet, "Show no progress on the terminal");
  AddLineInputArguments(command, arguments.input);
}

LineFit RunProfile(const ProfileArguments& arguments, const SoundingLine& line, const CommandStreams& streams) {
  CommandProgress progress(streams.err, ShowsProgress(streams.errIsTerminal, arguments.quiet));
  LineFit fit;
  try {
    fit = FitLine(line, ProfileRequest(arguments), progress.Control("Fitting each sounding"),
                  [&progress] { progress.Control("Fitting the line"); });
  } catch (const LineFitRefused& refusal) {
    throw CommandError(refusal.what());
  }
  progress.Clear();
  return fit;
}

}  // namespace kestrava
