#include "report/report_subject.h"

namespace kestrava {

const char* ModelSourceText(ModelSource source) {
  switch (source) {
    case ModelSource::LastFit:
      return "last fit";
    case ModelSource::LastCalculate:
      return "layer model of the last Calculate";
    case ModelSource::GivenModel:
      return "given model";
  }
  return "";
}

const char* ProgramVersion() { return KESTRAVA_VERSION; }

// The fit reports no chi-square yet: once FitResult carries it, return it
// here (for a fit of data with errors) and every report prints it.
std::optional<double> ReportedChiSquare(const ReportSubject&) { return std::nullopt; }

}  // namespace kestrava
