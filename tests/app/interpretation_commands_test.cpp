// The Interpretation page's commands by keyboard, and the model profile's
// resistivity marks spaced so that their texts never run into each other.

#include "app/interpretation_page.h"
#include "app/interpretation_plots.h"
#include "lcl/bitmap.h"
#include "plotpanel/axis_steps.h"
#include "window_driver.h"

#include <QAction>
#include <QKeySequence>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace kestrava {
namespace {

class InterpretationCommands : public test::AgreedWindow {};

TEST_F(InterpretationCommands, EveryCommandHasItsOwnKeyNamedInItsTooltipAndClearOfTheMenus) {
  std::set<QString> windowKeys;
  for (const QAction* action : form.findChildren<QAction*>())
    for (const QKeySequence& keys : action->shortcuts()) windowKeys.insert(keys.toString());
  ASSERT_FALSE(windowKeys.empty()) << "the menus' keys are found";

  std::set<QString> pageKeys;
  const QList<QPushButton*> buttons = form.Interpretation->Page->findChildren<QPushButton*>();
  ASSERT_GE(buttons.size(), 8);
  for (const QPushButton* button : buttons) {
    SCOPED_TRACE(button->objectName().toStdString());
    const QKeySequence keys = button->shortcut();
    ASSERT_FALSE(keys.isEmpty());
    EXPECT_TRUE(pageKeys.insert(keys.toString()).second) << "used twice: " << keys.toString().toStdString();
    EXPECT_FALSE(windowKeys.contains(keys.toString())) << "a menu has it";
    EXPECT_TRUE(button->toolTip().endsWith(" (" + keys.toString(QKeySequence::NativeText) + ")"))
        << button->toolTip().toStdString();
  }
  for (const QKeySequence& taken : {QKeySequence(QKeySequence::Copy), QKeySequence(QKeySequence::SelectAll)})
    EXPECT_FALSE(pageKeys.contains(taken.toString())) << "the tables copy with it";
}

TEST(SpacedLabels, KeepEveryLabelThatFitsElseEveryStepThOnMultiplesOfTheStep) {
  struct Case {
    const char* name;
    int spacing;  // pixels between neighbouring decades
    int width;    // of every text
    std::vector<int> kept;
  };
  const Case cases[] = {
      {"roomy", 40, 30, {0, 1, 2, 3, 4, 5, 6}},
      {"just_the_gap", 34, 30, {0, 1, 2, 3, 4, 5, 6}},
      {"one_pixel_short", 33, 30, {0, 2, 4, 6}},
      {"crowded", 12, 22, {0, 3, 6}},
      {"a_single_text_wider_than_all", 2, 1000, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<AxisLabel> marks;
    for (int rank = 6; rank >= 0; --rank)  // in any order
      marks.push_back({rank, 100 + rank * c.spacing, "x", c.width});
    std::vector<int> kept;
    for (const AxisLabel& label : SpacedLabels(marks, 4)) kept.push_back(label.rank);
    EXPECT_EQ(kept, c.kept);
  }
  EXPECT_TRUE(SpacedLabels({}, 4).empty());
}

// The texts the profile writes under its resistivity axis, each where the
// panel puts it, do not overlap, for start models from the usual to ones
// reaching 1E6 and beyond.
TEST(ProfileMarks, TheWrittenResistivitiesNeverOverlap) {
  QWidget owner;
  TPlotPanel* panel = CreateProfilePlot(&owner, QRect(0, 0, 186, 188));  // as on the page
  for (double largest : {1000.0, 1e4, 1e6, 1e9}) {
    SCOPED_TRACE(largest);
    TLayerModel start(3);
    for (const auto& [layer, rho] : {std::pair{1, 100.0}, {2, largest}, {3, 10.0}}) start.SetResistivity(layer, rho);
    start.SetThickness(1, 5);
    start.SetThickness(2, 20);
    ShowProfiles(*panel, &start, nullptr);
    const PointMapping map = panel->Mapping();
    lcl::TBitmap measure;
    measure.Canvas().SetFont(panel->XMarksFont());
    std::vector<AxisLabel> written;
    std::size_t decades = 0;
    for (const DecadeMark& mark : LogXMarkDecades(panel->XMin(), panel->XMax())) {
      if (!mark.written) continue;
      ++decades;
      std::string text;
      bool handled = false;
      panel->OnXMarksWrite()(panel, mark.value, text, panel->XMarksFont(), handled);
      ASSERT_TRUE(handled);
      if (text.empty()) continue;
      written.push_back({static_cast<int>(std::lround(std::log10(static_cast<double>(mark.value)))),
                         map.ColumnOfValue(mark.value), text, measure.Canvas().TextWidth(text)});
    }
    ASSERT_GE(written.size(), 2u);
    std::sort(written.begin(), written.end(),
              [](const AxisLabel& a, const AxisLabel& b) { return a.position < b.position; });
    for (std::size_t i = 1; i < written.size(); ++i) {
      const AxisLabel& a = written[i - 1];
      const AxisLabel& b = written[i];
      EXPECT_GE(b.position - b.width / 2, a.position - a.width / 2 + a.width)
          << a.text << " at " << a.position << " (" << a.width << " wide) and " << b.text << " at " << b.position
          << " (" << b.width << " wide)";
    }
    if (largest <= 1000) EXPECT_EQ(written.size(), decades) << "every decade written where they fit";
  }
}

}  // namespace
}  // namespace kestrava
