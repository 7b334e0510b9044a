#include "commands/measured_points.h"

#include "commands/plot_layers.h"

namespace kestrava {

void PlotMeasuredPoints(const TSoundingData& data, PlotPort& plot) {
  for (int i = 1; i <= data.Count(); ++i) plot.AddXY(data.AB2(i), data.Measured(i), kMeasuredColor, kMeasuredLayer);
}

}  // namespace kestrava
