#include "cli/fit_arguments.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "cli/command_error.h"
#include "cli/help_texts.h"
#include "cli/model_argument.h"
#include "data/number_text.h"
#include "data/text_lines.h"
#include "inversion/equivalence.h"

namespace kestrava {

namespace {

struct Assignment {
  ParameterId parameter;
  double value;
};

std::optional<Assignment> ParseAssignment(std::string_view text) {
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::optional<ParameterId> parameter = ParseParameterName(TrimBlanks(text.substr(0, equals)));
  const std::optional<double> value = TextToNumber(text.substr(equals + 1));
  if (!parameter || !value) return std::nullopt;
  return Assignment{*parameter, *value};
}

CLI::Validator AssignmentValidator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (ParseAssignment(text)) return {};
        return "\"" + text + "\" is not NAME=VALUE with NAME " + ParameterNamesText(" or ") + " and VALUE a number";
      },
      "NAME=VALUE", "assignment");
}

CLI::Validator ParameterNameValidator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (ParseParameterName(text)) return {};
        return "\"" + text + "\" is not a parameter name (" + ParameterNamesText(", ") + ")";
      },
      "NAME", "parameter");
}

int LayerCount(const FitArguments& arguments) {
  return arguments.model.empty() ? arguments.layers : static_cast<int>(ParseModelArgument(arguments.model).resistivities.size());
}

void RequireInModel(ParameterId parameter, int layerCount, const char* option) {
  const std::vector<ParameterId> parameters = ModelParameters(layerCount);
  if (std::ranges::find(parameters, parameter) == parameters.end())
    throw CLI::ValidationError(option, ParameterName(parameter) + " is not a parameter of a " +
                                           std::to_string(layerCount) + "-layer model");
}

}  // namespace

void AddFitArguments(CLI::App& command, FitArguments& arguments, bool jsonOutput, bool startOptional) {
  command.footer(std::string(kRmsDefinition) + "\n" + kChiSquaredDefinition + "\n" + kDefaultBoundsHelp);
  CLI::Option_group* start = command.add_option_group("start", "Where the fit starts (one of)");
  start->add_option("--model", arguments.model, std::string(kModelHelp) + "; the fit starts from it")
      ->check(CLI::Validator([](std::string& text) { return CheckModelArgument(text); }, "R1,...,Rn/H1,...,Hn-1",
                             "model"));
  start->add_option("--layers", arguments.layers,
                    "Number of layers; the fit searches from many automatic starts (cut from smooth models of the "
                    "data, split from fewer layers, quasi-random), keeps the best and says how many starts reached it")
      ->check(CLI::Range(1, kMaxLayers));
  if (startOptional)
    start->require_option(0, 1);
  else
    start->require_option(1);
  command
      .add_option("--fix", arguments.fixed,
                  "Parameters kept at their --model values, e.g. rho2,h1 (needs --model)")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->check(ParameterNameValidator());
  AddBoundOptions(command, arguments.minimums, arguments.maximums);
  AddForwardOption(command, arguments.filter);
  if (jsonOutput) command.add_flag("--json", arguments.json, "Print one JSON object instead of tables");
  AddQuietFlag(command, arguments.quiet);
  command.add_flag("--robust", arguments.robust,
                   "Fit again with weights that take the pull of outlying points away (iteratively reweighted "
                   "least squares, Huber then Tukey weights on the normalised log residuals); the tables show "
                   "each point's final weight");
  command.add_flag("--shift-segments", arguments.shiftSegments,
                   "Fit one factor per MN/2 segment beside the model (the segment of the smallest MN/2 held at 1), "
                   "for segments that do not join");
  AddErrorOption(command, arguments.input);
  AddSoundingInputArguments(command, arguments.input);
}

std::string DefaultToleranceText() {
  std::array<char, 32> text;
  return {text.data(), std::to_chars(text.data(), text.data() + text.size(), EquivalenceOptions{}.tolerance).ptr};
}

void AddToleranceOption(CLI::App& command, std::string& tolerance) {
  command
      .add_option("--tolerance", tolerance, "Largest RMS % of an equivalent model as a multiple of the best fit's")
      ->default_str(tolerance)
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            const std::optional<double> value = TextToNumber(text);
            return value && *value >= 1 ? "" : "\"" + text + "\" is not a number of at least 1";
          },
          "NUMBER>=1", "tolerance"));
}

