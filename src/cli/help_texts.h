#pragma once
// Texts the --help of every command shares. Users compare the misfit with
// other tools' figures, so its definition is stated wherever it is printed.
namespace kestrava {

inline constexpr const char* kRmsDefinition =
    "RMS % = 100 * sqrt(mean(((calc - meas) / meas)^2)): the relative misfit of the calculated to the "
    "measured apparent resistivities, in percent.";

inline constexpr const char* kDefaultBoundsHelp =
    "Default bounds: resistivities within [min rhoa / 100, max rhoa * 100], thicknesses within "
    "[min AB/2 / 10, max AB/2]; override them with --min NAME=VALUE and --max NAME=VALUE "
    "(NAME: rho1 ... rho7, h1 ... h6).";

inline constexpr const char* kInputFileHelp =
    "Sounding data: the window's data text (the number of data, then AB/2, measured and calculated "
    "apparent resistivity per line) or a table with a header naming its columns: AB/2 (or a for Wenner) "
    "and rhoa, optionally MN/2 and err (%), separated by commas, semicolons, tabs or blanks, with a "
    "decimal comma where semicolons or tabs separate; - reads standard input";

inline constexpr const char* kModelHelp =
    "Layer model R1,...,Rn/H1,...,Hn-1: resistivities (ohm.m), a slash, thicknesses (m) of the layers "
    "above the half-space, e.g. 50,10,80/9,45 (1 to 7 layers)";

}  // namespace kestrava
