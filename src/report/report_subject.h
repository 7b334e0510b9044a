#pragma once
// What a report, an exported table or a plot shows: a data set, the model it
// is compared with and where that model came from, and the facts the page
// prints about them.
#include <optional>
#include <string>
#include <vector>

#include "data/sounding_data.h"
#include "inversion/equivalence.h"
#include "inversion/fit_result.h"
#include "inversion/layer_scan.h"
#include "inversion/smooth_model.h"
#include "model/layer_model.h"

namespace kestrava {

// Where the model of a report comes from; the page says which.
enum class ModelSource {
  LastFit,        // the fit shown on the Interpretation page (or fitted by kestrava-cli)
  LastCalculate,  // the layer model Calculate used last
  GivenModel,     // a model given on the command line, not fitted
};

struct ReportSubject {
  TSoundingData data;
  // How the page names the data: the file they were read from, or a
  // description where there is none.
  std::string fileName;
  TLayerModel model{1};
  ModelSource source = ModelSource::GivenModel;
  // The fit the model came from (source LastFit), with its factors, and the
  // equivalence ranges found for it, if any.
  std::optional<FitResult> fit;
  std::vector<EquivalenceRange> ranges;
  std::vector<LayerProductRange> products;  // S and T ranges found with them
  std::vector<DepthRange> depths;           // and the interface depths' spread
  // The RMS tolerance the ranges were found with (a multiple of the best RMS).
  double rangeTolerance = 0;
  std::string date;  // when the report was made, as the page prints it
  // The error every point was given for the fit in place of the data's own
  // (the page's data error, --error), in percent; none where the fit took
  // the data's own errors, as `data` holds them.
  std::optional<double> dataErrorPercent;
  // The smooth model and the fits of each layer count of Suggest layers,
  // where they were computed for these data.
  std::optional<SmoothModel> smooth;
  std::optional<LayerScan> scan;
};

// "last fit", "layer model of the last Calculate", "given model": the page's
// words for a source.
const char* ModelSourceText(ModelSource source);

// The program's version, as the report and the project file carry it.
const char* ProgramVersion();

// The model's chi-square: the fit's where it reports one, else the model's
// over the data where every point carries an error (ModelChiSquared). The
// page prints it in its figures when present.
std::optional<double> ReportedChiSquare(const ReportSubject& subject);

// The model's apparent resistivity at the point (1 ... Count()) as the page
// and the exported table give it: the fit's own calculated value where the
// model is the fit's, so that a residual printed beside it is the one the fit
// minimised to the last digit; else the model's (CalculatedAt). Empty where
// no array could measure.
std::optional<double> ReportedCalculated(const ReportSubject& subject, int point);

}  // namespace kestrava
