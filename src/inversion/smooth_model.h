#pragma once
// The smooth model: the sounding explained by many thin layers whose
// resistivity changes as little as the data allow (Occam's inversion). It
// shows what the data say without choosing a layer count, and the automatic
// fits cut their start models from it.
//
// The thin layers have fixed thicknesses: their boundaries are log-spaced
// from min AB/2 / 10 to max AB/2, six to a decade (kFewestSmoothLayers to
// kMostSmoothLayers layers above the half-space). Their log resistivities
// are fitted with the roughness sum((ln rho_{j+1} - ln rho_j)^2) weighted by a
// regularisation lambda (smooth_earth_function.h). A ladder of lambdas, from
// strong (nearly homogeneous) to weak (rough, close fit), is solved in turn,
// each from the one before.
//
// The smooth model reported is the ladder's step chosen
// - where every point carries an error: by the discrepancy principle, the
//   smoothest model with chi^2 <= 1 (refined between the ladder's steps);
//   where no step reaches it the data scatter more than their errors, and
//   the closest fit would only trace the scatter in oscillating layers: the
//   corner of the L-curve then, and the result says so;
// - otherwise at the corner of the L-curve, the step of greatest curvature of
//   (ln misfit, ln roughness): beyond it the roughness grows much faster
//   than the misfit falls.
#include <optional>
#include <vector>

#include <Eigen/Core>

#include "data/sounding_data.h"
#include "inversion/job_control.h"
#include "model/layer_model.h"

namespace kestrava {

inline constexpr int kFewestSmoothLayers = 20;
inline constexpr int kMostSmoothLayers = 30;

enum class RegularisationChoice { Discrepancy, LCurveCorner };

// How deep the data see (the index of Oldenburg and Li): the smooth model is
// fitted twice more at its regularisation, each time also drawn towards a
// homogeneous reference, the two references a factor kDoiReferenceRatio
// apart around the data's geometric mean. Where the data hold the model, the
// two agree; where they do not, each shows its reference. The two fits use
// thin layers as the smooth model's but reaching a few times deeper, where
// the data surely see nothing. The index of a layer is
// |ln rho_1 - ln rho_2| / ln kDoiReferenceRatio (0: the data alone decide,
// 1: the reference alone), and it is compared normalised by its largest
// value where the data see little (as Marescot et al. normalise it): the
// depth of investigation is the shallowest depth below which the normalised
// index stays above kDoiThreshold.
//
// The threshold is the same whatever the data's error. At 0.1 the index of
// data with 5-10 % errors hovers above it through depths the data still
// decide; at 0.3 the depth of noisy and clean data agrees (the numerics
// page has the figures).
inline constexpr double kDoiReferenceRatio = 10;
inline constexpr double kDoiThreshold = 0.3;

struct DepthOfInvestigation {
  double depth = 0;  // m
  // No layer exceeds the threshold: the data see through every thin layer,
  // and depth is the top of the half-space.
  bool belowModel = false;
  // The two fits' thin layers and half-space: the top of each and its index.
  std::vector<double> tops;
  std::vector<double> index;
  double referenceLow = 0;    // ohm.m
  double referenceHigh = 0;
  int evaluations = 0;
  // What the threshold's index is normalised by: the largest index below
  // the longest AB/2, where the data see little and the references show.
  double indexScale = 0;
  // The threshold the normalised index was compared with.
  double threshold = kDoiThreshold;
  // The bottom of the poorly resolved zone at the top (0: none): from the
  // surface down to where the normalised index of the layers above the
  // shortest AB/2 last falls to the threshold, no deeper than that AB/2. The
  // data see below it, so it is not the depth of investigation, which lies
  // at or below it.
  double nearSurface = 0;  // m
};

struct SmoothModel {
  // The thin layers and the half-space (its thickness kHalfSpaceThickness).
  TLayerModel model{1};
  std::vector<double> calculated;  // at point k + 1 at index k
  double rmsPercent = 0;
  std::optional<double> chiSquared;  // where every point carries an error
  double regularisation = 0;
  // sum((ln rho_{j+1} - ln rho_j)^2) of the model.
  double roughness = 0;
  RegularisationChoice choice = RegularisationChoice::LCurveCorner;
  // The data carry errors and no model of the ladder reaches chi^2 <= 1.
  bool errorBelowScatter = false;
  int evaluations = 0;  // of a smooth model and its Jacobian
  // Where asked for (AddDepthOfInvestigation).
  std::optional<DepthOfInvestigation> depthOfInvestigation;
  // The measured values were divided by the segment factors of a fit that
  // shifted the MN/2 segments (data_view.h).
  bool segmentsCorrected = false;
};

// Throws FitRefused where the data cannot be fitted (as FitModel refuses
// them), FitCancelled when control.stop is requested. One progress step per
// model of the ladder and per refinement.
SmoothModel FitSmoothModel(const TSoundingData& data, const JobControl& control = {});

// The index of the layer of the two fits that holds depth.
double DoiIndexAt(const DepthOfInvestigation& doi, double depth);
// The same normalised by doi.indexScale (0 where it is 0), and that of
// a layer of the two fits (index in doi.tops).
double NormalisedDoiIndexAt(const DepthOfInvestigation& doi, double depth);
double NormalisedDoiIndex(const DepthOfInvestigation& doi, std::size_t layer);
// Where a layer's index stands: each thin layer at its centre in log depth
// (the first at half its thickness), the half-space at its top.
double DoiLayerDepth(const DepthOfInvestigation& doi, std::size_t layer);

// Computes smooth.depthOfInvestigation for the data smooth was fitted to:
// two more smooth fits. Throws FitCancelled when control.stop is requested;
// where a reference fit cannot be computed the smooth model keeps none.
void AddDepthOfInvestigation(const TSoundingData& data, SmoothModel& smooth, const JobControl& control = {});

// The ladder of smooth models, for the automatic starts.
struct SmoothStep {
  double regularisation = 0;
  Eigen::VectorXd lnResistivity;  // of each thin layer and the half-space
  double misfit = 0;              // sum of the squared (weighted) log residuals
  double roughness = 0;
  std::vector<double> calculated;
};

struct SmoothLadder {
  std::vector<double> thicknesses;  // of the thin layers
  std::vector<SmoothStep> steps;    // strongest regularisation first
  int evaluations = 0;
};

inline constexpr int kSmoothLadderSteps = 11;

// The thin layers' thicknesses for the data's spacings.
std::vector<double> SmoothLayerThicknesses(const TSoundingData& data);

// data have passed CheckFitRequest. Each model gets up to iterationsPerStep
// iterations from the one before (a few give starts as good as converged
// models do). One progress step per model. Where a model cannot be computed
// at the spacings (data beyond what the arithmetic carries) the ladder ends
// with the steps before it, none at worst.
SmoothLadder ComputeSmoothLadder(const TSoundingData& data, JobProgress& progress, int iterationsPerStep);

}  // namespace kestrava
