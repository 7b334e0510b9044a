#include "cli/cli_program.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <ostream>
#include <sstream>

#include "cli/calc_command.h"
#include "cli/command_error.h"
#include "cli/command_streams.h"
#include "cli/equivalence_command.h"
#include "cli/fit_command.h"
#include "cli/help_texts.h"
#include "cli/layers_command.h"
#include "cli/profile_command.h"
#include "cli/smooth_command.h"
#include "inversion/fit_request.h"

namespace kestrava {

namespace {

constexpr const char* kProgramName = "kestrava-cli";

// The message, then the usage of the command that was being given, so the
// user sees at once which arguments it takes.
std::string UsageFailure(const CLI::App* program, const CLI::Error& error) {
  return std::string(kProgramName) + ": " + error.what() + "\n\n" + program->help();
}

}  // namespace

int RunKestravaCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                   const CliSetup& setup) {
  CLI::App program("One-dimensional DC resistivity sounding (Schlumberger or Wenner array): calculate apparent "
                   "resistivities of a layer model and fit layer models to measured data.",
                   kProgramName);
  program.require_subcommand(1);
  program.footer(kRmsDefinition);
  program.failure_message(UsageFailure);

  std::ostringstream result;
  const CommandStreams streams{in, result, err, setup.errIsTerminal};
  AddCalcCommand(program, streams);
  AddFitCommand(program, streams);
  AddLayersCommand(program, streams);
  AddEquivalenceCommand(program, streams);
  for (const AddCommandFunction add : setup.extraCommands) add(program, streams);
  AddSmoothCommand(program, streams);
  AddProfileCommand(program, streams);

  try {
    // CLI11 takes the arguments last first and without the program's name.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    if (!reversed.empty()) reversed.pop_back();
    program.parse(reversed);
  } catch (const CLI::Error& error) {
    return program.exit(error, out, err);
  } catch (const CommandError& error) {
    err << kProgramName << ": " << error.what() << '\n';
    return 1;
  } catch (const FitRefused& refusal) {
    err << kProgramName << ": " << refusal.what() << '\n';
    return 1;
  } catch (const std::exception& error) {
    err << kProgramName << ": " << error.what() << '\n';
    return 2;
  }
  out << result.str() << std::flush;
  return 0;
}

}  // namespace kestrava
