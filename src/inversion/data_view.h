#pragma once
// The data as the user decided them: which points are in use, how each is
// weighted, and the measured values corrected where a fit found the MN/2
// segments shifted. Every computation of a sounding (the smooth model, its
// depth of investigation, the layer-count scan) takes this one value, so
// that they and the fit shown beside them never see different data. The
// window's document and the command line make it through MakeDataView alone.
#include <optional>
#include <vector>

#include "data/sounding_data.h"
#include "inversion/fit_result.h"
#include "inversion/job_control.h"
#include "inversion/layer_scan.h"
#include "inversion/smooth_model.h"

namespace kestrava {

// What the user decided beyond the data set itself (whose Used flags say
// which points are left out).
struct DataChoices {
  // Above 0: every point's error in percent in place of its own; 0 keeps
  // the data's own errors.
  double errorPercent = 0;
  // The robust weights of the fit shown (index point - 1), where the fits
  // are robust; empty: every point weighs 1.
  std::vector<double> weights;
  // The segment factors of the fit shown, where segments are shifted; empty:
  // the measured values stand as measured.
  std::vector<SegmentFactor> segmentFactors;
};

struct DataView {
  // Every point, left-out ones included, with the error the fits weight it
  // by: what a fit request is made of (a fit leaves out what Used says).
  TSoundingData all;
  // The points the computations work on, in order, with their geometry and
  // errors: the used ones, less those a robust fit set aside entirely
  // (weight 0), each measured value divided by its segment's factor.
  TSoundingData points;
  // The number in `all` of each point of `points` (index k for point k + 1).
  std::vector<int> numbers;
  // The robust weight of each point of `points`; empty: every one weighs 1.
  std::vector<double> weights;
  // Whether the measured values of `points` were divided by segment factors.
  bool corrected = false;
  // The factors they were divided by (empty where not corrected).
  std::vector<SegmentFactor> segmentFactors;
};

// The choices of the Interpretation page (or of a project it saved): its
// data error and, of the fit shown (none: nullptr), the robust weights while
// the fits are robust and the segment factors while segments are shifted.
DataChoices PageChoices(double errorPercent, bool robust, bool shiftSegments, const FitResult* shown);

// Throws std::invalid_argument for weights of another length than the data.
DataView MakeDataView(const TSoundingData& data, const DataChoices& choices);

// The smooth model of view.points with its depth of investigation; its
// calculated values are at every point of view.all (the left-out ones from
// its model), and it says whether the values were corrected. Throws as
// FitSmoothModel does.
SmoothModel SmoothModelOf(const DataView& view, const JobControl& control = {});

// The layer-count scan of view.points (its fits' calculated values belong to
// those points), saying whether the values were corrected. Throws as
// ScanLayerCounts does.
LayerScan LayerScanOf(const DataView& view, const LevenbergMarquardt::Options& options = {},
                      const JobControl& control = {}, const std::vector<ScanBound>& bounds = {},
                      ForwardEngine forward = ForwardEngine::Accurate);

// A fit made on view.points as a fit of view.all: calculated at every point,
// outliers and weights by the points' numbers in the data set, and, where
// the values were corrected, the segment factors they were corrected by, so
// that its residuals read as those of a fit that shifted the segments.
FitResult WholeDataFit(const DataView& view, FitResult fit);

// A scan's suggested model as a fit of its own, the one Suggest layers
// shows: asked of view.all with every parameter free from the model found,
// so that Equivalence and Apply work on it, its refits shifting the
// segments where the fits asked for it (shiftSegments), and fitted as
// WholeDataFit gives it. None where the scan holds no fit of the count it
// suggests.
struct SuggestedFit {
  FitRequest request;
  FitResult result;
};
std::optional<SuggestedFit> SuggestedFitOf(const LayerScan& scan, const DataView& view, bool shiftSegments);

}  // namespace kestrava
