#pragma once
// A Kestrava project: everything the window holds about one sounding, so
// that saving and opening it again gives back the same data, model,
// interpretation and fit, value for value.
#include <optional>
#include <string>
#include <vector>

#include "data/parameter_row.h"
#include "data/sounding_data.h"
#include "inversion/equivalence.h"
#include "inversion/fit_request.h"
#include "inversion/fit_result.h"
#include "model/layer_model.h"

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

struct Project {
  // The sounding file the data came from, as the report names it; empty for
  // data typed or pasted into the window.
  std::string sourceFile;
  TSoundingData data;
  LayerTableTexts layerTable;
  // The model of the last Calculate, as the window keeps it.
  TLayerModel layerModel = DefaultLayerModel();
  // The Interpretation page's start values and fixed flags; empty while the
  // page was never filled.
  std::vector<ParameterRow> parameters;
  double equivalenceTolerancePercent = 5;
  // The page's data error field, percent: when above 0 every point is
  // fitted with this error (WithErrorPercent), in place of the data's own
  // errors; 0 leaves the data as they are.
  double dataErrorPercent = 0;
  // The page's robust fit and segment factors, as the fits are asked with
  // them (FitRequest::robust, FitRequest::shiftSegments).
  bool robust = false;
  bool shiftSegments = false;
  // The page's forward model for its fits (the fit's own is in its result).
  ForwardEngine forward = ForwardEngine::Accurate;
  std::optional<SavedFit> fit;
};

}  // namespace kestrava
