#pragma once
// A Kestrava project: everything the window holds about each of its
// soundings (one, commonly; several measured along a line), so that saving
// and opening it again gives back the same data, model, interpretation and
// fit of every one, value for value.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/parameter_row.h"
#include "data/sounding_data.h"
#include "inversion/data_view.h"
#include "inversion/equivalence.h"
#include "inversion/fit_request.h"
#include "inversion/fit_result.h"
#include "inversion/layer_scan.h"
#include "inversion/smooth_model.h"
#include "model/layer_model.h"
#include "profile/lateral_inversion.h"

namespace kestrava {

// The layer table as the user left it: the layer count and the texts of
// rows 1 ... count (they need not be numbers).
struct LayerTableTexts {
  int layerCount = 3;
  std::vector<std::string> resistivity;
  std::vector<std::string> thickness;
  friend bool operator==(const LayerTableTexts&, const LayerTableTexts&) = default;
};

// The fit shown on the Interpretation page: what it was asked (its start
// and how each parameter was treated; its data are the project's), what it
// found, and the equivalence ranges found for it.
struct SavedFit {
  FitRequest request;
  FitResult result;
  std::vector<EquivalenceRange> ranges;
  // The S and T ranges found with them (equivalence.h).
  std::vector<LayerProductRange> products;
  // The RMS tolerance the ranges were found with, a multiple of the best
  // RMS; 0 without ranges.
  double rangeTolerance = 0;
  // The interface depths' spread over the equivalent models.
  std::vector<DepthRange> depths;
};

// The data a result was computed on, as the user had decided them: enough
// to tell whether it still belongs to the sounding as it now stands (a
// result of other data is no result of these) and to say which data it
// explains.
struct SavedView {
  // The numbers (from 1) of the points the computation worked on, in order.
  std::vector<int> points;
  // The page's error every point was given, percent; 0: the data's own.
  double errorPercent = 0;
  // The robust weight of each of those points; empty: each weighs 1.
  std::vector<double> weights;
  // The segment factors the measured values were divided by; empty: the
  // values as measured.
  std::vector<SegmentFactor> segmentFactors;
};
bool operator==(const SavedView& a, const SavedView& b);

// The record of a view, made with the page's data error.
SavedView SavedViewOf(const DataView& view, double errorPercent);

// The smooth model (with its depth of investigation, where one was found)
// and the layer-count scan, each with the data it was computed on.
struct SavedSmooth {
  SmoothModel smooth;
  SavedView view;
};
struct SavedScan {
  LayerScan scan;
  SavedView view;
};

// What the Interpretation page is asked with, each default written here
// only: a sounding opened from a file starts with them, and a project that
// leaves a field out reads it as this.
struct InterpretationInputs {
  // The parameter table's start values and fixed flags; empty while the
  // page was never filled.
  std::vector<ParameterRow> rows;
  // The Equivalence tolerance as the page shows it, percent.
  double tolerancePercent = 5;
  // Above 0 every point is fitted with this error (WithErrorPercent) in
  // place of its own; 0 keeps the data's own errors.
  double dataErrorPercent = 0;
  // The fits' options beside the model, as kestrava-cli's --robust and
  // --shift-segments (FitRequest::robust, FitRequest::shiftSegments):
  // reweight outlying points, and fit one factor per MN/2 segment (with a
  // single segment there is nothing to shift).
  bool robust = false;
  bool shiftSegments = false;
  // The forward model Fit, Auto fit, Suggest layers and Equivalence compute
  // with, as kestrava-cli's --filter: the accurate engine unless the user
  // compares with the short filter of Calculate (a fit's own is in its
  // result).
  ForwardEngine forward = kDefaultForwardEngine;
  friend bool operator==(const InterpretationInputs&, const InterpretationInputs&) = default;
};

// One sounding of a project, with all that was made of it: the one shape of
// a sounding, as the project file keeps it and as the document holds each
// of its soundings.
struct ProjectSounding {
  // The sounding file the data came from, as the report names it; empty for
  // data typed or pasted into the window.
  std::string sourceFile;
  // The data with their station details; the station's name is the
  // sounding's name in the project.
  TSoundingData data;
  // Where the station stands on its line (m): x is the distance along it,
  // or with y a point the line passes through; the elevation of the ground.
  // None for a sounding of its own.
  std::optional<double> x;
  std::optional<double> y;
  std::optional<double> elevation;
  LayerTableTexts layerTable;
  // The model of the last Calculate, as the window keeps it.
  TLayerModel layerModel = DefaultLayerModel();
  // What the Interpretation page is asked with.
  InterpretationInputs inputs;
  std::optional<SavedFit> fit;
  std::optional<SavedSmooth> smooth;
  std::optional<SavedScan> scan;
  // Whether anything was found for it: a fit, a smooth model or a scan.
  bool HoldsResults() const { return fit || smooth || scan; }
};

// What the profile view made of a project's soundings as a line, each part
// with the data of every sounding it was computed on (index as the
// project's soundings): the fit of every sounding with one layer count,
// tied to its neighbours where a lateral constraint was given, and the
// smooth section, each sounding's smooth model.
struct SavedLineFit {
  int layers = 0;
  // None: each sounding fitted alone.
  std::optional<LateralConstraint> constraint;
  LateralResult result;
  std::vector<SavedView> views;
};
struct SavedLineSmooth {
  std::vector<TLayerModel> models;
  std::vector<SavedView> views;
};

struct Project {
  // Never empty. A sounding is a project of one: the common case stays as
  // simple to make as it was.
  std::vector<ProjectSounding> soundings;
  // The sounding the window shows, an index into soundings.
  std::size_t selected = 0;
  // The line's results, one entry per sounding each.
  std::optional<SavedLineFit> lineFit;
  std::optional<SavedLineSmooth> lineSmooth;

  Project() : soundings(1) {}
  Project(ProjectSounding sounding) : soundings{std::move(sounding)} {}  // NOLINT(google-explicit-constructor)
  Project(std::vector<ProjectSounding> all, std::size_t chosen) : soundings(std::move(all)), selected(chosen) {}

  const ProjectSounding& Selected() const { return soundings.at(selected); }
};

// The name a sounding goes by in its project: its station's name, else its
// file's name without the suffix, else "sounding N" (N from 1).
std::string ProjectSoundingName(const ProjectSounding& sounding, std::size_t index);

// The index of the sounding of that name, if any.
std::optional<std::size_t> FindProjectSounding(const Project& project, const std::string& name);

}  // namespace kestrava
