#pragma once
// The arguments fit and equivalence share: where the fit starts, which
// parameters are fixed, the bounds, the output form and the data.
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "cli/command_progress.h"
#include "cli/input_arguments.h"
#include "inversion/fit.h"
#include "inversion/layer_scan.h"
#include "model/forward_engine.h"

namespace kestrava {

struct FitArguments {
  std::string model;  // --model; empty when the fit starts from --layers
  int layers = 0;     // --layers; 0 when the fit starts from --model
  std::vector<std::string> fixed;  // parameter names
  std::vector<std::string> minimums;  // NAME=VALUE
  std::vector<std::string> maximums;
  bool json = false;
  bool quiet = false;  // no progress on the terminal
  std::string filter{ForwardEngineName(kDefaultForwardEngine)};  // --filter: the forward model
  bool robust = false;          // --robust
  bool shiftSegments = false;   // --shift-segments
  SoundingInputArguments input;
};

// Declares the arguments on command; its help then also states the default
// bounds. A command whose result is no text (a report) takes no --json. Where
// the start is optional (a report of a project's saved fit), --model and
// --layers may both be left out; the command then checks what it needs.
void AddFitArguments(CLI::App& command, FitArguments& arguments, bool jsonOutput = true, bool startOptional = false);

// Whether neither --model nor --layers was given.
inline bool NoStartGiven(const FitArguments& arguments) { return arguments.model.empty() && arguments.layers == 0; }

// --tolerance of the equivalence ranges: a multiple of the best RMS %, at
// least 1; the default as text.
void AddToleranceOption(CLI::App& command, std::string& tolerance);
std::string DefaultToleranceText();

// --quiet: no progress on the terminal.
void AddQuietFlag(CLI::App& command, bool& quiet);

// --filter accurate|70 of the commands that fit, and the engine it names.
void AddForwardOption(CLI::App& command, std::string& filter);
ForwardEngine ForwardOf(const std::string& filter);

// --min and --max alone (NAME=VALUE, repeatable), for commands that take
// bounds but no start model.
void AddBoundOptions(CLI::App& command, std::vector<std::string>& minimums, std::vector<std::string>& maximums);

// The bounds of --min and --max for a layer scan: each holds for every layer
// count that has its parameter; a later one for the same parameter wins.
std::vector<ScanBound> ScanBounds(const std::vector<std::string>& minimums, const std::vector<std::string>& maximums);

// The request without its data, so argument mistakes show before the data
// are read. Throws CLI::ValidationError for a parameter the model does not
// have (rho4 of a three-layer model, say).
FitRequest BuildFitRequest(const FitArguments& arguments);

// FitModel from the --model start, AutoFit for --layers, its progress shown
// on progress.
FitResult RunFit(const FitArguments& arguments, const FitRequest& request, CommandProgress& progress);

}  // namespace kestrava
