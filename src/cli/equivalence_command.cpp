#include "cli/commands.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "cli/fit_arguments.h"
#include "cli/fit_tables.h"
#include "cli/number_columns.h"
#include "cli/input_arguments.h"
#include "data/number_text.h"
#include "files/range_json.h"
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

// "S2" or "T2": the conductance or transverse resistance of layer 2.
std::string ProductName(const LayerProductRange& range) {
  return (range.product == LayerProduct::Conductance ? "S" : "T") + std::to_string(range.layer);
}

void WriteRangeRow(std::ostream& out, const std::string& name, double best, double low, bool lowOpen, double high,
                   bool highOpen) {
  out << PadRight(name, 9) << PadLeft(TableNumber(best, kRangeDigits), kRangeWidth)
      << PadLeft(RangeEnd(low, lowOpen, "<"), kRangeWidth) << PadLeft(RangeEnd(high, highOpen, ">"), kRangeWidth)
      << '\n';
}

void WriteRangeTable(std::ostream& out, const FitResult& best, const TSoundingData& data, const Equivalence& ranges,
                     double tolerance) {
  const double misfit = EquivalenceMisfitPercent(best, data);
  out << "Best fit: " << MisfitText(best.rmsPercent, best.chiSquared) << ", " << ForwardEngineName(best.forward)
      << " forward model; ranges keep ";
  // After a robust fit the tolerance is on the points as it weighted them.
  if (best.weights.empty())
    out << "RMS % <= " << TableNumber(misfit * tolerance, 4) << " (best * ";
  else
    out << "the robust weighted RMS % <= " << TableNumber(misfit * tolerance, 4) << " (best "
        << TableNumber(misfit, 4) << " * ";
  out << TableNumber(tolerance, 4) << ")\n\n"
      << PadRight("Quantity", 9) << PadLeft("Best", kRangeWidth) << PadLeft("Low", kRangeWidth)
      << PadLeft("High", kRangeWidth) << '\n';
  for (const EquivalenceRange& range : ranges.parameters)
    WriteRangeRow(out, ParameterName(range.parameter), range.best, range.low, range.lowOpen, range.high,
                  range.highOpen);
  for (const LayerProductRange& range : ranges.products)
    WriteRangeRow(out, ProductName(range), range.best, range.low, range.lowOpen, range.high, range.highOpen);
  for (const DepthRange& range : ranges.depths)
    WriteRangeRow(out, "z" + std::to_string(range.interface), range.best, range.low, false, range.high, false);
  if (!ranges.products.empty())
    out << "\nSn = hn / rhon (S) and Tn = hn * rhon (ohm.m^2) of layer n, held by the refits while rhon and hn move\n";
  if (!ranges.depths.empty())
    out << (ranges.products.empty() ? "\n" : "")
        << "zn = h1 + ... + hn (m), the depth of the bottom of layer n: least and greatest over the refits within "
           "the tolerance\n";
  out << "\n< and >: the range reaches a bound, ends where another parameter reached its bound, or reaches\n"
         "the search limit; the data allow values beyond it\n";
}

nlohmann::ordered_json RangesJson(const FitResult& best, const TSoundingData& data, const Equivalence& ranges,
                                  double tolerance) {
  return {{"tolerance", tolerance},
          {"fit", FitJson(best, data)},
          {"ranges", ParameterRangesJson(ranges.parameters)},
          {"layer_product_ranges", ProductRangesJson(ranges.products)},
          {"depth_ranges", DepthRangesJson(ranges.depths)}};
}

}  // namespace

void AddEquivalenceCommand(CLI::App& program, const CommandStreams& streams) {
  CLI::App* command = program.add_subcommand(
      "equivalence",
      "Fit a layer model (as fit does), then find for each free parameter how far it can move while a refit "
      "of the others keeps RMS % (after --robust, weighted by the robust weights) within the tolerance of the "
      "best: what the data do not determine. The "
      "conductance S = h / rho and transverse resistance T = h * rho of each layer above the half-space get "
      "ranges too: a thin layer is often known by one of them when rho and h are not.");
  auto arguments = std::make_shared<EquivalenceArguments>();
  AddFitArguments(*command, arguments->fit);
  AddToleranceOption(*command, arguments->tolerance);
  command->callback([arguments, streams] {
    FitRequest request = BuildFitRequest(arguments->fit);
    request.data = FitInputData(ReadSoundingInput(arguments->fit.input, streams), arguments->fit.input);
    CommandProgress progress(streams.err, ShowsProgress(streams.errIsTerminal, arguments->fit.quiet));
    const FitResult best = RunFit(arguments->fit, request, progress);
    EquivalenceOptions options;
    options.tolerance = *TextToNumber(arguments->tolerance);
    const Equivalence ranges = EquivalenceRanges(request, best, options, progress.Control("equivalence ranges"));
    progress.Clear();
    if (arguments->fit.json)
      streams.out << WithStation(request.data, RangesJson(best, request.data, ranges, options.tolerance)).dump(2) << '\n';
    else
      WriteRangeTable(streams.out, best, request.data, ranges, options.tolerance);
  });
}

}  // namespace kestrava
