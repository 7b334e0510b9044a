#include "cli/cli_program.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <exception>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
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

// The widest line of the program's help: it is read on a terminal and
// turned into the manual page, and both want lines they need not wrap.
constexpr std::size_t kHelpWidth = 100;
// Where the command list's summaries begin: after the longest command name.
constexpr std::size_t kSummaryColumn = 16;

// The text broken at blanks into lines of at most width characters (a
// word longer than that stays whole); its own line breaks are kept.
std::string HelpLines(std::string_view text, std::size_t width) {
  std::string lines;
  std::size_t lineStart = 0;
  std::size_t lastBlank = std::string::npos;
  for (const char c : text) {
    lines += c;
    if (c == '\n') {
      lineStart = lines.size();
      lastBlank = std::string::npos;
    } else if (c == ' ') {
      lastBlank = lines.size() - 1;
    }
    if (lines.size() - lineStart > width && lastBlank != std::string::npos) {
      lines[lastBlank] = '\n';
      lineStart = lastBlank + 1;
      lastBlank = std::string::npos;
    }
  }
  return lines;
}

// The program's help is a list to choose from: each command by its one-line
// summary, and the program's own text within the help's width. The whole
// description stays in the command's own help, where it is read.
class SummaryFormatter : public CLI::Formatter {
 public:
  std::string make_subcommand(const CLI::App* command) const override {
    const std::string_view summary = CommandSummaryText(command->get_name());
    std::stringstream out;
    CLI::detail::format_help(out, command->get_display_name(true),
                             summary.empty() ? command->get_description() : std::string(summary), kSummaryColumn);
    return out.str();
  }
  std::string make_description(const CLI::App* app) const override {
    const std::string description = CLI::Formatter::make_description(app);
    return app->get_parent() == nullptr ? HelpLines(description, kHelpWidth) : description;
  }
  std::string make_footer(const CLI::App* app) const override {
    const std::string footer = CLI::Formatter::make_footer(app);
    return app->get_parent() == nullptr ? HelpLines(footer, kHelpWidth) : footer;
  }
};

// The command's status; its result goes to result, a usage or help text
// straight to out or err.
int RunCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
               const CliSetup& setup, std::string& result) {
  CLI::App program("One-dimensional DC resistivity sounding with the Schlumberger, Wenner, dipole-dipole, "
                   "pole-dipole, pole-pole or a general array: calculate apparent resistivities of a layer "
                   "model, fit layer and smooth models to measured data with their data quality and "
                   "equivalence, and interpret lines of soundings.",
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
  AddPosteriorCommand(program, streams);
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
