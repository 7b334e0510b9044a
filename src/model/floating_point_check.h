#pragma once
// Floating-point faults as exceptions.
//
// The program never lets an infinite or not-a-number value out of a
// computation: a division by zero, an overflow or an invalid operation ends
// the computation with a FloatingPointError instead. Underflow and inexact
// results are ordinary (an exponential that underflows to zero is a valid
// answer), so they are not watched.
//
// The mechanism is the sticky exception flags of <cfenv>, tested once per
// checked computation rather than after every operation:
//
//   double Compute(const Input& in, double x) {
//     FloatingPointFaultCheck check;   // start: sets aside pending flags
//     PinFloatingPointValues(x);       // no arithmetic on x before this point
//     double result = ...;             // plain arithmetic, no checks
//     return check.Finish(result);     // throws if a fault was flagged
//   }
//
// Contract:
// - Only pure computations belong between the start and Finish: stopping at
//   Finish is then indistinguishable from stopping at the faulting operation.
// - Finish throws FloatingPointError if a watched flag was raised since the
//   start, or if the result is not finite (an infinite or NaN input that raised
//   no flag); the flags raised inside are cleared before it throws.
// - Checks nest: flags that were already raised when a check started belong to
//   the enclosing computation; they are set aside at the start and raised
//   again by a successful Finish, so an inner check neither reports nor hides
//   an outer fault.
// - GCC does not honour FENV_ACCESS: at -O2 it may schedule arithmetic across
//   the flag tests. PinFloatingPointValues stops that: arguments pinned after
//   the start cannot be used before it, and Finish pins the result so it is
//   computed before the test. Values read from memory are covered by the same
//   barrier. Traps must stay disabled (the default); the check only reads flags.
#include <cfenv>
#include <cmath>
#include <stdexcept>

namespace kestrava {

enum class FloatingPointFault { DivisionByZero, Overflow, Invalid };

class FloatingPointError : public std::runtime_error {
 public:
  explicit FloatingPointError(FloatingPointFault fault);
  FloatingPointFault Fault() const noexcept { return fault_; }

 private:
  FloatingPointFault fault_;
};

// "Division by zero", "Floating point overflow", "Invalid floating point operation".
const char* FloatingPointFaultMessage(FloatingPointFault fault) noexcept;

inline constexpr int kWatchedFloatingPointFlags = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;

// Makes each value opaque to the optimiser at this point: it must be computed
// (and stored) before, and anything derived from it is computed after. The
// memory clobber also orders loads and stores of other data around it.
template <typename... T>
inline void PinFloatingPointValues(T&... values) noexcept {
  (..., [&values] { asm volatile("" : "+m"(values) : : "memory"); }());
}

class FloatingPointFaultCheck {
 public:
  FloatingPointFaultCheck() noexcept : pending_(std::fetestexcept(kWatchedFloatingPointFlags)) {
    if (pending_ != 0) [[unlikely]]
      SetAsidePending();
    asm volatile("" : : : "memory");
  }
  FloatingPointFaultCheck(const FloatingPointFaultCheck&) = delete;
  FloatingPointFaultCheck& operator=(const FloatingPointFaultCheck&) = delete;

  // Returns result unchanged, or throws FloatingPointError (see the contract above).
  template <typename T>
  T Finish(T result) {
    PinFloatingPointValues(result);
    const int raised = std::fetestexcept(kWatchedFloatingPointFlags);
    if (raised != 0 || !std::isfinite(result)) [[unlikely]]
      Fail(raised);
    if (pending_ != 0) [[unlikely]]
      RestorePending();
    return result;
  }

 private:
  void SetAsidePending() noexcept;
  void RestorePending() noexcept;
  [[noreturn]] void Fail(int raised);

  int pending_;
  std::fexcept_t saved_{};
};

}  // namespace kestrava
