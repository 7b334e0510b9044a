// The Interpretation page's commands over fakes: filling the parameter rows
// from the layer table, reading them into a fit request or a refusal, the
// 4-significant-digit numbers Apply writes, and Apply itself.

#include "commands/interpretation_command.h"
#include "data/example_data.h"
#include "fake_window.h"

#include <gtest/gtest.h>
#include <variant>

namespace kestrava {
namespace {

struct FakeLayerCount final : LayerCountControlPort {
  std::vector<int> set;
  void SetLayerCount(int layerCount) override { set.push_back(layerCount); }
};

TSoundingData ThreePoints() { return TSoundingData({0, 1, 10, 100}, {0, 50, 20, 80}); }

TEST(RowsFromLayerTable, TakesLabel4sCountAndTheTextsAndKeepsTheFixedFlagsOfLayersThatStay) {
  FakeWindow window;
  window.state.layerCountCaption = "4";
  window.state.cells[{1, 4}] = " 120 ";
  window.state.cells[{2, 3}] = "30";
  const std::vector<ParameterRow> previous = {{"1", true, "2", true}, {"3", false, "4", true}, {"5", true, "", false}};
  const std::vector<ParameterRow> rows = RowsFromLayerTable(window, window, previous);
  EXPECT_EQ(rows, (std::vector<ParameterRow>{
                      {"50", true, "9", true}, {"10", false, "45", true}, {"80", true, "30", false}, {" 120 ", false, "", false}}));
}

TEST(RowsFromLayerTable, TheHalfSpaceHasNoThicknessAndNoFixedThickness) {
  FakeWindow window;
  const std::vector<ParameterRow> rows = RowsFromLayerTable(window, window, {{"", false, "", false}, {}, {"", false, "", true}});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2], (ParameterRow{"80", false, "", false}));
}

TEST(ReadFitRequest, ReadsStartValuesAndFixedFlagsWithTheHalfSpaceThicknessAsCalculateLeavesIt) {
  const auto read = ReadFitRequest({{"50", true, "9", false}, {"10", false, "45", true}, {"80", false, "", false}},
                                   ThreePoints(), StartValues::All);
  ASSERT_TRUE(std::holds_alternative<FitRequest>(read));
  const FitRequest& request = std::get<FitRequest>(read);
  EXPECT_EQ(request.data, ThreePoints());
  TLayerModel expected = DefaultLayerModel();
  expected.SetThickness(3, kHalfSpaceThickness);
  EXPECT_EQ(request.start, expected);
  EXPECT_TRUE(request.Setup({ParameterKind::Resistivity, 1}).fixed);
  EXPECT_FALSE(request.Setup({ParameterKind::Resistivity, 2}).fixed);
  EXPECT_FALSE(request.Setup({ParameterKind::Thickness, 1}).fixed);
  EXPECT_TRUE(request.Setup({ParameterKind::Thickness, 2}).fixed);
}

TEST(ReadFitRequest, RefusesTheFirstCellThatIsNotAPositiveNumberResistivitiesFirst) {
  const struct {
    const char* name;
    std::vector<ParameterRow> rows;
    StartValues use;
    const char* message;
  } cases[] = {
      {"empty resistivity", {{"50", false, "9", false}, {"", false, "45", false}, {"80", false, "", false}},
       StartValues::All, kParameterResistivityMessage},
      {"zero resistivity", {{"0", false, "9", false}, {"10", false, "45", false}, {"80", false, "", false}},
       StartValues::All, kParameterResistivityMessage},
      {"negative thickness", {{"50", false, "-9", false}, {"10", false, "45", false}, {"80", false, "", false}},
       StartValues::All, kParameterThicknessMessage},
      {"resistivity before thickness", {{"50", false, "x", false}, {"10", false, "45", false}, {"1,5", false, "", false}},
       StartValues::All, kParameterResistivityMessage},
      {"a fixed value is read by Auto fit", {{"50", false, "9", true}, {"10", false, "4 5", true}, {"80", false, "", false}},
       StartValues::FixedOnly, kParameterThicknessMessage},
  };
  for (const auto& c : cases) {
    const auto read = ReadFitRequest(c.rows, ThreePoints(), c.use);
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.name;
    EXPECT_EQ(std::get<std::string>(read), c.message) << c.name;
  }
}

TEST(ReadFitRequest, AutoFitDoesNotReadFreeCellsAndTheHalfSpaceThicknessNever) {
  const auto read = ReadFitRequest({{"", false, "abc", false}, {"10", true, "", false}, {"80", false, "junk", false}},
                                   ThreePoints(), StartValues::FixedOnly);
  ASSERT_TRUE(std::holds_alternative<FitRequest>(read));
  EXPECT_EQ(std::get<FitRequest>(read).start.Resistivity(2), 10);
  EXPECT_GT(std::get<FitRequest>(read).start.Resistivity(1), 0);
}

TEST(ApplyFittedModel, SetsTheCountThenWritesFourDigitValuesAnd99999ForTheHalfSpace) {
  FakeWindow window;
  FakeLayerCount count;
  TLayerModel model(4);
  const double rho[] = {123.456, 9.87654, 1000.04, 35};
  const double h[] = {2.71828, 17.5, 123456};
  for (int i = 1; i <= 4; ++i) model.SetResistivity(i, rho[i - 1]);
  for (int i = 1; i <= 3; ++i) model.SetThickness(i, h[i - 1]);
  model.SetThickness(4, kHalfSpaceThickness);
  ApplyFittedModel(model, count, window);
  EXPECT_EQ(count.set, std::vector<int>{4});
  const char* expected[4][2] = {{"123.5", "2.718"}, {"9.877", "17.5"}, {"1000", "123500"}, {"35", "99999"}};
  for (int row = 1; row <= 4; ++row) {
    EXPECT_EQ(window.Cell(1, row), expected[row - 1][0]);
    EXPECT_EQ(window.Cell(2, row), expected[row - 1][1]);
  }
}

}  // namespace
}  // namespace kestrava
