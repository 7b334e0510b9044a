#include "report/report_figures.h"

#include "data/number_format.h"
#include "inversion/start_counts.h"
#include "report/data_table.h"
#include "report/model_curve.h"

namespace kestrava {

namespace {

std::string CountText(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "6, 26": point numbers as the data table numbers them.
std::string NumbersText(const std::vector<int>& numbers) {
  std::string text;
  for (const int number : numbers) text += (text.empty() ? "" : ", ") + std::to_string(number);
  return text;
}

std::optional<double> Rms(const ReportSubject& subject) {
  return subject.fit ? subject.fit->rmsPercent : ModelRmsPercent(subject.model, subject.data);
}

// How many starts of an automatic fit reached its result; empty for a fit
// from one start.
std::string StartsText(const FitResult& fit) {
  if (fit.startsTried == 0) return {};
  return "best of " + std::to_string(fit.startsTried) + " starts, " + std::to_string(fit.startsReachingBest) +
         " reached it";
}

// The robust weights in a few words: how many used points the fit weighed
// down and how many it set aside entirely (the data table gives each one).
void AddWeights(std::vector<std::string>& figures, const ReportSubject& subject) {
  const FitResult& fit = *subject.fit;
  if (fit.weights.empty()) return;
  std::size_t lowered = 0, aside = 0;
  for (int point = 1; point <= subject.data.Count() && point <= static_cast<int>(fit.weights.size()); ++point) {
    if (!subject.data.Used(point)) continue;
    const double weight = fit.weights[static_cast<std::size_t>(point - 1)];
    if (weight == 0) ++aside;
    else if (weight < 1) ++lowered;
  }
  figures.push_back("Robust fit: " + CountText(lowered, "point", "points") + " weighed down, " +
                    std::to_string(aside) + " set aside");
}

// Each segment's factor with the range its uncertainty spans (value ÷ f …
// value × f, as the model table's factors read), the first held at 1.
void AddSegmentFactors(std::vector<std::string>& figures, const FitResult& fit) {
  if (fit.segmentFactors.empty()) return;
  figures.push_back("Segment factors (corrected values in green):");
  for (const SegmentFactor& segment : fit.segmentFactors) {
    std::string line = "  MN/2 " + FormatReadable(segment.mn2, 4) + " m: " + FormatReadable(segment.factor, 4);
    if (&segment == &fit.segmentFactors.front())
      line += " (held)";
    else if (segment.uncertainty && *segment.uncertainty > 0)
      line += " (" + FormatReadable(segment.factor / *segment.uncertainty, 4) + " – " +
              FormatReadable(segment.factor * *segment.uncertainty, 4) + ")";
    else
      line += " (not determined)";
    figures.push_back(line);
  }
}

}  // namespace

std::string UsedPointsText(const TSoundingData& data) {
  const int count = data.Count();
  const int used = data.UsedCount();
  if (used == count) return CountText(static_cast<std::size_t>(count), "point", "points");
  std::vector<int> leftOut;
  for (int point = 1; point <= count; ++point)
    if (!data.Used(point)) leftOut.push_back(point);
  return std::to_string(used) + " of " + CountText(static_cast<std::size_t>(count), "point", "points") +
         " used (left out: " + NumbersText(leftOut) + ")";
}

std::string DepthOfInvestigationText(const ReportSubject& subject) {
  if (!subject.smooth || !subject.smooth->depthOfInvestigation) return {};
  const DepthOfInvestigation& doi = *subject.smooth->depthOfInvestigation;
  return (doi.belowModel ? "> " : "") + FormatReadable(doi.depth, 3) + " m";
}

std::vector<std::string> ReportFigures(const ReportSubject& subject) {
  std::vector<std::string> figures;
  if (const std::optional<double> rms = Rms(subject))
    figures.push_back("RMS " + FormatReadable(*rms, 4) + " % (" +
                      std::string(ForwardEngineName(subject.fit ? subject.fit->forward : ForwardEngine::Accurate)) +
                      " forward model)");
  else if (subject.data.Count() > 0)
    figures.push_back("RMS: not every point can be computed");
  if (const std::optional<double> chi = ReportedChiSquare(subject)) figures.push_back("χ² " + FormatReadable(*chi, 4));
  figures.push_back("Data error: " + (subject.dataErrorPercent ? FormatReadable(*subject.dataErrorPercent, 4) +
                                                                      " % on every point"
                                                                : DataErrorText(subject.data)));
  figures.push_back(UsedPointsText(subject.data));
  if (subject.fit) {
    const FitResult& fit = *subject.fit;
    AddWeights(figures, subject);
    if (!fit.outliers.empty())
      figures.push_back("Outliers (purple squares): " + std::string(fit.outliers.size() == 1 ? "point " : "points ") +
                        NumbersText(fit.outliers));
    AddSegmentFactors(figures, fit);
    figures.push_back(std::to_string(fit.iterations) + (fit.iterations == 1 ? " iteration" : " iterations") +
                      ", stopped:");
    figures.push_back(std::string("  ") + StopReasonText(fit.stopReason));
    if (const std::string starts = StartsText(fit); !starts.empty()) figures.push_back(starts);
    // The page and kestrava-cli warn of such a fit; its report does too.
    if (OneStartAloneFoundIt(fit)) figures.push_back("Warning: one start alone found this model");
  }
  if (subject.smooth) {
    figures.push_back("Smooth model (orange): RMS " + FormatReadable(subject.smooth->rmsPercent, 4) + " %" +
                      (subject.smooth->chiSquared ? ", χ² " + FormatReadable(*subject.smooth->chiSquared, 4) : "") +
                      (subject.smooth->segmentsCorrected ? ", corrected values" : ""));
    if (const auto& doi = subject.smooth->depthOfInvestigation) {
      // The threshold goes with the number: a reader with another rule can
      // tell what this one is.
      figures.push_back("Depth of investigation: " + DepthOfInvestigationText(subject) +
                        " (below it the DOI index stays above " + FormatReadable(doi->threshold, 3) + ")");
      // Above the shortest spacing the model is a guess too, but no deeper
      // spacing would settle it: it is said apart from the depth.
      if (doi->nearSurface > 0)
        figures.push_back("Poorly resolved near the surface: above " + FormatReadable(doi->nearSurface, 3) + " m");
    }
  }
  figures.push_back("RMS % = 100·√(mean(((calc − meas)/meas)²))");
  return figures;
}

}  // namespace kestrava
