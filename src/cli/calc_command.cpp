#include "cli/commands.h"

#include <memory>
#include <string>

#include "cli/calculated_text.h"
#include "cli/command_error.h"
#include "cli/input_text.h"
#include "cli/help_texts.h"
#include "cli/model_argument.h"
#include "cli/input_arguments.h"
#include "commands/calculate_command.h"
#include "model/forward_engine.h"

namespace kestrava {

namespace {

struct CalcArguments {
  std::string model;
  std::string filter;  // empty when not given: the array's default
  SoundingInputArguments input;
};

}  // namespace

void AddCalcCommand(CLI::App& program, const CommandStreams& streams) {
  CLI::App* command = program.add_subcommand(
      "calc",
      "Calculate the apparent resistivity of a layer model at every point of the data (with the point's MN/2 "
      "where it has one) and print the data text the window's Calculate writes: the number of data, then "
      "AB/2, measured and calculated per line, in the order of the data.");
  command->footer(kRmsDefinition);
  auto arguments = std::make_shared<CalcArguments>();
  command->add_option("--model", arguments->model, kModelHelp)
      ->required()
      ->check(CLI::Validator(
          [](std::string& text) { return CheckModelArgument(text); }, "R1,...,Rn/H1,...,Hn-1", "model"));
  command->add_option("--filter", arguments->filter, kFilterHelpCalc)
      ->check(CLI::IsMember(ForwardEngineWords(), CLI::ignore_case));
  AddSoundingInputArguments(*command, arguments->input);
  command->callback([arguments, streams] {
    const TSoundingData data = ReadSoundingFile(arguments->input, streams);
    const std::optional<ForwardEngine> asked = ParseForwardEngine(arguments->filter);
    const bool fourElectrode = IsFourElectrodeArray(data.Array());
    // The short filter is a Schlumberger filter: asked for by name it is
    // refused before any output; by default such a sounding is calculated
    // with the accurate engine, as the window's Calculate does, and says so.
    if (asked == ForwardEngine::Filter70 && fourElectrode)
      throw CommandError(InputDisplayName(arguments->input.path) + ": the 70-coefficient filter computes Schlumberger "
                         "and Wenner points only; this " + ElectrodeArrayName(data.Array()) +
                         " sounding needs --filter accurate");
    const ForwardEngine engine = asked.value_or(fourElectrode ? ForwardEngine::Accurate : ForwardEngine::Filter70);
    int replaced = 0;
    streams.out << CalculatedDataText(ParseModelArgument(arguments->model).Model(), data, engine, &replaced);
    // The data text stays what the window writes; the note goes beside it.
    if (replaced > 0) streams.err << AccurateReplacementMessage(replaced).substr(1) << "\n";
    if (fourElectrode && !asked) streams.err << FourElectrodeCalculateMessage(data.Array()).substr(1) << "\n";
  });
}

}  // namespace kestrava
