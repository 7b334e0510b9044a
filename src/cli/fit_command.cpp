#include "cli/commands.h"

#include <memory>

#include "cli/fit_arguments.h"
#include "cli/fit_tables.h"
#include "cli/input_arguments.h"

namespace kestrava {

void AddFitCommand(CLI::App& program, const CommandStreams& streams) {
  CLI::App* command = program.add_subcommand(
      "fit",
      "Fit a layer model to the measured apparent resistivities (damped Gauss-Newton on log residuals): "
      "from a --model start, or from automatic starts for --layers N. Prints the model with each "
      "parameter's uncertainty factor f (known within [value / f, value * f]), the RMS %, the iterations "
      "and why the fit stopped.");
  auto arguments = std::make_shared<FitArguments>();
  AddFitArguments(*command, *arguments);
  command->callback([arguments, streams] {
    FitRequest request = BuildFitRequest(*arguments);
    request.data = FitInputData(ReadSoundingInput(arguments->input, streams), arguments->input);
    CommandProgress progress(streams.err, ShowsProgress(streams.errIsTerminal, arguments->quiet));
    const FitResult result = RunFit(*arguments, request, progress);
    progress.Clear();
    if (arguments->json)
      streams.out << WithStation(request.data, FitJson(result, request.data)).dump(2) << '\n';
    else
      WriteFitTables(streams.out, result, request.data);
  });
}

}  // namespace kestrava
