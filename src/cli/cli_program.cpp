#include "cli/cli_program.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <exception>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

#include "cli/command_error.h"
#include "cli/commands.h"
#include "cli/command_streams.h"
#include "cli/help_texts.h"
#include "inversion/fit_request.h"

namespace kestrava {

namespace {

constexpr const char* kProgramName = "kestrava-cli";

// The message, then the usage of the command that was being given, so the
// user sees at once which arguments it takes.
std::string UsageFailure(const CLI::App* program, const CLI::Error& error) {
  return std::string(kProgramName) + ": " + error.what() + "\n\n" + program->help();
}

// The program's help lists each command by its one-line summary; the
// whole description stays in the command's own help, where it is read.
class SummaryFormatter : public CLI::Formatter {
 public:
  std::string make_subcommand(const CLI::App* command) const override {
    const std::string_view summary = CommandSummaryText(command->get_name());
    std::stringstream out;
    CLI::detail::format_help(out, command->get_display_name(true),
                             summary.empty() ? command->get_description() : std::string(summary), get_column_width());
    return out.str();
  }
};

// The command's status; its result goes to result, a usage or help text
// straight to out or err.
int RunCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
               const CliSetup& setup, std::string& result) {
  CLI::App program("One-dimensional DC resistivity sounding (Schlumberger or Wenner array): calculate apparent "
                   "resistivities of a layer model and fit layer models to measured data.",
                   kProgramName);
  program.require_subcommand(1);
  program.footer(kRmsDefinition);
  program.failure_message(UsageFailure);
  program.formatter(std::make_shared<SummaryFormatter>());

  std::ostringstream buffer;
  const CommandStreams streams{in, buffer, err, setup.errIsTerminal};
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
  result = std::move(buffer).str();
  return 0;
}

}  // namespace

int RunKestravaCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                   const CliSetup& setup) {
  std::string result;
  const int status = RunCommand(args, in, out, err, setup, result);
  // A result that did not reach its reader (a full disk, a closed or
  // broken output) is a failure, whatever the command computed.
  errno = 0;
  out << result << std::flush;
  if (out) return status;
  const int reason = errno;
  err << kProgramName << ": standard output: cannot be written"
      << (reason != 0 ? ": " + std::error_code(reason, std::generic_category()).message() : std::string()) << '\n';
  return status != 0 ? status : 1;
}

}  // namespace kestrava
