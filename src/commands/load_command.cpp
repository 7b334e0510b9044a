#include "commands/load_command.h"
#include "commands/measured_points.h"
#include "commands/plot_layers.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "data/data_text.h"
#include "data/text_lines.h"

namespace kestrava {

namespace {

bool SameSpacings(const TSoundingData& a, const TSoundingData& b) {
  if (a.Count() != b.Count()) return false;
  for (int point = 1; point <= a.Count(); ++point)
    if (a.AB2(point) != b.AB2(point)) return false;
  return true;
}

// The data text has no MN/2 and no array: Load of the text an opened
// segmented or Wenner sounding put there would make every point ideal. Where
// the text's spacings are those in memory, point for point, they are the same
// points and keep their electrodes; otherwise they are read as the text says,
// and the returned note says so.
std::string KeepElectrodes(const TSoundingData& before, TSoundingData& loaded) {
  if (!before.HasMN2() && before.Array() == ElectrodeArray::Schlumberger) return {};
  if (!SameSpacings(before, loaded))
    return " Read as ideal Schlumberger points: the AB/2 are not those of the data in memory";
  std::vector<double> mn2(static_cast<std::size_t>(before.Count()) + 1, 0.0);
  for (int point = 1; point <= before.Count(); ++point) mn2[static_cast<std::size_t>(point)] = before.MN2(point);
  loaded.SetMN2(std::move(mn2));
  loaded.SetArray(before.Array());
  return {};
}

// Load reads the points the count line announces and no more; lines with
// something in them after those are easily a count typed too small.
std::string UnreadLinesNote(const std::vector<std::string>& lines, int count) {
  const auto beyond = std::count_if(lines.begin() + count + 1, lines.end(),
                                    [](const std::string& line) { return !TrimBlanks(line).empty(); });
  if (beyond == 0) return {};
  return " " + std::to_string(beyond) + (beyond == 1 ? " line" : " lines") + " after the " + std::to_string(count) +
         " data not read";
}

}  // namespace

bool RunLoad(const MemoPort& memo, StatusPort& status, PlotPort& plot, TSoundingData& data) {
  const std::vector<std::string> lines = memo.Lines();
  DataTextParse parsed = ParseDataText(lines);
  if (parsed.error != DataTextError::None) {
    status.SetStatusText(DataTextMessage(parsed.error));
    return false;
  }
  const std::string electrodes = KeepElectrodes(data, parsed.data);
  const std::string unread = UnreadLinesNote(lines, parsed.data.Count());
  status.SetStatusText(electrodes.empty() || unread.empty() ? electrodes + unread : electrodes + ";" + unread);
  // The whole data set is in place before the plot is touched, so a failure
  // while plotting cannot leave it half filled.
  data = std::move(parsed.data);
  plot.ClearData(kMeasuredLayer);
  plot.ClearData(kCalculatedLayer);
  PlotMeasuredPoints(data, plot);
  return true;
}

}  // namespace kestrava
