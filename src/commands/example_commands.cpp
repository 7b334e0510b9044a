#include "commands/example_commands.h"

#include "data/data_text.h"
#include "data/example_data.h"

namespace kestrava {

void InstallExample(TSoundingData& data, TMemoPort& memo) {
  data = ExampleSoundingData();
  memo.SetLines(FormatDataText(data));
}

void PlotExample(TPlotPort& plot) {
  for (int i = 1; i <= kExampleCount; ++i)
    plot.AddXY(ExampleAB2(i), ExampleResistivity(i), kMeasuredColor, kMeasuredLayer);
}

void RunShowExample(TMemoPort& memo) { memo.SetLines(ExampleShownText()); }

}  // namespace kestrava
