#pragma once
// The two ways Calculate can end, checked on the fake window: a refused cell
// leaves everything but the status message as it was; once the table has
// been read, the lines and blue points follow the points computed, up to the
// end of the data set or up to a floating-point fault.
//
// The checks return a description of the first mismatch instead of asserting,
// so GoogleTest suites and the fuzz targets (which have no GoogleTest) share
// them: a test writes EXPECT_EQ(check, std::nullopt), a fuzz target aborts.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "data/sounding_data.h"
#include "fake_window.h"
#include "model/layer_model.h"

namespace kestrava {

// What the window, the model and the data held just before Calculate ran.
struct CalculateSnapshot {
  FakeWindowState window;
  std::size_t journalLength;
  TLayerModel model;
  TSoundingData data;
};

CalculateSnapshot SnapshotBeforeCalculate(const FakeWindow& window, const TLayerModel& model,
                                          const TSoundingData& data);

// After a cell that is not a number: the only call made is the one writing
// `message` into the status panel; the table, the label, the text, the plot,
// the model and the data are as they were.
std::optional<std::string> RefusedCellMismatch(const CalculateSnapshot& before, const FakeWindow& window,
                                               const TLayerModel& model, const TSoundingData& data,
                                               std::string_view message);

// After the table was read and points 1 ... done were computed: done is the
// data set's count when Calculate succeeded, j - 1 when a fault ended it at
// point j. The status panel is empty, the half-space is 99999 in the model and
// in its cell, the text is the count line and the lines of points 1 ... done
// as computed, the calculated layer holds exactly those points in blue, the
// other plot layers and the points' spacings and measured values are as they
// were, and the calculated values of the points after done are untouched.
// The model's other values are the caller's to check.
std::optional<std::string> ComputedPointsMismatch(const CalculateSnapshot& before, const FakeWindow& window,
                                                  const TLayerModel& model, const TSoundingData& data, int done);

}  // namespace kestrava