void AddForwardOption(CLI::App& command, std::string& filter) {
  command.add_option("--filter", filter, kFilterHelpFit)
      ->default_str(std::string(ForwardEngineName(kDefaultForwardEngine)))
      ->check(CLI::IsMember(ForwardEngineWords(), CLI::ignore_case));
}

ForwardEngine ForwardOf(const std::string& filter) {
  return ParseForwardEngine(filter).value_or(kDefaultForwardEngine);
}

void AddQuietFlag(CLI::App& command, bool& quiet) {
  command.add_flag("--quiet", quiet, "Show no progress on the terminal");
}

void AddBoundOptions(CLI::App& command, std::vector<std::string>& minimums, std::vector<std::string>& maximums) {
  command.add_option("--min", minimums, "Lower bound of a parameter, e.g. --min h1=2 (repeatable)")
      ->allow_extra_args(false)
      ->check(AssignmentValidator());
  command.add_option("--max", maximums, "Upper bound of a parameter, e.g. --max rho3=500 (repeatable)")
      ->allow_extra_args(false)
      ->check(AssignmentValidator());
}

std::vector<ScanBound> ScanBounds(const std::vector<std::string>& minimums, const std::vector<std::string>& maximums) {
  std::vector<ScanBound> bounds;
  const auto boundOf = [&bounds](ParameterId parameter) -> ScanBound& {
    for (ScanBound& bound : bounds)
      if (bound.parameter == parameter) return bound;
    return bounds.emplace_back(ScanBound{parameter, std::nullopt, std::nullopt});
  };
  // A name no model of the scan has would bound nothing, silently.
  const auto checked = [](const std::string& text, const char* option) {
    const Assignment assignment = *ParseAssignment(text);
    const std::vector<ParameterId> parameters = ModelParameters(kMaxLayers);
    if (std::ranges::find(parameters, assignment.parameter) == parameters.end())
      throw CLI::ValidationError(option, ParameterName(assignment.parameter) + " is not a parameter of any model of " +
                                             std::to_string(kFewestScanLayers) + " to " + std::to_string(kMaxLayers) +
                                             " layers");
    return assignment;
  };
  for (const std::string& text : minimums) {
    const Assignment assignment = checked(text, "--min");
    boundOf(assignment.parameter).min = assignment.value;
  }
  for (const std::string& text : maximums) {
    const Assignment assignment = checked(text, "--max");
    boundOf(assignment.parameter).max = assignment.value;
  }
  return bounds;
}

FitRequest BuildFitRequest(const FitArguments& arguments) {
  if (!arguments.fixed.empty() && arguments.model.empty())
    throw CLI::ValidationError("--fix", "a fixed parameter keeps its --model value, so --fix needs --model");
  const int layerCount = LayerCount(arguments);
  FitRequest request;
  request.forward = ForwardOf(arguments.filter);
  request.robust = arguments.robust;
  request.shiftSegments = arguments.shiftSegments;
  request.start = arguments.model.empty() ? TLayerModel(layerCount) : ParseModelArgument(arguments.model).Model();
  for (const std::string& name : arguments.fixed) {
    const ParameterId parameter = *ParseParameterName(name);
    RequireInModel(parameter, layerCount, "--fix");
    ParameterSetup setup = request.Setup(parameter);
    setup.fixed = true;
    request.SetSetup(parameter, setup);
  }
  for (const auto& [option, texts] : {std::pair{"--min", &arguments.minimums}, std::pair{"--max", &arguments.maximums}}) {
    for (const std::string& text : *texts) {
      const Assignment assignment = *ParseAssignment(text);
      RequireInModel(assignment.parameter, layerCount, option);
      ParameterSetup setup = request.Setup(assignment.parameter);
      (std::string_view(option) == "--min" ? setup.min : setup.max) = assignment.value;
      request.SetSetup(assignment.parameter, setup);
    }
  }
  return request;
}

FitResult RunFit(const FitArguments& arguments, const FitRequest& request, CommandProgress& progress) {
  if (!arguments.model.empty()) {
    progress.Control("fit");
    return FitModel(request);
  }
  return AutoFit(request, progress.Control("automatic starts"));
}

}  // namespace kestrava
