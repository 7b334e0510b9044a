// Calculate over any layer table: the cells are arbitrary texts, the layer
// count anything the label can show, and the data set any spacings Load can
// hold (zero, negative, subnormal, huge).
//
// Invariants:
// - a cell that is not a number (by the reference reading) stops Calculate
//   with the message of its column, resistivities first, and nothing else
//   changes; so does, once every cell reads, a resistivity or a thickness
//   above the half-space that is not above 0, with the message naming it;
// - otherwise the model holds the cells' values with the half-space at 99999,
//   and each point's value is exactly what a plain, point-by-point evaluation
//   of the filter gives, or the same floating-point fault ends the command at
//   that point, leaving the lines and blue points of the points before it and
//   nothing of the ones after;
// - no value that reaches the text or the plot is infinite or NaN, and no
//   other exception escapes.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "calculate_outcome.h"
#include "fake_window.h"
#include "fuzz_check.h"
#include "commands/calculate_command.h"
#include "model/apparent_resistivity.h"
#include "model/floating_point_check.h"
#include "model/schlumberger_filter.h"
#include "reference_format.h"

using namespace kestrava;

namespace {

using D = std::numeric_limits<double>;
const double kSpacings[] = {5,      100,     1580,       0,         -0.0,     -1,       -5,
                            1e-300, 1e300,   D::max(),   D::min(),  D::denorm_min(), 1e-5, 0.5,
                            1e-10,  1e10,    2.5e-308,   -1e300,    3.16e5,   1e-320,   7e-3};

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  double Double() {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | Byte();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  std::string Rest() { return pos_ < size_ ? std::string(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_) : ""; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// A spacing Load could have stored: from the table, or any finite double.
double Spacing(Bytes& bytes) {
  const std::uint8_t pick = bytes.Byte();
  if (pick < std::size(kSpacings)) return kSpacings[pick];
  const double raw = bytes.Double();
  return std::isfinite(raw) ? raw : 1.0;
}

// The filter evaluated as written down: each sample's transform by the
// upward recurrence, always through exp, summed as it goes.
double PlainApparentResistivity(const TLayerModel& model, double ab2) {
  FloatingPointFaultCheck check;
  PinFloatingPointValues(ab2);
  const int n = model.LayerCount();
  double lambda = FilterStartFactor / ab2;
  double sum = 0;
  for (int k = 0; k < kFilterLength; ++k) {
    double t = model.Resistivity(n);
    for (int i = n - 1; i >= 1; --i) {
      const double rho = model.Resistivity(i);
      const double a = (rho - t) / (t + rho);
      const double u = a * std::exp((-2.0 * model.Thickness(i)) * lambda);
      t = (1.0 - u) * rho / (1.0 + u);
    }
    lambda = lambda / FilterStepRatio;
    sum = sum + t * SchlumbergerFilter[static_cast<std::size_t>(k)];
  }
  return check.Finish(sum);
}

bool SameBits(long double a, double b) {
  const double narrowed = static_cast<double>(a);
  return std::memcmp(&narrowed, &b, sizeof b) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes bytes(data, size);
  const int n = 1 + bytes.Byte() % kMaxLayers;
  const int count = bytes.Byte() % 9;
  std::vector<double> ab2{0}, measured{0};
  for (int j = 1; j <= count; ++j) {
    ab2.push_back(Spacing(bytes));
    measured.push_back(10.0 * j);
  }

  FakeWindow window;
  window.state.layerCountCaption = std::to_string(n);
  // The rest is the table's cells, one per line: resistivities of rows 1 to
  // 7, then thicknesses; cells not given keep the start-up table (or stay
  // empty below row 3).
  const std::string rest = bytes.Rest();
  std::size_t start = 0;
  for (int cell = 0; cell < 2 * kMaxLayers && start <= rest.size(); ++cell) {
    std::size_t end = rest.find('\n', start);
    if (end == std::string::npos) end = rest.size();
    window.state.cells[{1 + cell / kMaxLayers, 1 + cell % kMaxLayers}] = rest.substr(start, end - start);
    start = end + 1;
  }

  TSoundingData sounding(ab2, measured);
  for (int j = 1; j <= count; ++j) sounding.SetCalculated(j, -1);  // marks points not yet computed
  TLayerModel model = DefaultLayerModel();
  const CalculateSnapshot before = SnapshotBeforeCalculate(window, model, sounding);

  // What the reference reading of the cells expects.
  std::array<double, kMaxLayers + 1> rho{}, h{};
  const char* message = nullptr;
  for (int column = 1; column <= 2 && !message; ++column)
    for (int row = 1; row <= n && !message; ++row) {
      const std::optional<double> value = reference::Number(window.Cell(column, row));
      if (!value) message = column == 1 ? kResistivityCellMessage : kThicknessCellMessage;
      else (column == 1 ? rho : h)[static_cast<std::size_t>(row)] = *value;
    }
  std::string impossible;
  for (int column = 1; column <= 2 && !message; ++column)
    for (int row = 1; row <= (column == 1 ? n : n - 1) && impossible.empty(); ++row)
      if (!((column == 1 ? rho : h)[static_cast<std::size_t>(row)] > 0))
        impossible = ImpossibleValueMessage(
            {column == 1 ? ImpossibleValue::Resistivity : ImpossibleValue::Thickness, row});
  if (!impossible.empty()) message = impossible.c_str();

  bool faulted = false;
  FloatingPointFault fault{};
  try {
    RunCalculate(window, window, window, window, window, model, sounding);
  } catch (const FloatingPointError& error) {
    faulted = true;
    fault = error.Fault();
  }

  if (message) {
    FUZZ_CHECK(!faulted, "a bad cell ended in the fault \"%s\"", FloatingPointFaultMessage(fault));
    const std::optional<std::string> mismatch = RefusedCellMismatch(before, window, model, sounding, message);
    FUZZ_CHECK(!mismatch, "%s", mismatch->c_str());
    return 0;
  }

  FUZZ_CHECK(model.LayerCount() == n, "layer count %d, label %d", model.LayerCount(), n);
  for (int i = 1; i <= n; ++i) {
    FUZZ_CHECK(SameBits(model.Resistivity(i), rho[static_cast<std::size_t>(i)]), "resistivity %d", i);
    FUZZ_CHECK(SameBits(model.Thickness(i), i == n ? kHalfSpaceThickness : h[static_cast<std::size_t>(i)]),
               "thickness %d", i);
  }

  // Where the plain evaluation faults, if it does.
  std::vector<double> expected{0};
  int failing = 0;
  for (int j = 1; j <= count; ++j) {
    try {
      double value = PlainApparentResistivity(model, ab2[static_cast<std::size_t>(j)]);
      // Where the filter's sum is impossible Calculate writes the accurate
      // model's value, unless that one overflows too.
      if (!IsPossibleFilterValue(model, value)) {
        try {
          value = ApparentResistivity(model, ab2[static_cast<std::size_t>(j)], ForwardEngine::Accurate);
        } catch (const FloatingPointError&) {
        }
      }
      expected.push_back(value);
    } catch (const FloatingPointError& error) {
      failing = j;
      FUZZ_CHECK(faulted && error.Fault() == fault, "fault at point %d: \"%s\", Calculate's %s", j, error.what(),
                 faulted ? FloatingPointFaultMessage(fault) : "none");
      break;
    }
  }
  FUZZ_CHECK(faulted == (failing != 0), "Calculate %s, the plain evaluation %s at point %d",
             faulted ? "faulted" : "did not fault", failing ? "faults" : "does not", failing);
  const int done = failing ? failing - 1 : count;
  const std::optional<std::string> mismatch = ComputedPointsMismatch(before, window, model, sounding, done);
  FUZZ_CHECK(!mismatch, "%s", mismatch->c_str());

  // The values themselves, and their lines as the reference writes them.
  const auto& memo = window.state.memo;
  for (int j = 1; j <= done; ++j) {
    const double value = expected[static_cast<std::size_t>(j)];
    FUZZ_CHECK(std::isfinite(sounding.Calculated(j)), "point %d not finite", j);
    FUZZ_CHECK(SameBits(sounding.Calculated(j), value), "point %d: %a, plain evaluation %a", j,
               sounding.Calculated(j), value);
    FUZZ_CHECK(memo[static_cast<std::size_t>(j)] ==
                   reference::DataLine(ab2[static_cast<std::size_t>(j)], measured[static_cast<std::size_t>(j)], value),
               "line %d", j);
  }
  return 0;
}
