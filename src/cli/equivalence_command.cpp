#include "cli/equivalence_command.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "cli/fit_arguments.h"
#include "cli/fit_tables.h"
#include "cli/number_columns.h"
#include "cli/sounding_file.h"
#include "data/number_text.h"
#include "inversion/equivalence.h"

namespace kestrava {

namespace {

// Ranges are often narrow: enough digits that low, best and high differ.
constexpr int kRangeDigits = 6;
// The widest number of kRangeDigits with its '<' or '>', and a blank.
constexpr std::size_t kRangeWidth = kRangeDigits + 8 + 1;

struct EquivalenceArguments {
  FitArguments fit;
  std::string tolerance = DefaultToleranceText();
};

// The bound is shown with '<' or '>' where the data allow values beyond it.
std::string RangeEnd(double value, bool open, const char* openMark) {
  return (open ? std::string(openMark) : std::string()) + TableNumber(value, kRangeDigits);
}

void WriteRangeTable(std::ostream& out, const FitResult& best, const std::vector<EquivalenceRange>& ranges,
                     double tolerance) {
  out << "Best fit: RMS " << TableNumber(best.rmsPercent, 4) << " %; ranges keep RMS % <= "
      << TableNumber(best.rmsPercent * tolerance, 4) << " (best * " << TableNumber(tolerance, 4)
      << ")\n\n"
      << PadRight("Parameter", 9) << PadLeft("Best", kRangeWidth) << PadLeft("Low", kRangeWidth)
      << PadLeft("High", kRangeWidth) << '\n';
  for (const EquivalenceRange& range : ranges) {
    out << PadRight(ParameterName(range.parameter), 9) << PadLeft(TableNumber(range.best, kRangeDigits), kRangeWidth)
        << PadLeft(RangeEnd(range.low, range.lowOpen, "<"), kRangeWidth)
        << PadLeft(RangeEnd(range.high, range.highOpen, ">"), kRangeWidth) << '\n';
  }
  out << "\n< and >: the range reaches a bound, ends where another parameter reached its bound, or reaches\n"
         "the search limit; the data allow values beyond it\n";
}

nlohmann::ordered_json RangesJson(const FitResult& best, const TSoundingData& data,
                                  const std::vector<EquivalenceRange>& ranges, double tolerance) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const EquivalenceRange& range : ranges)
    list.push_back({{"parameter", ParameterName(range.parameter)},
                    {"best", range.best},
                    {"low", range.low},
                    {"high", range.high},
                    {"low_open", range.lowOpen},
                    {"high_open", range.highOpen}});
  return {{"tolerance", tolerance}, {"fit", FitJson(best, data)}, {"ranges", std::move(list)}};
}

}  // namespace

void AddEquivalenceCommand(CLI::App& program, const CommandStreams& streams) {
  CLI::App* command = program.add_subcommand(
      "equivalence",
      "Fit a layer model (as fit does), then find for each free parameter how far it can move while a refit "
      "of the others keeps RMS % within the tolerance of the best: what the data do not determine.");
  auto arguments = std::make_shared<EquivalenceArguments>();
  AddFitArguments(*command, arguments->fit);
  AddToleranceOption(*command, arguments->tolerance);
  command->callback([arguments, streams] {
    FitRequest request = BuildFitRequest(arguments->fit);
    request.data = ReadSoundingFile(arguments->fit.input, streams.in);
    CommandProgress progress(streams.err, ShowsProgress(streams.errIsTerminal, arguments->fit.quiet));
    const FitResult best = RunFit(arguments->fit, request, progress);
    EquivalenceOptions options;
    options.tolerance = *TextToNumber(arguments->tolerance);
    const std::vector<EquivalenceRange> ranges =
        EquivalenceRanges(request, best, options, progress.Control("equivalence ranges"));
    progress.Clear();
    if (arguments->fit.json)
      streams.out << RangesJson(best, request.data, ranges, options.tolerance).dump(2) << '\n';
    else
      WriteRangeTable(streams.out, best, ranges, options.tolerance);
  });
}

}  // namespace kestrava
