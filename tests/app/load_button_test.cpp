// Load and Show example through the real window: the text of Memo1 becomes
// the data set and the red points, a bad text only a message, and the example
// text comes back without touching memory.

#include "data/data_text.h"
#include "data/example_data.h"
#include "window_driver.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace kestrava {

namespace {

using kestrava::test::StateOf;
using kestrava::test::StoredPoint;
using kestrava::test::WindowState;

// Presses the data page's buttons and compares snapshots of the window from StateOf with expected
// values. A sound text must replace the data set and its red points and remove the blue ones,
// while a bad one may change nothing but the status text. Showing the example changes the memo but
// not the data set, until Load reads that text. Several tests run Calculate first, so that there
// are blue points whose removal or survival can be seen.
constexpr std::uint32_t kRed = 0x0000FF;

struct Point {
  double ab2, measured;
};

// Order counts when the result is compared with a snapshot, and an empty list gives an empty
// vector, as the case with count 0 needs.
std::vector<kestrava::test::PlotPoint> RedPoints(const std::vector<Point>& points) {
  std::vector<kestrava::test::PlotPoint> red;
  for (const Point& p : points) red.push_back(StoredPoint(p.ab2, p.measured, kRed));
  return red;
}

using LoadButton = kestrava::test::AgreedWindow;

struct GoodText {
  const char* name;
  const char* text;
  std::vector<Point> points;
  const char* status = "";
};

TEST_F(LoadButton, ASoundTextBecomesTheDataSetAndItsRedPointsWhileTheTextStaysAsItIs) {
  // A comma separates fields even between digits: "5,5 49,2 0,0" splits into 5, 5, 49, 2, 0, 0,
  // and the first two become the point (5, 5).
  const GoodText cases[] = {
      {"blanks", "2\n5 49.2 0\n10 44.7 0\n", {{5, 49.2}, {10, 44.7}}},
      {"commas", "2\n5,49.2,0\n10,44.7,0.00\n", {{5, 49.2}, {10, 44.7}}},
      {"tabs and a leading separator", "2\n\t5\t49.2\t0\n10\t44.7\t0\n", {{5, 49.2}, {10, 44.7}}},
      {"decimal commas split the numbers", "1\n5,5 49,2 0,0\n", {{5, 5}}},
      {"blanks before the count", "  2\n5 49.2 0\n10 44.7 0\n", {{5, 49.2}, {10, 44.7}}},
      {"count 3 with five lines", "3\n1 2 0\n3 4 0\n5 6 0\n7 8 0\n9 10 0\n", {{1, 2}, {3, 4}, {5, 6}},
       " 2 lines after the 3 data not read"},
      {"any third field and a fourth", "2\n5 49.2 x\n1e1 +4.47E1 0 extra\n", {{5, 49.2}, {10, 44.7}}},
      {"the text Calculate writes", "1\n      5.0     49.24     48.82 \n", {{5, 49.24}}},
      {"count 0", "0\n", {}},
  };
  for (const GoodText& c : cases) {
    SCOPED_TRACE(c.name);
    Calculate();  // blue points that Load must remove
    // With an old message in place, an empty status after Load proves that Load cleared it.
    form.StatusPort().SetStatusText(DataTextMessage(DataTextError::Lines));
    const TLayerModel model = form.LayerModel();
    PasteAndLoad(c.text);
    EXPECT_EQ(Status(), c.status);
    const TSoundingData& data = form.SoundingData();
    // A wrong count must stop the test here, or the loop could index past c.points. The data set
    // counts from 1, the vector from 0.
    ASSERT_EQ(data.Count(), static_cast<int>(c.points.size()));
    for (int i = 1; i <= data.Count(); ++i) {
      EXPECT_EQ(data.AB2(i), c.points[static_cast<std::size_t>(i - 1)].ab2);
      EXPECT_EQ(data.Measured(i), c.points[static_cast<std::size_t>(i - 1)].measured);
      // The third field is not taken over: 48.82 in one case and x in another both end as 0.
      EXPECT_EQ(data.Calculated(i), 0);
    }
    const WindowState state = StateOf(form);
    EXPECT_EQ(state.measured, RedPoints(c.points));
    EXPECT_TRUE(state.calculated.empty());
    EXPECT_EQ(state.memoText, c.text);
    EXPECT_EQ(state.model, model);
  }
}

TEST_F(LoadButton, ATableTypedIntoTheTextAreaLoads) {
  Press(form.Button2);  // brings the data page forward
  form.Memo1->setFocus();
  form.Memo1->selectAll();
  for (const char* line : {"2", "6.3, 48.45, 0", "  7.9  47.09 0"}) {
    QTest::keyClicks(form.Memo1, line);
    QTest::keyClick(form.Memo1, Qt::Key_Return);
  }
  ASSERT_EQ(form.Memo1->Lines().Text(), "2\n6.3, 48.45, 0\n  7.9  47.09 0\n");
  Load();
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(StateOf(form).measured, RedPoints({{6.3, 48.45}, {7.9, 47.09}}));
}

struct BadText {
  const char* name;
  const char* text;
  const char* message;
};

// A good Load comes first, so the state a failure must keep is not the start's.
TEST_F(LoadButton, ABadTextShowsItsMessageAndKeepsTheEarlierDataSetAndItsPoints) {
  // The message depends on which rule fails. A count of 2000000000 still reads as a number, so the
  // missing lines are reported; a blank line among three data lines satisfies the count and fails
  // as a line. Blanks before the count are accepted above, but one after it is an error here.
  const BadText cases[] = {
      {"an empty text", "", DataTextMessage(DataTextError::NumberOfData)},
      {"a blank after the count", "1 \n5 49 0\n", DataTextMessage(DataTextError::NumberOfData)},
      {"a word as the count", "twenty\n5 49 0\n", DataTextMessage(DataTextError::NumberOfData)},
      {"count -1", "-1\n", DataTextMessage(DataTextError::NumberOfData)},
      {"count -2", "-2\n5 49 0\n", DataTextMessage(DataTextError::NumberOfData)},
      {"count 5 with three lines", "5\n1 2 0\n3 4 0\n5 6 0\n", DataTextMessage(DataTextError::LineCount)},
      {"a count far beyond the text", "2000000000\n5 49 0\n", DataTextMessage(DataTextError::LineCount)},
      {"a blank line among the data", "3\n1 2 0\n\n5 6 0\n", DataTextMessage(DataTextError::Lines)},
      {"two fields", "1\n5 49.2\n", DataTextMessage(DataTextError::Lines)},
      {"semicolons", "1\n5;49.2;0\n", DataTextMessage(DataTextError::Lines)},
      {"an early short line before a bad number", "2\n5 49\nx 1 0\n", DataTextMessage(DataTextError::Lines)},
      {"a word as AB/2", "1\nfive 49.2 0\n", DataTextMessage(DataTextError::AB2)},
      {"a letter in rho_app", "2\n5 49 0\n10 4x4 0\n", DataTextMessage(DataTextError::RhoApp)},
  };
  PasteAndLoad("3\n2 20 0\n20 10 0\n200 40 0\n");
  ASSERT_EQ(Status(), "");
  Calculate();
  for (const BadText& c : cases) {
    SCOPED_TRACE(c.name);
    Paste(c.text);
    // Taken after Paste, because the bad text itself must stay in the memo and would otherwise
    // show up as a difference.
    const WindowState before = StateOf(form);
    Load();
    EXPECT_EQ(Status(), c.message);
    EXPECT_TRUE(kestrava::test::SameExceptStatus(before, StateOf(form)));
    EXPECT_EQ(form.SoundingData().Count(), 3);
  }
}

using ShowExampleButton = kestrava::test::AgreedWindow;

std::string ExampleShown() {
  std::string text;
  for (const std::string& line : ExampleShownText()) text += line + "\n";
  return text;
}

TEST_F(ShowExampleButton, WritesTheExampleTextOnlyAndCalculateStillUsesTheLoadedData) {
  PasteAndLoad("2\n10 40 0\n100 20 0\n");
  Calculate();
  const WindowState loaded = StateOf(form);
  // The second press finds the example already in the memo and must replace it, not add to it.
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE(press);
    ShowExample();
    WindowState shown = StateOf(form);
    EXPECT_EQ(shown.memoText, ExampleShown());
    EXPECT_TRUE(form.Memo1->Lines()[1].ends_with("0.00"));  // no blank at the end
    // Evens out the one permitted difference, so the comparison below covers the rest of the
    // snapshot apart from the status.
    shown.memoText = loaded.memoText;
    EXPECT_TRUE(kestrava::test::SameExceptStatus(loaded, shown));
  }
  Calculate();
  // The lines come from the loaded pairs (10, 40) and (100, 20), although the memo held the
  // example just before: Calculate works from the data set in memory and rewrites the memo.
  EXPECT_EQ(MemoLines(), (std::vector<std::string>{"2", "     10.0     40.00     43.09 ",
                                                   "    100.0     20.00     18.03 "}));
}

TEST_F(ShowExampleButton, FollowedByLoadMakesTheExampleTheDataSetAgainWithItsRedPointsAndNoBlue) {
  // The window starts with the example as its data set, so other data must be loaded first for the
  // check below to prove anything.
  PasteAndLoad("2\n10 40 0\n100 20 0\n");
  Calculate();
  ShowExample();
  Load();
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(form.SoundingData(), ExampleSoundingData());
  const WindowState state = StateOf(form);
  std::vector<Point> example;
  for (int i = 1; i <= kExampleCount; ++i) example.push_back({ExampleAB2(i), ExampleResistivity(i)});
  EXPECT_EQ(state.measured, RedPoints(example));
  EXPECT_TRUE(state.calculated.empty());
}

}  // namespace

}  // namespace kestrava
