// The view of the data every computation takes, from a data set and the
// user's choices: what it keeps of each point, and how a fit made on its
// points reads as a fit of the whole data set.
#include "inversion/data_view.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "layer_models.h"
#include "model/spacing_apparent_resistivity.h"

namespace kestrava {
namespace {

// Dipole-dipole points keep their electrodes when others are left out: the
// smooth model and the scan compute them where they stood, not as
// Schlumberger points of the same AB/2.
TEST(DataView, KeepsEachPointsFourElectrodeGeometry) {
  std::vector<double> ab2{0.0}, measured{0.0}, a{0.0}, n{0.0};
  std::vector<ElectrodeSpacing> spacing{ElectrodeSpacing{}};
  for (int k = 1; k <= 5; ++k) {
    spacing.push_back(DipoleDipoleSpacing(10, k));
    ab2.push_back(spacing.back().ab2);
    measured.push_back(100 + k);
    a.push_back(10);
    n.push_back(k);
  }
  TSoundingData data(ab2, measured);
  data.SetFourElectrodeGeometry(ElectrodeArray::DipoleDipole, spacing, a, n);
  data.SetUsed(2, false);

  const DataView view = MakeDataView(data, {});
  EXPECT_EQ(view.numbers, (std::vector<int>{1, 3, 4, 5}));
  EXPECT_EQ(view.points.Array(), ElectrodeArray::DipoleDipole);
  for (int k = 1; k <= view.points.Count(); ++k) {
    const int point = view.numbers[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(view.points.Spacing(k), data.Spacing(point)) << k;
    EXPECT_EQ(view.points.SeparationN(k), point);
    EXPECT_EQ(view.points.Measured(k), 100 + point);
  }
  EXPECT_THROW(MakeDataView(data, {0, {1, 1}, {}}), std::invalid_argument);
}

// A fit of the view's points (point 3 left out, the second segment divided
// by 1.25) as the page shows it: a value at every point, its outlier and
// weights by their numbers, the factors its values were divided by.
TEST(DataView, AFitOfItsPointsReadsAsAFitOfTheWholeDataSet) {
  TSoundingData data({0, 1, 2, 4, 8, 16}, {0, 50, 48, 40, 30, 25});
  data.SetMN2({0, 0.5, 0.5, 0.5, 2, 2});
  data.SetUsed(3, false);
  const DataView view = MakeDataView(data, {0, {}, {{0.5, 1, 1.0}, {2, 1.25, 1.1}}});
  ASSERT_EQ(view.numbers, (std::vector<int>{1, 2, 4, 5}));
  EXPECT_DOUBLE_EQ(view.points.Measured(3), 24);
  EXPECT_DOUBLE_EQ(view.points.Measured(4), 20);

  FitResult fit;
  fit.model = test::Model({50, 20}, {5});
  fit.calculated = {51, 47, 25, 21};
  fit.outliers = {3};
  fit.weights = {1, 0.9, 0.2, 1};
  const FitResult whole = WholeDataFit(view, fit);
  ASSERT_EQ(whole.calculated.size(), 5u);
  EXPECT_EQ(whole.calculated[0], 51);
  EXPECT_EQ(whole.calculated[1], 47);
  EXPECT_EQ(whole.calculated[2], ApparentResistivity(fit.model, data.Spacing(3), fit.forward));
  EXPECT_EQ(whole.calculated[3], 25);
  EXPECT_EQ(whole.calculated[4], 21);
  EXPECT_EQ(whole.outliers, (std::vector<int>{4}));
  EXPECT_EQ(whole.weights, (std::vector<double>{1, 0.9, 0, 0.2, 1}));
  ASSERT_EQ(whole.segmentFactors.size(), 2u);
  EXPECT_EQ(whole.segmentFactors[1].factor, 1.25);
}

}  // namespace
}  // namespace kestrava
