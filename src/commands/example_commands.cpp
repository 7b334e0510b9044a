#include "commands/example_commands.h"
#include "commands/plot_layers.h"

#include "data/data_text.h"
#include "data/example_data.h"

namespace kestrava {

void InstallExample(TSoundingData& data, MemoPort& memo) {
  data = ExampleSoundingData();
  memo.SetLines(FormatDataText(data));
}

void PlotExample(PlotPort& plot) {
  for (int i = 1; i <= kExampleCount; ++i)
    plot.AddXY(ExampleAB2(i), ExampleResistivity(i), kMeasuredColor, kMeasuredLayer);
}

void RunShowExample(MemoPort& memo) { memo.SetLines(ExampleShownText()); }

}  // namespace kestrava
