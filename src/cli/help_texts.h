#pragma once
// Texts the --help of every command shares. Users compare the misfit with
// other tools' figures, so its definition is stated wherever it is printed.
#include <string>
#include <string_view>

#include "inversion/fit_request.h"
#include "inversion/layer_scan.h"

namespace kestrava {

// "rho1 ... rho7<joiner>h1 ... h6": the parameter names of the largest model.
inline std::string ParameterNamesText(std::string_view joiner) {
  return ParameterName({ParameterKind::Resistivity, 1}) + " ... " +
         ParameterName({ParameterKind::Resistivity, kMaxLayers}) + std::string(joiner) +
         ParameterName({ParameterKind::Thickness, 1}) + " ... " +
         ParameterName({ParameterKind::Thickness, kMaxLayers - 1});
}

inline constexpr const char* kRmsDefinition =
    "RMS % = 100 * sqrt(mean(((calc - meas) / meas)^2)): the relative misfit of the calculated to the "
    "measured apparent resistivities, in percent.";

inline constexpr const char* kChiSquaredDefinition =
    "Where the data carry errors (an err column, or --error), the fit weights each point by its error and "
    "reports chi^2 = mean(((ln calc - ln meas) / sigma)^2) with sigma = error % / 100: about 1 for a model "
    "that explains the data to their error.";

inline constexpr const char* kErrorOptionHelp =
    "Relative error of every measured value in percent (0.001 to 100), in place of an err column: "
    "the fit weights the points by it and reports chi^2";

inline const std::string kDefaultBoundsHelp =
    "Default bounds: resistivities within [min rhoa / 100, max rhoa * 100], thicknesses within "
    "[min AB/2 / 10, max AB/2]; override them with --min NAME=VALUE and --max NAME=VALUE "
    "(NAME: " + ParameterNamesText(", ") + ").";

inline constexpr const char* kInputFileHelp =
    "Sounding data: the window's data text (the number of data, then AB/2, measured and calculated "
    "apparent resistivity per line) or a table with a header naming its columns: the electrodes (AB/2, "
    "optionally MN/2, for Schlumberger; a for Wenner or pole-pole; a and n for dipole-dipole or "
    "pole-dipole; the distances AM, AN, BM, BN of a general array) and rhoa, optionally err (%), with "
    "units in brackets (m or ft; ohm.m, ohm.ft or kohm.m), separated by commas, semicolons, tabs or "
    "blanks, with a decimal comma where semicolons or tabs separate; such a table in a sheet of a workbook "
    "(.xlsx, .ods: the first, or the one --sheet names); or a Kestrava project (.kestrava), "
    "whose data set is read; - reads standard input. Every point is calculated with its own electrodes, "
    "whichever the array (Schlumberger, Wenner, dipole-dipole, pole-dipole, pole-pole or general); a "
    "Schlumberger point without MN/2 with the ideal array";

// What each command does, in one line: the program's --help lists these,
// and a command's own --help gives the whole description.
struct CommandSummary {
  std::string_view command;
  std::string_view summary;
};
// The layers summary names the scan's range in words a list can hold.
static_assert(kFewestScanLayers == 2 && kMaxLayers == 7, "the layers command's summary names 2 to 7 layers");
inline constexpr CommandSummary kCommandSummaries[] = {
    {"calc", "Calculate a layer model's apparent resistivity at every point of the data"},
    {"fit", "Fit a layer model to a sounding, from a start model or a global search"},
    {"layers", "Fit 2 to 7 layers and suggest how many the data call for"},
    {"equivalence", "Fit, then find how far each parameter, S and T can move within the misfit"},
    {"report", "Fit and write the PDF report: station, curve, model, ranges and data table"},
    {"plot", "Draw the sounding curve, and a model's curve, as a PNG picture"},
    {"smooth", "Fit the smooth model: many thin layers, as smooth as the data allow"},
    {"posterior", "Sample the posterior: layer-count probabilities, resistivity bands, interfaces"},
    {"profile", "Fit every sounding of a line, each alone and then laterally constrained"},
    {"section", "Draw a line's sections (pseudo, interpreted, smooth) as a PNG or a PDF page"},
};

inline std::string_view CommandSummaryText(std::string_view command) {
  for (const CommandSummary& summary : kCommandSummaries)
    if (summary.command == command) return summary.summary;
  return {};
}

inline const std::string kModelHelp =
    "Layer model R1,...,Rn/H1,...,Hn-1: resistivities (ohm.m), a slash, thicknesses (m) of the layers "
    "above the half-space, e.g. 50,10,80/9,45 (1 to " + std::to_string(kMaxLayers) + " layers)";

inline const std::string kFilterHelpCalc =
    "Forward model: 70 (the window's 70-coefficient filter, where its value is possible; the accurate "
    "engine where it is not, with a note on standard error) or accurate (every value from the accurate "
    "engine). The default is 70 for Schlumberger and Wenner soundings and accurate, with a note, for the "
    "other arrays, which the short filter cannot compute";

inline const std::string kFilterHelpFit =
    "Forward model of the fit: accurate (default; within 1e-7 of the exact curve at any contrast) or 70 "
    "(the window's 70-coefficient filter, to compare with it)";

}  // namespace kestrava
