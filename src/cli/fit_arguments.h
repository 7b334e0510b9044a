#pragma once
// The arguments fit and equivalence share: where the fit starts, which
// parameters are fixed, the bounds, the output form and the data.
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "cli/sounding_file.h"
#include "inversion/fit.h"
#include "inversion/layer_scan.h"

namespace kestrava {

struct FitArguments {
  std::string model;  // --model; empty when the fit starts from --layers
  int layers = 0;     // --layers; 0 when the fit starts from --model
  std::vector<std::string> fixed;  // parameter names
  std::vector<std::string> minimums;  // NAME=VALUE
  std::vector<std::string> maximums;
  bool json = false;
  SoundingInputArguments input;
};

// Declares the arguments on command; its help then also states the default bounds.
void AddFitArguments(CLI::App& command, FitArguments& arguments);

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

// FitModel from the --model start, AutoFit for --layers.
FitResult RunFit(const FitArguments& arguments, const FitRequest& request);

}  // namespace kestrava
