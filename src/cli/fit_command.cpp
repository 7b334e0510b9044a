#include "cli/commands.h"

#include <memory>

#include "cli/fit_arguments.h"
#include "cli/fit_tables.h"
#include "cli/command_error.h"
#include "cli/input_arguments.h"
#include "inversion/chargeability_fit.h"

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
  struct IpArguments {
    bool fit = false;
    double error = kDefaultChargeabilityError;
  };
  auto ip = std::make_shared<IpArguments>();
  CLI::Option* ipFlag = command->add_flag(
      "--ip", ip->fit,
      "Fit each layer's chargeability (mV/V) too, by Seigel's relation for the fitted model; the data need a "
      "chargeability column");
  command->add_option("--ip-error", ip->error, "Error of every chargeability reading in mV/V (default 1)")
      ->check(CLI::PositiveNumber)
      ->needs(ipFlag);
  command->callback([arguments, ip, streams] {
    FitRequest request = BuildFitRequest(*arguments);
    request.data = FitInputData(ReadSoundingInput(arguments->input, streams), arguments->input);
    CommandProgress progress(streams.err, ShowsProgress(streams.errIsTerminal, arguments->quiet));
    if (ip->fit && !request.data.HasChargeability())
      throw CommandError("--ip: the data carry no chargeability column");
    FitResult result = RunFit(*arguments, request, progress);
    if (ip->fit) AddChargeabilityFit(request, result, {ip->error});
    progress.Clear();
    if (arguments->json)
      streams.out << WithStation(request.data, FitJson(result, request.data)).dump(2) << '\n';
    else
      WriteFitTables(streams.out, result, request.data);
  });
}

}  // namespace kestrava
