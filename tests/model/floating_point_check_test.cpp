/*
 * Runs single divisions, products, exponentials and roots under the scoped fault check and tests
 * which results come back as values and which become a FloatingPointError. A table of cases goes
 * through one helper that opens a check, computes and finishes it. The last two tests call that
 * helper while a flag is already raised, so they show how nested checks keep their faults apart.
 * The floating-point flags are state shared by the whole thread, so those two tests clear them
 * before they begin.
 */
#include "model/floating_point_check.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <optional>

namespace kestrava {

namespace {

// Checked computations on constants the optimiser can see: without the pins,
// GCC at -O2 may fold them or move them across the flag tests.
enum class Operation { Divide, Multiply, Exp, Sqrt };

// The check has to exist before the arithmetic and be finished after it, as it judges what
// happened in between. Exp and Sqrt leave b unused. A fault leaves this function as a
// FloatingPointError.
double Checked(Operation operation, double a, double b) {
  FloatingPointFaultCheck check;
  PinFloatingPointValues(a, b);
  double result = 0.0;
  switch (operation) {
    case Operation::Divide:
      result = a / b;
      break;
    case Operation::Multiply:
      result = a * b;
      break;
    case Operation::Exp:
      result = std::exp(a);
      break;
    case Operation::Sqrt:
      result = std::sqrt(a);
      break;
  }
  // The result goes in along with the flags because infinity times 1 raises no flag and still has
  // to be reported.
  return check.Finish(result);
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct FaultCase {
  const char* name;
  Operation operation;
  double a;
  double b;
  std::optional<FloatingPointFault> fault;  // none: the value is returned
  // Compared for exact equality, and only where fault is empty.
  double value = 0.0;
};

// 0 / 0 counts as invalid, not as a division by zero. The product 1e309 and exp(1000), about
// 1e434, pass the largest double, 1.8e308. At the other end exp(-1000), about 1e-435, rounds to 0
// and 1e-318 stays as a subnormal; both must come back as values.
const FaultCase kCases[] = {
    {"one over zero", Operation::Divide, 1.0, 0.0, FloatingPointFault::DivisionByZero},
    {"minus one over zero", Operation::Divide, -1.0, 0.0, FloatingPointFault::DivisionByZero},
    {"zero over zero", Operation::Divide, 0.0, 0.0, FloatingPointFault::Invalid},
    {"product beyond the largest double", Operation::Multiply, 1e308, 10.0, FloatingPointFault::Overflow},
    {"exponential of 1000", Operation::Exp, 1000.0, 0.0, FloatingPointFault::Overflow},
    {"square root of minus one", Operation::Sqrt, -1.0, 0.0, FloatingPointFault::Invalid},
    {"infinite input without a flag", Operation::Multiply, kInfinity, 1.0, FloatingPointFault::Invalid},
    {"exponential underflowing to zero", Operation::Exp, -1000.0, 0.0, std::nullopt, 0.0},
    {"product underflowing to a subnormal", Operation::Multiply, 1e-308, 1e-10, std::nullopt, 1e-308 * 1e-10},
    {"ordinary quotient", Operation::Divide, 6.0, 3.0, std::nullopt, 2.0},
};

TEST(FloatingPointFaultCheck, TurnsEachFaultIntoItsErrorAndLetsUnderflowThrough) {
  for (const FaultCase& c : kCases) {
    SCOPED_TRACE(c.name);
    if (!c.fault) {
      EXPECT_EQ(Checked(c.operation, c.a, c.b), c.value);
      continue;
    }
    try {
      const double escaped = Checked(c.operation, c.a, c.b);
      ADD_FAILURE() << "no error, returned " << escaped;
    } catch (const FloatingPointError& error) {
      EXPECT_EQ(error.Fault(), *c.fault);
      EXPECT_STREQ(error.what(), FloatingPointFaultMessage(*c.fault));
    }
    // This holds only if no watched flag was raised before the call, since a check gives earlier
    // flags back.
    EXPECT_EQ(std::fetestexcept(kWatchedFloatingPointFlags), 0) << "flags left raised after the report";
  }
}

TEST(FloatingPointFaultCheck, NamesTheThreeFaults) {
  EXPECT_STREQ(FloatingPointFaultMessage(FloatingPointFault::DivisionByZero), "Division by zero");
  EXPECT_STREQ(FloatingPointFaultMessage(FloatingPointFault::Overflow), "Floating point overflow");
  EXPECT_STREQ(FloatingPointFaultMessage(FloatingPointFault::Invalid), "Invalid floating point operation");
}

TEST(FloatingPointFaultCheck, NeitherReportsNorHidesAFaultOfTheEnclosingComputation) {
  std::feclearexcept(FE_ALL_EXCEPT);
  FloatingPointFaultCheck outer;
  double one = 1.0;
  double zero = 0.0;
  PinFloatingPointValues(one, zero);
  double infinite = one / zero;
  // Makes the division happen here; moved past the next check's start, it would raise its flag
  // inside that check.
  PinFloatingPointValues(infinite);

  EXPECT_EQ(Checked(Operation::Divide, 6.0, 3.0), 2.0);  // the inner check passes
  EXPECT_NE(std::fetestexcept(FE_DIVBYZERO), 0);          // and gives the flag back

  try {
    outer.Finish(infinite);
    ADD_FAILURE() << "the outer fault was lost";
  } catch (const FloatingPointError& error) {
    EXPECT_EQ(error.Fault(), FloatingPointFault::DivisionByZero);
  }
}

TEST(FloatingPointFaultCheck, ReportsOnlyItsOwnFaultWhenAnOuterOneIsPending) {
  std::feclearexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(FE_OVERFLOW);
  try {
    Checked(Operation::Divide, 0.0, 0.0);
    ADD_FAILURE() << "no error";
  } catch (const FloatingPointError& error) {
    EXPECT_EQ(error.Fault(), FloatingPointFault::Invalid);
  }
  // Tests the whole mask for equality: the earlier overflow is back and the invalid flag of 0 / 0
  // is gone.
  EXPECT_EQ(std::fetestexcept(kWatchedFloatingPointFlags), FE_OVERFLOW);
  // The overflow was raised by hand and no check takes it away, so it would leak into later tests
  // on this thread.
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace

}  // namespace kestrava
