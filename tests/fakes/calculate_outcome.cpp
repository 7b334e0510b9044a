/*
 * Checks what a Calculate run did to the fake window, the layer model and the data set by
 * comparing them with a snapshot, which has to be taken before the run. One check covers a run
 * refused because of a cell, where nothing but the status message may differ, and the other a run
 * that computed some or all of the points. Both stop at the first difference and return a sentence
 * describing it, or nullopt when everything agrees. The small helpers compare cells, plot layers
 * and text lines, and their sentences get a prefix or suffix from the caller.
 */
#include "calculate_outcome.h"

#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "commands/calculate_command.h"
#include "commands/plot_layers.h"
#include "data/data_line.h"
#include "data/data_text.h"

namespace kestrava {

namespace {

using Cells = std::map<std::pair<int, int>, std::string>;

// Cell texts can be megabytes long: a mismatch report shows their start.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kShown = 60;
  // A text of exactly 60 characters is still quoted whole; from 61 on it is cut and its full
  // length follows.
  if (text.size() <= kShown) return "\"" + std::string(text) + "\"";
  return "\"" + std::string(text.substr(0, kShown)) + "\"... (" + std::to_string(text.size()) + " characters)";
}

std::string Number(long double value) {
  char text[64];
  // Seventeen significant digits tell any two doubles apart, but long doubles that differ only
  // beyond that can print alike.
  std::snprintf(text, sizeof text, "%.17Lg", value);
  return text;
}

std::string Point(const PlottedPoint& point) {
  char colour[16];
  // Pads to six hex digits, so a colour value of 255 prints as 0000FF.
  std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(point.color));
  return "(" + Number(point.x) + ", " + Number(point.y) + ", $" + colour + ")";
}

std::string CellName(const std::pair<int, int>& cell) {
  return "cell (" + std::to_string(cell.first) + ", " + std::to_string(cell.second) + ")";
}

// Needs two passes: the first finds cells that vanished or changed, the second those that only the
// actual table has.
std::optional<std::string> CellsMismatch(const Cells& expected, const Cells& actual) {
  for (const auto& [cell, text] : expected) {
    const auto it = actual.find(cell);
    if (it == actual.end()) return CellName(cell) + " is gone, was " + Quoted(text);
    if (it->second != text) return CellName(cell) + " is " + Quoted(it->second) + ", expected " + Quoted(text);
  }
  for (const auto& [cell, text] : actual)
    if (!expected.contains(cell)) return CellName(cell) + " appeared with " + Quoted(text);
  return std::nullopt;
}

