#include "inversion/fit_result.h"

namespace kestrava {

const char* StopReasonText(StopReason reason) noexcept {
  switch (reason) {
    case StopReason::ParameterChange: return "parameter change below tolerance";
    case StopReason::MisfitChange: return "misfit change below tolerance";
    case StopReason::IterationLimit: return "iteration limit reached";
    case StopReason::NoImprovement: return "no step lowers the misfit";
    case StopReason::NoFreeParameters: return "no free parameters";
  }
  return "";
}

const char* StopReasonKey(StopReason reason) noexcept {
  switch (reason) {
    case StopReason::ParameterChange: return "parameter_change";
    case StopReason::MisfitChange: return "misfit_change";
    case StopReason::IterationLimit: return "iteration_limit";
    case StopReason::NoImprovement: return "no_improvement";
    case StopReason::NoFreeParameters: return "no_free_parameters";
  }
  return "";
}

}  // namespace kestrava
