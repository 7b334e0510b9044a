// Calculate with layer tables and data sets at the edges of what can be
// typed or loaded: cell texts that are not numbers, resistivities of 1e-300,
// 1e300, zero and below, spacings of 1e-300 and 1e300, and layers of zero
// thickness. Each ends in its message with nothing else changed, in a
// floating-point fault reported at the point where it happens, or in finite
// results, never in a half-written text or an infinite value.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "calculate_outcome.h"
#include "fake_window.h"
#include "commands/plot_layers.h"
#include "commands/calculate_command.h"
#include "model/floating_point_check.h"
#include "model/schlumberger_filter.h"

namespace kestrava {

namespace {

using namespace std::string_literals;

// A homogeneous earth of 1 ohm.m reads the sum of the filter coefficients.
double FilterSum() { return std::accumulate(SchlumbergerFilter.begin(), SchlumbergerFilter.end(), 0.0); }

enum class Ends { Message, Values, FiniteValues, Fault };

struct HostileModel {
  const char* name;
  std::vector<std::string> resistivity;  // rows 1 ... n
  std::vector<std::string> thickness;
  std::vector<double> spacings;
  Ends ends;
  std::string message = {};             // Message
  std::vector<double> values = {};      // Values, one per spacing
  FloatingPointFault fault = {};       // Fault
  int failingPoint = 0;                 // Fault
};

const std::vector<std::string> kDefaultRho = {"50", "10", "80"};
const std::vector<std::string> kDefaultH = {"9", "45", "99999"};
const std::vector<double> kSpacings = {5, 100, 1580};

std::vector<double> Times(double factor, std::size_t count) { return std::vector<double>(count, FilterSum() * factor); }

std::vector<HostileModel> Cases() {
  const std::string megabyte(1 << 20, '9');
  const std::string blanks(1 << 20, ' ');
  return {
      // Cell texts.
      {"1e400", {"1e400", "10", "80"}, kDefaultH, kSpacings, Ends::Message, kResistivityCellMessage},
      {"nan", {"50", "nan", "80"}, kDefaultH, kSpacings, Ends::Message, kResistivityCellMessage},
      {"inf", {"50", "10", "inf"}, kDefaultH, kSpacings, Ends::Message, kResistivityCellMessage},
      {"0x10", {"0x10", "10", "80"}, kDefaultH, kSpacings, Ends::Message, kResistivityCellMessage},
      {"decimal comma", {"1,5", "10", "80"}, kDefaultH, kSpacings, Ends::Message, kResistivityCellMessage},
      {"+-1", {"+-1", "10", "80"}, kDefaultH, kSpacings, Ends::Message, kResistivityCellMessage},
      {"NUL after the digits", {"50\0"s, "10", "80"}, kDefaultH, kSpacings, Ends::Message, kResistivityCellMessage},
      {"a megabyte of nines", {megabyte, "10", "80"}, kDefaultH, kSpacings, Ends::Message, kResistivityCellMessage},
      {"infinite thickness", kDefaultRho, {"9", "-inf", "99999"}, kSpacings, Ends::Message, kThicknessCellMessage},
      {"1e400 as the half-space's thickness", kDefaultRho, {"9", "45", "1e400"}, kSpacings, Ends::Message,
       kThicknessCellMessage},
      {"a megabyte of blanks around a number", {blanks + "50" + blanks, "50", "50"}, kDefaultH, {5}, Ends::Values,
       {}, Times(50, 1)},
      // Resistivities.
      {"resistivities of 1e-300", {"1e-300", "1e-300", "1e-300"}, kDefaultH, kSpacings, Ends::Values, {},
       Times(1e-300, 3)},
      {"resistivities of 1e300", {"1e300", "1e300", "1e300"}, kDefaultH, kSpacings, Ends::Values, {}, Times(1e300, 3)},
      {"1e-300 between layers of 1e300", {"1e300", "1e-300", "1e300"}, kDefaultH, kSpacings, Ends::FiniteValues},
      {"1e300 between layers of 1e-300", {"1e-300", "1e300", "1e-300"}, kDefaultH, kSpacings, Ends::FiniteValues},
      // No earth has a resistivity or a thickness of 0 or below: the filter
      // would still give numbers (negative ones, or zeros that vanish from
      // the plot), so the cells are refused, naming the layer.
      {"zero resistivity on top", {"0", "10", "80"}, kDefaultH, kSpacings, Ends::Message,
       ImpossibleValueMessage({ImpossibleValue::Resistivity, 1})},
      {"zero resistivity below", {"50", "0", "80"}, kDefaultH, kSpacings, Ends::Message,
       ImpossibleValueMessage({ImpossibleValue::Resistivity, 2})},
      {"negative resistivities", {"-50", "10", "-80"}, kDefaultH, kSpacings, Ends::Message,
       ImpossibleValueMessage({ImpossibleValue::Resistivity, 1})},
      {"a half-space of the opposite resistivity", {"50", "-50"}, {"9", "99999"}, {5}, Ends::Message,
       ImpossibleValueMessage({ImpossibleValue::Resistivity, 2})},
      {"minus zero", {"50", "-0", "80"}, kDefaultH, kSpacings, Ends::Message,
       ImpossibleValueMessage({ImpossibleValue::Resistivity, 2})},
      {"a thickness of zero", {"10", "20", "30"}, {"5", "0", "99999"}, kSpacings, Ends::Message,
       ImpossibleValueMessage({ImpossibleValue::Thickness, 2})},
      {"a negative thickness after a bad resistivity", {"10", "-20", "30"}, {"-5", "7", "99999"}, kSpacings,
       Ends::Message, ImpossibleValueMessage({ImpossibleValue::Resistivity, 2})},
      // The half-space's thickness is not used: any number will do.
      {"a half-space thickness of zero", kDefaultRho, {"9", "45", "0"}, {5}, Ends::FiniteValues},
      {"a negative half-space thickness", kDefaultRho, {"9", "45", "-1"}, {5}, Ends::FiniteValues},
      // A cell that is not a number is reported first, as it always was.
      {"a word after a negative resistivity", {"-50", "10", "80"}, {"9", "x", "99999"}, kSpacings, Ends::Message,
       kThicknessCellMessage},
      // Thicknesses: thin layers are nearly transparent.
      {"seven layers of a micrometre", {"10", "20", "30", "40", "50", "60", "70"},
       {"1e-6", "1e-6", "1e-6", "1e-6", "1e-6", "1e-6", "0"}, {1e3}, Ends::FiniteValues},
      // Spacings: a tiny one sees the top layer only, a huge one the half-space.
      {"AB/2 of 1e-300 and 1e300", kDefaultRho, kDefaultH, {1e-300, 1e300}, Ends::Values, {},
       {FilterSum() * 50, FilterSum() * 80}},
      {"AB/2 of zero after a good point", kDefaultRho, kDefaultH, {5, 0, 100}, Ends::Fault, {}, {},
       FloatingPointFault::DivisionByZero, 2},
      {"AB/2 of the smallest subnormal", kDefaultRho, kDefaultH, {4.9e-324}, Ends::Fault, {}, {},
       FloatingPointFault::Overflow, 1},
      {"negative AB/2", kDefaultRho, kDefaultH, {5, 100, -1}, Ends::Fault, {}, {}, FloatingPointFault::Overflow, 3},
  };
}

TEST(HostileCalculate, EndsInAMessageAFaultAtItsPointOrFiniteResults) {
  for (const HostileModel& c : Cases()) {
    SCOPED_TRACE(c.name);
    FakeWindow window;
    const int n = static_cast<int>(c.resistivity.size());
    window.state.layerCountCaption = std::to_string(n);
    for (int row = 1; row <= n; ++row) {
      window.state.cells[{1, row}] = c.resistivity[static_cast<std::size_t>(row - 1)];
      window.state.cells[{2, row}] = c.thickness[static_cast<std::size_t>(row - 1)];
    }
    std::vector<double> ab2{0}, measured{0};
    for (const double s : c.spacings) {
      ab2.push_back(s);
      measured.push_back(1);
    }
    TSoundingData data(ab2, measured);
    TLayerModel model = DefaultLayerModel();
    const CalculateSnapshot before = SnapshotBeforeCalculate(window, model, data);

    std::optional<FloatingPointError> fault;
    try {
      RunCalculate(window, window, window, window, window, model, data);
    } catch (const FloatingPointError& error) {
      fault = error;
    }

    if (c.ends == Ends::Message) {
      EXPECT_FALSE(fault);
      EXPECT_EQ(RefusedCellMismatch(before, window, model, data, c.message), std::nullopt);
      EXPECT_EQ(model, DefaultLayerModel());
      continue;
    }
    // The table was read: what follows is the computation's.
    EXPECT_EQ(model.LayerCount(), n);
    const int points = static_cast<int>(c.spacings.size());
    int done = points;
    if (c.ends == Ends::Fault) {
      ASSERT_TRUE(fault);
      EXPECT_EQ(fault->Fault(), c.fault);
      done = c.failingPoint - 1;
    } else {
      ASSERT_FALSE(fault) << fault->what();
    }
    // Lines and blue points for the points before the fault only, nothing
    // for the failing point or after it.
    EXPECT_EQ(ComputedPointsMismatch(before, window, model, data, done), std::nullopt);
    for (int j = 1; j <= done; ++j) {
      SCOPED_TRACE(j);
      const double value = data.Calculated(j);
      EXPECT_TRUE(std::isfinite(value));
      if (c.ends == Ends::Values) {
        const double expected = c.values[static_cast<std::size_t>(j - 1)];
        EXPECT_NEAR(value, expected, std::fabs(expected) * 1e-12);
      }
    }
  }
}

}  // namespace

}  // namespace kestrava
