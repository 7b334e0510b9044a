// The commands on soundings as they are measured: the measured curve joins
// each MN/2 segment's points, and Calculate takes every point with its own
// electrodes.
#include "commands/calculate_command.h"
#include "commands/measured_points.h"
#include "commands/plot_layers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_line.h"
#include "fake_window.h"
#include "field_soundings.h"
#include "model/spacing_apparent_resistivity.h"

namespace kestrava {

namespace {

using Segments = std::vector<std::vector<int>>;

// A data set of the given AB/2 and MN/2 (measured values 1 ... n).
TSoundingData WithSpacings(const std::vector<double>& ab2, const std::vector<double>& mn2) {
  // Each column starts with a filler at index 0, because points count from 1.
  std::vector<double> ab2Column{0.0}, mn2Column{0.0}, measured{0.0};
  for (std::size_t k = 0; k < ab2.size(); ++k) {
    ab2Column.push_back(ab2[k]);
    mn2Column.push_back(mn2[k]);
    measured.push_back(static_cast<double>(k + 1));
  }
  TSoundingData data(std::move(ab2Column), std::move(measured));
  data.SetMN2(std::move(mn2Column));
  return data;
}

// Segments hold point numbers and come in order of MN/2, not in the order listed: with MN/2 1 on
// points 1 and 2 and 0.2 on points 3 and 4, {3, 4} comes first. An MN/2 of 0 stands for ideal data
// and forms no segment.
TEST(MeasuredSegments, ArePointsOfOneMN2InOrderOfAB2) {
  const struct {
    const char* name;
    TSoundingData data;
    Segments expected;
  } cases[] = {
      {"ideal data", WithSpacings({1, 2, 3}, {0, 0, 0}), {}},
      {"segments one after the other", WithSpacings({1, 2, 3, 2, 3, 5}, {0.2, 0.2, 0.2, 1, 1, 1}),
       {{1, 2, 3}, {4, 5, 6}}},
      {"sorted by AB/2, the overlaps interleaved", WithSpacings({1, 2, 2, 3, 3, 5}, {0.2, 0.2, 1, 0.2, 1, 1}),
       {{1, 2, 4}, {3, 5, 6}}},
      {"a larger MN/2 listed first", WithSpacings({2, 3, 1, 2}, {1, 1, 0.2, 0.2}), {{3, 4}, {1, 2}}},
      {"a lone point of its MN/2 is no segment", WithSpacings({1, 2, 10}, {0.2, 0.2, 3}), {{1, 2}}},
  };
  for (const auto& c : cases) EXPECT_EQ(MeasuredSegments(c.data), c.expected) << c.name;

  // In a Wenner array MN is a third of AB and grows with it, so points at different spacings share
  // no MN/2.
  EXPECT_EQ(MeasuredSegments(test::WennerSounding(DefaultLayerModel())), Segments{}) << "Wenner";
  EXPECT_EQ(MeasuredSegments(test::SegmentedSounding(DefaultLayerModel())).size(), 3u);
}

TEST(PlotMeasuredPoints, IdealDataAreOneRedPointPerDataPointAsAlways) {
  FakeWindow window;
  const TSoundingData data = WithSpacings({5, 10, 20}, {0, 0, 0});
  PlotMeasuredPoints(data, window);
  EXPECT_EQ(window.journal, (std::vector<std::string>{"AddXY 1", "AddXY 1", "AddXY 1"}));
  EXPECT_EQ(window.Layer(kMeasuredLayer),
            (std::vector<PlottedPoint>{{5, 1, kMeasuredColor}, {10, 2, kMeasuredColor}, {20, 3, kMeasuredColor}}));
}

// The measured value equals the point number here, so the ends are easy to follow: {2, 2, 3, 4}
// runs from point 2 at AB/2 2 to point 4 at AB/2 3, passing over point 3, which belongs to the
// other segment.
TEST(PlotMeasuredPoints, JoinsNeighboursWithinEachSegmentBeneathThePoints) {
  FakeWindow window;
  const TSoundingData data = WithSpacings({1, 2, 2, 3, 3, 5}, {0.2, 0.2, 1, 0.2, 1, 1});
  PlotMeasuredPoints(data, window);
  // (AB/2, measured) of each end: 1-2-4 and 3-5-6.
  const std::vector<PlottedJoin> expected = {{1, 1, 2, 2, kMeasuredColor},
                                             {2, 2, 3, 4, kMeasuredColor},
                                             {2, 3, 3, 5, kMeasuredColor},
                                             {3, 5, 5, 6, kMeasuredColor}};
  EXPECT_EQ(window.state.plotJoins[kMeasuredLayer], expected);
  // Two segments of three points give two joins each; these four and the six points make 10 calls.
  ASSERT_EQ(window.journal.size(), 10u);
  for (std::size_t i = 0; i < window.journal.size(); ++i)
    EXPECT_EQ(window.journal[i], i < 4 ? "JoinXY 1" : "AddXY 1") << "the joins first, then the points";
  EXPECT_EQ(window.Layer(kMeasuredLayer).size(), 6u);
}

TEST(CalculateCommand, TakesEachPointWithItsOwnElectrodes) {
  for (const TSoundingData& field :
       {test::SegmentedSounding(DefaultLayerModel()), test::WennerSounding(DefaultLayerModel())}) {
    FakeWindow window;
    TLayerModel model = DefaultLayerModel();
    // A copy, so that field keeps the original electrodes for the comparison at the end.
    TSoundingData data = field;
    RunCalculate(window, window, window, window, window, model, data);
    // An empty status means that no point had to be replaced by the accurate engine, so the values
    // below are the filter's own.
    EXPECT_EQ(window.state.status, "");
    ASSERT_EQ(window.Layer(kCalculatedLayer).size(), static_cast<std::size_t>(data.Count()));
    for (int point = 1; point <= data.Count(); ++point) {
      // Built from the point's own AB/2 and MN/2. Exact equality is fair because both sides come
      // from the same computation, whereas the comparison with the measured value allows one part
      // in a thousand, 0.05 at 50 ohm.m.
      const double expected = ApparentResistivity(model, ElectrodeSpacing{data.AB2(point), data.MN2(point)});
      EXPECT_EQ(data.Calculated(point), expected) << "point " << point;
      // The field data are made with the accurate model; Calculate's short
      // filter gives them back to within its own error.
      EXPECT_NEAR(data.Calculated(point), data.Measured(point), 1e-3 * data.Measured(point))
          << "the model that made the data";
      EXPECT_EQ(window.state.memo[static_cast<std::size_t>(point)],
                FormatDataLine(data.AB2(point), data.Measured(point), expected));
    }
    EXPECT_EQ(data.MN2(1), field.MN2(1)) << "the data set keeps its electrodes";
  }
}

}  // namespace

}  // namespace kestrava
