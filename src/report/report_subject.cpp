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

std::optional<double> ReportedCalculated(const ReportSubject& subject, int point) {
  const std::optional<double> model = CalculatedAt(subject.model, subject.data, point);
  if (!model || !subject.fit || subject.fit->model != subject.model) return model;
  const std::vector<double>& fitted = subject.fit->calculated;
  if (fitted.size() != static_cast<std::size_t>(subject.data.Count())) return model;
  return fitted[static_cast<std::size_t>(point - 1)];
}

}  // namespace kestrava
