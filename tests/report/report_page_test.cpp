// The report's drawing, on off-screen pictures: how the page's parts are
// laid out and which marks the curve and the profile carry.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "report/curve_painter.h"
#include "report/report_page.h"

namespace kestrava {
namespace {

bool Reddish(QColor c) { return c.red() > 200 && c.green() < 120 && c.blue() < 120; }
bool White(QColor c) { return c.red() > 240 && c.green() > 240 && c.blue() > 240; }

// A fit with a thin conductive first layer: its S is a small number, and
// the S range beside it is long. The two must not run together on the page
// ("0.0048060.004618 – 0.005024").
TEST(ReportModelTable, NoTextRunsIntoItsNeighbour) {
  ReportSubject subject;
  subject.data = TSoundingData({0, 1, 10}, {0, 20, 50});
  subject.source = ModelSource::LastFit;
  FitResult fit;
  fit.model = TLayerModel(3);
  FittedLayer first;
  first.resistivity = 83.22;
  first.resistivityFactor = 1.043;
  first.thickness = 0.4;
  first.thicknessFactor = 1.052;
  first.depth = 0;
  first.conductance = 0.004806;
  first.transverseResistance = 33.29;
  FittedLayer second = first;
  second.resistivity = 1.234;
  second.thickness = 12.56;
  second.depth = 0.4;
  second.conductance = 10.18;
  second.transverseResistance = 15.5;
  FittedLayer last;
  last.resistivity = 12345.6;
  last.depth = 12.96;
  fit.layers = {first, second, last};
  subject.fit = fit;
  subject.model = fit.model;
  subject.ranges = {{{ParameterKind::Resistivity, 1}, 83.22, 79.66, 86.95, false, false},
                    {{ParameterKind::Thickness, 1}, 0.4, 0.3812, 0.4203, false, false},
                    {{ParameterKind::Resistivity, 3}, 12345.6, 9876.5, 23456.7, false, true}};
  subject.products = {{1, LayerProduct::Conductance, 0.004806, 0.004618, 0.005024, false, false},
                      {1, LayerProduct::TransverseResistance, 33.29, 31.75, 34.96, false, false},
                      {2, LayerProduct::Conductance, 10.18, 9.812, 10.63, true, false},
                      {2, LayerProduct::TransverseResistance, 15.5, 14.86, 16.22, false, true}};
  subject.rangeTolerance = 1.05;
  // The page's own device: a PDF page at 72 points to the inch is drawn in
  // the picture's pixels alike.
  QImage page(static_cast<int>(kReportPageWidth), static_cast<int>(kReportPageHeight), QImage::Format_RGB32);
  page.setDotsPerMeterX(2835);
  page.setDotsPerMeterY(2835);
  QPainter painter(&page);
  const std::vector<std::vector<QRectF>> boxes = ModelTableTextBoxes(painter, subject);
  ASSERT_EQ(boxes.size(), 5u);
  for (std::size_t r = 0; r < boxes.size(); ++r) {
    ASSERT_EQ(boxes[r].size(), 12u);
    for (std::size_t c = 0; c < boxes[r].size(); ++c) {
      SCOPED_TRACE("row " + std::to_string(r) + ", column " + std::to_string(c));
      EXPECT_GE(boxes[r][c].left(), 40);
      EXPECT_LE(boxes[r][c].right(), kReportPageWidth - 40);
      if (c > 0) {
        EXPECT_GE(boxes[r][c].left(), boxes[r][c - 1].right() + 2);
      }
    }
  }
}

// On the report's curve a point left out of the fits is a hollow ring, a
// used one a filled dot; an outlier is framed in purple and a shifted
// segment's corrected value stands in green beside the measured one.
TEST(ReportCurve, LeftOutPointsAreHollowOutliersFramedCorrectedValuesGreen) {
  TSoundingData data({0, 2.5, 25, 250}, {0, 15, 150, 1500});
  data.SetMN2({0, 0.5, 0.5, 5});
  data.SetUsed(2, false);
  FitResult fit;
  fit.outliers = {3};
  fit.segmentFactors = {{0.5, 1, 1.0}, {5, 10, 1.02}};
  QImage image(800, 600, QImage::Format_RGB32);
  image.fill(Qt::white);
  const double f = 40;  // large marks: a ring of several pixels
  const ChartLayout layout = SoundingChartLayout(QRectF(0, 0, 800, 600), f, data, {});
  {
    QPainter painter(&image);
    PaintSoundingCurve(painter, layout, data, {}, "", &fit);
  }
  const auto at = [&](QPointF p) { return image.pixelColor(p.toPoint()); };
  const QPointF used = layout.Map(2.5, 15), leftOut = layout.Map(25, 150), outlier = layout.Map(250, 1500);
  EXPECT_TRUE(Reddish(at(used))) << at(used).name().toStdString();
  EXPECT_TRUE(White(at(leftOut))) << at(leftOut).name().toStdString();
  // The ring, half its width inside the mark's radius.
  const double ring = 0.28 * f - 0.04 * f;
  EXPECT_TRUE(Reddish(at(leftOut + QPointF(ring, 0)))) << at(leftOut + QPointF(ring, 0)).name().toStdString();
  EXPECT_TRUE(Reddish(at(leftOut - QPointF(0, ring))));
  // The outlier's square: its sides 2.2 radii from the centre.
  EXPECT_EQ(at(outlier + QPointF(2.2 * 0.28 * f, 0)), kOutlierMarkColour);
  EXPECT_EQ(at(outlier + QPointF(0, 2.2 * 0.28 * f)), kOutlierMarkColour);
  // The last point's segment factor of 10: its value 1500 read as 150.
  EXPECT_EQ(at(layout.Map(250, 150)), kCorrectedPointColour);
  EXPECT_TRUE(Reddish(at(outlier)));
}

// The depth of investigation is a dashed line across the profile at its
// depth, the depth axis reaching below it though the model ends above.
TEST(ReportProfile, DrawsTheDepthOfInvestigationBelowTheModel) {
  TLayerModel model(2);
  model.SetResistivity(1, 10);
  model.SetResistivity(2, 100);
  model.SetThickness(1, 5);
  const ChartLayout without = ProfileChartLayout(QRectF(0, 0, 400, 400), 24, model);
  const ChartLayout layout = ProfileChartLayout(QRectF(0, 0, 400, 400), 24, model, nullptr, 130.0);
  EXPECT_EQ(without.Y().high, 10);
  EXPECT_EQ(layout.Y().high, 200);
  QImage image(400, 400, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    PaintProfile(painter, layout, model, "", nullptr, 130.0);
  }
  const int row = static_cast<int>(std::lround(layout.Row(130)));
  int grey = 0, white = 0;
  for (int x = static_cast<int>(layout.Plot().left()) + 2; x < static_cast<int>(layout.Plot().right()) - 40; ++x) {
    const QColor c = image.pixelColor(x, row);
    // The dash's own grey, a shade lighter where smoothing spreads it.
    if (c.red() == c.green() && c.green() == c.blue() && c.red() < 120) ++grey;
    if (White(c)) ++white;
  }
  // Dashed: both the line's colour and gaps along the row.
  EXPECT_GT(grey, 50);
  EXPECT_GT(white, 20);
}

}  // namespace
}  // namespace kestrava
