/*
 * Checks how the example reaches the window and the data set: at start it is installed in memory
 * and text and then plotted, while RunShowExample rewrites the text alone. The data set follows
 * only when RunLoad reads that text.
 */
#include "commands/example_commands.h"
#include "commands/plot_layers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_text.h"
#include "data/example_data.h"
#include "commands/load_command.h"
#include "fake_window.h"

namespace kestrava {

namespace {

TEST(StartUpInstallation, PutsTheExampleInMemoryInTheTextAndAsRedPoints) {
  FakeWindow window;
  TSoundingData data;
  InstallExample(data, window);
  EXPECT_EQ(window.journal, std::vector<std::string>{"SetLines 27"});
  PlotExample(window);

  EXPECT_EQ(data, ExampleSoundingData());
  ASSERT_EQ(window.state.memo.size(), 27u);
  EXPECT_EQ(window.state.memo[0], "26");
  for (std::size_t i = 1; i < 27; ++i) {
    EXPECT_EQ(window.state.memo[i].back(), ' ');
    // The installed lines have 30 characters with a blank at the end; the lines of RunShowExample,
    // compared below, have 29 and no such blank.
    EXPECT_EQ(window.state.memo[i].substr(20), "     0.00 ");
  }
  ASSERT_EQ(window.Layer(kMeasuredLayer).size(), 26u);
  for (int i = 1; i <= 26; ++i)
    EXPECT_EQ(window.Layer(kMeasuredLayer)[static_cast<std::size_t>(i - 1)],
              (PlottedPoint{ExampleAB2(i), ExampleResistivity(i), kMeasuredColor}));
  EXPECT_TRUE(window.Layer(kCalculatedLayer).empty());
}

TEST(ShowExample, RewritesOnlyTheTextAndLoadThenMakesItTheDataSetAgain) {
  FakeWindow window;
  TSoundingData data;
  InstallExample(data, window);
  PlotExample(window);
  // Another data set, so that the final load has something to change back to the example.
  window.state.memo = {"1", "7 70 0"};
  RunLoad(window, window, window, data);
  // Must follow RunLoad, which would clear it; RunShowExample has to leave it alone.
  window.AddXY(7.0L, 71.0L, kCalculatedColor, kCalculatedLayer);
  window.state.status = DataTextMessage(DataTextError::Lines);

  // The whole state is copied and only the text exchanged, so a change to the plot, cells or
  // status would show.
  FakeWindowState expected = window.state;
  expected.memo = ExampleShownText();
  const TSoundingData loaded = data;
  window.journal.clear();
  RunShowExample(window);
  RunShowExample(window);  // a second press gives the same text, not more of it
  EXPECT_EQ(window.state, expected);
  EXPECT_EQ(data, loaded);
  EXPECT_EQ(window.journal, (std::vector<std::string>{"SetLines 27", "SetLines 27"}));
  EXPECT_EQ(window.state.memo[1], "      5.0     49.24      0.00");

  RunLoad(window, window, window, data);
  EXPECT_EQ(data, ExampleSoundingData());
  EXPECT_EQ(window.Layer(kMeasuredLayer).size(), 26u);
  EXPECT_TRUE(window.Layer(kCalculatedLayer).empty());
  EXPECT_EQ(window.state.status, "");
}

}  // namespace

}  // namespace kestrava