std::optional<std::string> LayerMismatch(int layer, const std::vector<PlottedPoint>& expected,
                                         const std::vector<PlottedPoint>& actual) {
  const std::string name = "plot layer " + std::to_string(layer);
  // Comparing sizes first keeps the index into `actual` within bounds in the loop below.
  if (actual.size() != expected.size())
    return name + " holds " + std::to_string(actual.size()) + " points, expected " + std::to_string(expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    if (!(actual[i] == expected[i]))
      return name + " point " + std::to_string(i + 1) + " is " + Point(actual[i]) + ", expected " + Point(expected[i]);
  return std::nullopt;
}

// Every plot layer but `skipped` (-1 for none) as it was.
std::optional<std::string> OtherLayersMismatch(const FakeWindowState& before, const FakeWindowState& after,
                                               int skipped) {
  // The bound comes from `before`, so `after` must have at least as many layers.
  for (int layer = 0; layer < static_cast<int>(before.plotLayers.size()); ++layer) {
    if (layer == skipped) continue;
    const auto index = static_cast<std::size_t>(layer);
    if (auto mismatch = LayerMismatch(layer, before.plotLayers[index], after.plotLayers[index])) return mismatch;
  }
  return std::nullopt;
}

std::optional<std::string> MemoMismatch(const std::vector<std::string>& expected,
                                        const std::vector<std::string>& actual) {
  if (actual.size() != expected.size())
    return "the text has " + std::to_string(actual.size()) + " lines, expected " + std::to_string(expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    if (actual[i] != expected[i])
      return "text line " + std::to_string(i) + " is " + Quoted(actual[i]) + ", expected " + Quoted(expected[i]);
  return std::nullopt;
}

}  // namespace

CalculateSnapshot SnapshotBeforeCalculate(const FakeWindow& window, const TLayerModel& model,
                                          const TSoundingData& data) {
  // The journal's length is enough to find the calls made later, as long as the journal only grows
  // in between.
  return {window.state, window.journal.size(), model, data};
}

std::optional<std::string> RefusedCellMismatch(const CalculateSnapshot& before, const FakeWindow& window,
                                               const TLayerModel& model, const TSoundingData& data,
                                               std::string_view message) {
  const FakeWindowState& after = window.state;
  if (after.status != message) return "status " + Quoted(after.status) + ", expected " + Quoted(message);
  // The named parts are compared one by one before the whole state, so that a report says what
  // changed where it can.
  if (auto mismatch = CellsMismatch(before.window.cells, after.cells))
    return "a refused cell changed the table: " + *mismatch;
  if (after.layerCountCaption != before.window.layerCountCaption)
    return "the layer count label changed to " + Quoted(after.layerCountCaption);
  if (auto mismatch = MemoMismatch(before.window.memo, after.memo))
    return "a refused cell changed the text: " + *mismatch;
  if (auto mismatch = OtherLayersMismatch(before.window, after, -1))
    return "a refused cell changed the plot: " + *mismatch;
  // Starts from the old state with only the status replaced, so a difference in a field not
  // compared above still shows up here.
  FakeWindowState expected = before.window;  // and whatever else the window keeps
  expected.status = std::string(message);
  if (!(after == expected)) return "a refused cell changed the window";
  if (!(model == before.model)) return "a refused cell changed the layer model";
  if (!(data == before.data)) return "a refused cell changed the data set";
  const std::vector<std::string> calls(window.journal.begin() + static_cast<std::ptrdiff_t>(before.journalLength),
                                       window.journal.end());
  // Requires exactly one call, with the message directly after the name: for "Bad" the entry is
  // "SetStatusTextBad". A repeated or extra call fails even if it left the state as it was.
  if (calls != std::vector<std::string>{"SetStatusText" + std::string(message)}) {
    std::string list;
    for (const std::string& call : calls) list += (list.empty() ? "" : ", ") + Quoted(call);
    return "a refused cell made the calls [" + list + "], expected only the status message";
  }
  return std::nullopt;
}

// `done` is how many points were computed, counted from the first; 0 and the full count are both
// valid.
std::optional<std::string> ComputedPointsMismatch(const CalculateSnapshot& before, const FakeWindow& window,
                                                  const TLayerModel& model, const TSoundingData& data, int done) {
  const FakeWindowState& after = window.state;
  const int count = data.Count();
  // Equal counts let the loops below read the old and new data with the same indexes.
  if (count != before.data.Count())
    return "the data set has " + std::to_string(count) + " points, had " + std::to_string(before.data.Count());
  if (done < 0 || done > count)
    return std::to_string(done) + " points computed out of " + std::to_string(count) + ": not a possible outcome";

  // A finished Calculate may say how many points took the accurate model's
  // value where the filter's was impossible; nothing else.
  bool saysReplacements = false;
  // Tries the message for each possible number of replacements, 1 to `done`; with `done` at 0 none
  // is accepted.
  for (int k = 1; k <= done && !saysReplacements; ++k) saysReplacements = after.status == AccurateReplacementMessage(k);
  // With 3 of 5 points done the status must be empty, even if it matches a replacement message.
  if (!after.status.empty() && !(done == count && saysReplacements))
    return "status " + Quoted(after.status) + " after the table was read";
  const int n = model.LayerCount();
  if (model.Thickness(n) != kHalfSpaceThickness)
    return "the half-space's thickness is " + Number(model.Thickness(n)) + ", expected " + kHalfSpaceThicknessText;
  Cells expectedCells = before.window.cells;
  // The half-space's thickness is the one cell allowed to differ; the assignment adds it if the
  // old table lacked it.
  expectedCells[{2, n}] = kHalfSpaceThicknessText;
  if (auto mismatch = CellsMismatch(expectedCells, after.cells)) return "layer table: " + *mismatch;
  if (after.layerCountCaption != before.window.layerCountCaption)
    return "the layer count label changed to " + Quoted(after.layerCountCaption);

  // The expected text and curve are built from the data set after the run, so they prove that the
  // window agrees with the data, not that the calculated values are right. With 3 of 5 points
  // done, the memo must have four lines and the curve three points.
  std::vector<std::string> lines{DataCountLine(count)};
  std::vector<PlottedPoint> blue;
  for (int j = 1; j <= done; ++j) {
    lines.push_back(FormatDataLine(data.AB2(j), data.Measured(j), data.Calculated(j)));
    blue.push_back({data.AB2(j), data.Calculated(j), kCalculatedColor});
  }
  if (auto mismatch = MemoMismatch(lines, after.memo))
    return *mismatch + " (" + std::to_string(done) + " of " + std::to_string(count) + " points computed)";
  // The layer must hold the new points alone, so a point left from an earlier curve is a mismatch.
  if (auto mismatch = LayerMismatch(kCalculatedLayer, blue, after.plotLayers[kCalculatedLayer]))
    return "calculated " + *mismatch + " (" + std::to_string(done) + " of " + std::to_string(count) +
           " points computed)";
  if (auto mismatch = OtherLayersMismatch(before.window, after, kCalculatedLayer)) return *mismatch;

  // Runs over all points, not just the computed ones, because the inputs must stay unchanged
  // everywhere.
  for (int j = 1; j <= count; ++j) {
    const std::string point = "point " + std::to_string(j);
    if (data.AB2(j) != before.data.AB2(j) || data.Measured(j) != before.data.Measured(j))
      return point + "'s AB/2 or measured value changed";
    // With `done` at 3, points 4 and up must keep their earlier calculated values.
    if (j > done && data.Calculated(j) != before.data.Calculated(j))
      return point + " after the last one computed has the calculated value " + Number(data.Calculated(j)) +
             ", had " + Number(before.data.Calculated(j));
  }
  return std::nullopt;
}

}  // namespace kestrava
