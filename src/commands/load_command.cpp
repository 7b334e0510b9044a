#include "commands/load_command.h"
#include "commands/measured_points.h"
#include "commands/plot_layers.h"

#include <utility>

#include "data/data_text.h"

namespace kestrava {

bool RunLoad(const MemoPort& memo, StatusPort& status, PlotPort& plot, TSoundingData& data) {
  const std::vector<std::string> lines = memo.Lines();
  DataTextParse parsed = ParseDataText(lines);
  if (parsed.error != DataTextError::None) {
    status.SetStatusText(DataTextMessage(parsed.error));
    return false;
  }
  status.SetStatusText("");
  // The whole data set is in place before the plot is touched, so a failure
  // while plotting cannot leave it half filled.
  data = std::move(parsed.data);
  plot.ClearData(kMeasuredLayer);
  plot.ClearData(kCalculatedLayer);
  PlotMeasuredPoints(data, plot);
  return true;
}

}  // namespace kestrava
