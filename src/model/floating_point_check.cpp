#include "model/floating_point_check.h"

namespace kestrava {

FloatingPointError::FloatingPointError(FloatingPointFault fault)
    : std::runtime_error(FloatingPointFaultMessage(fault)), fault_(fault) {}

const char* FloatingPointFaultMessage(FloatingPointFault fault) noexcept {
  switch (fault) {
    case FloatingPointFault::DivisionByZero:
      return "Division by zero";
    case FloatingPointFault::Overflow:
      return "Floating point overflow";
    case FloatingPointFault::Invalid:
      break;
  }
  return "Invalid floating point operation";
}

void FloatingPointFaultCheck::SetAsidePending() noexcept {
  std::fegetexceptflag(&saved_, pending_);
  std::feclearexcept(kWatchedFloatingPointFlags);
}

void FloatingPointFaultCheck::RestorePending() noexcept {
  std::fesetexceptflag(&saved_, pending_);
}

void FloatingPointFaultCheck::Fail(int raised) {
  std::feclearexcept(kWatchedFloatingPointFlags);
  if (pending_ != 0) RestorePending();
  // Several flags at once usually mean one fault and its consequences (an
  // infinity from 1/0 or an overflow then meets inf - inf); name the cause.
  FloatingPointFault fault = FloatingPointFault::Invalid;
  if (raised & FE_DIVBYZERO)
    fault = FloatingPointFault::DivisionByZero;
  else if (raised & FE_OVERFLOW)
    fault = FloatingPointFault::Overflow;
  throw FloatingPointError(fault);
}

}  // namespace kestrava
