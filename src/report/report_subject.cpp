#include "report/report_subject.h"

#include "program_version.h"
#include "report/model_curve.h"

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

const char* ProgramVersion() { return kProgramVersion; }

std::optional<double> ReportedChiSquare(const ReportSubject& subject) {
  if (subject.fit && subject.fit->chiSquared) return subject.fit->chiSquared;
  return ModelChiSquared(subject.model, subject.data);
}

}  // namespace kestrava
