// The Interpretation page's curve view: what it draws of the data and the
// results (as values), where (as pixel positions), how it looks on an
// off-screen picture, and the tab itself, whose click leaves a point out.

#include "app/curve_picture.h"
#include "app/interpretation_page.h"
#include "field_soundings.h"
#include "model/spacing_apparent_resistivity.h"
#include "window_driver.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace kestrava {
namespace {

TLayerModel TwoLayers() {
  TLayerModel model(2);
  model.SetResistivity(1, 100);
  model.SetThickness(1, 5);
  model.SetResistivity(2, 20);
  model.SetThickness(2, kHalfSpaceThickness);
  return model;
}

// Two MN/2 segments, 1 m (AB/2 2-4-8) and 4 m (AB/2 8-16): five points.
TSoundingData TwoSegments() {
  TSoundingData data({0, 2, 4, 8, 8, 16}, {0, 100, 90, 70, 80, 50});
  data.SetMN2({0, 1, 1, 1, 4, 4});
  return data;
}

// A fit of TwoSegments() as it would come back: point 2 an outlier, the
// 4 m segment shifted by 1.25.
FitResult ShiftedFit() {
  FitResult result;
  result.model = TwoLayers();
  result.calculated = {98, 93, 70, 60, 44};
  result.outliers = {2};
  result.segmentFactors = {{1, 1}, {4, 1.25}};
  result.forward = ForwardEngine::Filter70;
  return result;
}

const CurveMark& MarkOf(const CurveGeometry& geometry, int number) {
  for (const CurveMark& mark : geometry.marks)
    if (mark.number == number) return mark;
  throw std::out_of_range("no mark");
}

TEST(CurveContent, SaysOfEachPointWhatTheFitSaidOfIt) {
  TSoundingData data = TwoSegments();
  data.SetUsed(5, false);
  const FitResult fit = ShiftedFit();
  const CurveContent content = CurveContentOf(data, &fit, nullptr);
  ASSERT_EQ(content.points.size(), 5u);
  const struct {
    bool used, outlier;
    std::optional<double> corrected;
    double misfit;
  } expected[] = {
      {true, false, {}, 100 * (98 - 100) / 100.0},
      {true, true, {}, 100 * (93 - 90) / 90.0},
      {true, false, {}, 0},
      {true, false, 80 / 1.25, 100 * (1.25 * 60 - 80) / 80.0},
      {false, false, 50 / 1.25, 100 * (1.25 * 44 - 50) / 50.0},
  };
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i + 1);
    const CurvePoint& point = content.points[i];
    EXPECT_EQ(point.number, static_cast<int>(i) + 1);
    EXPECT_EQ(point.used, expected[i].used);
    EXPECT_EQ(point.outlier, expected[i].outlier);
    EXPECT_EQ(point.corrected.has_value(), expected[i].corrected.has_value());
    if (point.corrected && expected[i].corrected) EXPECT_DOUBLE_EQ(*point.corrected, *expected[i].corrected);
    ASSERT_TRUE(point.misfitPercent);
    EXPECT_NEAR(*point.misfitPercent, expected[i].misfit, 1e-12);
  }
}

TEST(CurveContent, DrawsTheFittedModelPerSegmentWithItsEngineAndNothingOfAFitOfOtherData) {
  const TSoundingData data = TwoSegments();
  const FitResult fit = ShiftedFit();
  const CurveContent content = CurveContentOf(data, &fit, nullptr);
  ASSERT_EQ(content.fitted.size(), 2u) << "one curve per MN/2";
  const struct {
    double first, last, mn2;
  } segments[] = {{2, 8, 1}, {8, 16, 4}};
  for (std::size_t s = 0; s < 2; ++s) {
    const CurveLine& line = content.fitted[s];
    ASSERT_GE(line.size(), 3u);
    EXPECT_DOUBLE_EQ(line.front().x(), segments[s].first);
    EXPECT_DOUBLE_EQ(line.back().x(), segments[s].last);
    for (const QPointF& p : {line.front(), line[line.size() / 2], line.back()})
      EXPECT_DOUBLE_EQ(p.y(), ApparentResistivity(fit.model, {p.x(), segments[s].mn2}, ForwardEngine::Filter70));
  }
  EXPECT_GE(content.fitted[0].size(), 15u) << "24 a decade over 0.6 decades";

  FitResult other = fit;
  other.calculated.pop_back();
  const CurveContent stale = CurveContentOf(data, &other, nullptr);
  EXPECT_TRUE(stale.fitted.empty());
  for (const CurvePoint& point : stale.points) EXPECT_FALSE(point.misfitPercent || point.outlier || point.corrected);
}

TEST(CurveContent, ADipoleDipoleSoundingIsDrawnOverItsMeanDistanceOneLinePerSpacing) {
  // a = 5 for n 1 and 2, a = 20 for n 1: two lines through the points' own values.
  const ElectrodeSpacing spacing[] = {{}, DipoleDipoleSpacing(5, 2), DipoleDipoleSpacing(5, 1), DipoleDipoleSpacing(20, 1)};
  TSoundingData data({0, 15, 10, 40}, {0, 80, 90, 40});
  data.SetFourElectrodeGeometry(ElectrodeArray::DipoleDipole, {std::begin(spacing), std::end(spacing)}, {0, 5, 5, 20},
                                {0, 2, 1, 1});
  FitResult fit = ShiftedFit();
  fit.calculated = {80, 90, 40};
  fit.segmentFactors = {};
  fit.forward = ForwardEngine::Accurate;
  const CurveContent content = CurveContentOf(data, &fit, nullptr);
  EXPECT_EQ(content.abscissaName, QString::fromUtf8("(n+1)\u00B7a, m"));
  EXPECT_DOUBLE_EQ(content.points[0].spacing, 15);
  ASSERT_EQ(content.fitted.size(), 2u);
  ASSERT_EQ(content.fitted[0].size(), 2u);
  EXPECT_DOUBLE_EQ(content.fitted[0][0].x(), 10);
  EXPECT_DOUBLE_EQ(content.fitted[0][1].y(), ApparentResistivity(fit.model, spacing[1], ForwardEngine::Accurate));
  EXPECT_DOUBLE_EQ(content.fitted[1][0].y(), ApparentResistivity(fit.model, spacing[3], ForwardEngine::Accurate));
}

TEST(CurveContent, AWennerSoundingIsDrawnOverItsSpacingA) {
  TSoundingData data({0, 3, 15}, {0, 100, 40});
  data.SetMN2({0, 1, 5});
  data.SetArray(ElectrodeArray::Wenner);
  SmoothModel smooth;
  smooth.model = TwoLayers();
  const CurveContent content = CurveContentOf(data, nullptr, &smooth);
  EXPECT_EQ(content.abscissaName, "a, m");
  EXPECT_DOUBLE_EQ(content.points[0].spacing, 2);
  ASSERT_EQ(content.smooth.size(), 1u);
  const QPointF last = content.smooth[0].back();
  EXPECT_DOUBLE_EQ(last.x(), 10);
  EXPECT_DOUBLE_EQ(last.y(), ApparentResistivity(smooth.model, {15, 5}, ForwardEngine::Accurate));
}

TEST(CurveGeometry, PlacesPointsOnLogLogAxesAndMisfitsInTheStrip) {
  CurveContent content;
  const double spacing[] = {1, 10, 100, 1000}, measured[] = {10, 100, 1000, 100};
  const double misfit[] = {3.7, -3.7, 0, 1};
  for (int i = 0; i < 4; ++i)
    content.points.push_back({i + 1, spacing[i], measured[i], i == 1 ? 10.0 : 0.0, true, false, {}, misfit[i]});
  const CurveGeometry g = LayOutCurve(content, QSize(716, 134));
  ASSERT_EQ(g.marks.size(), 4u);
  const double step = g.marks[1].centre.x() - g.marks[0].centre.x();
  EXPECT_GT(step, 100);
  EXPECT_NEAR(g.marks[2].centre.x() - g.marks[1].centre.x(), step, 1e-9) << "a decade is a decade";
  EXPECT_NEAR(g.marks[0].centre.y() - g.marks[1].centre.y(), g.marks[1].centre.y() - g.marks[2].centre.y(), 1e-9);
  EXPECT_NEAR(g.marks[3].centre.y(), g.marks[1].centre.y(), 1e-9);
  for (const CurveMark& mark : g.marks) EXPECT_TRUE(g.plot.contains(mark.centre));

  // An error of 10 % reaches e^(+-0.1) of the value: as far above as below.
  ASSERT_TRUE(g.marks[1].errorBar);
  const auto [high, low] = *g.marks[1].errorBar;
  EXPECT_NEAR(g.marks[1].centre.y() - high, low - g.marks[1].centre.y(), 1e-9);
  EXPECT_FALSE(g.marks[0].errorBar);

  // The strip reaches 5 % at its edges; a calculated value above the
  // measured one stands up, below hangs down, as far either way.
  EXPECT_EQ(g.misfitScalePercent, 5);
  ASSERT_FALSE(g.misfitStrip.isEmpty());
  EXPECT_GT(g.misfitStrip.top(), g.plot.bottom());
  const double zero = g.misfitStrip.center().y();
  const QRectF up = *g.marks[0].misfitBar, down = *g.marks[1].misfitBar;
  EXPECT_DOUBLE_EQ(up.bottom(), zero);
  EXPECT_DOUBLE_EQ(down.top(), zero);
  EXPECT_NEAR(up.height(), down.height(), 1e-9);
  EXPECT_NEAR(up.height(), 3.7 / 5 * (g.misfitStrip.height() / 2 - 1), 1e-9);
  EXPECT_EQ(g.marks[2].misfitBar->height(), 0);
  for (const CurveMark& mark : g.marks) {
    EXPECT_GE(mark.misfitBar->top(), g.misfitStrip.top());
    EXPECT_LE(mark.misfitBar->bottom(), g.misfitStrip.bottom());
  }

  const std::vector<QString> xLabels = [&] {
    std::vector<QString> labels;
    for (const CurveTick& tick : g.xTicks) labels.push_back(tick.label);
    return labels;
  }();
  EXPECT_EQ(xLabels, (std::vector<QString>{"1", "10", "100", "1000"}));

  // Without a fit there is no strip, and the plot takes its place.
  for (CurvePoint& point : content.points) point.misfitPercent.reset();
  const CurveGeometry plain = LayOutCurve(content, QSize(716, 134));
  EXPECT_TRUE(plain.misfitStrip.isEmpty());
  EXPECT_GT(plain.plot.height(), g.plot.height());
}

TEST(CurveGeometry, AClickFindsTheNearestPointWithinAFewPixelsAndNothingElsewhere) {
  CurveContent content;
  content.points = {{1, 10, 100}, {2, 10.5, 100}, {3, 1000, 10}};
  const CurveGeometry g = LayOutCurve(content, QSize(716, 134));
  const QPointF first = MarkOf(g, 1).centre, second = MarkOf(g, 2).centre;
  ASSERT_LT(second.x() - first.x(), 12) << "close neighbours";
  EXPECT_EQ(CurvePointAt(g, first), 1);
  EXPECT_EQ(CurvePointAt(g, second + QPointF(1, 2)), 2);
  EXPECT_EQ(CurvePointAt(g, MarkOf(g, 3).centre + QPointF(-4, 0)), 3);
  EXPECT_EQ(CurvePointAt(g, MarkOf(g, 3).centre + QPointF(0, 12)), std::nullopt);
  EXPECT_EQ(CurvePointAt(g, g.plot.center()), std::nullopt);
}

QColor ColourAt(const QImage& image, QPointF p) {
  return image.pixelColor(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}

TEST(CurvePicture, FilledUsedPointsHollowLeftOutOnesAMarkedOutlierAndTheCorrectedValueBeside) {
  TSoundingData data = TwoSegments();
  data.SetUsed(3, false);
  const FitResult fit = ShiftedFit();
  const CurveContent content = CurveContentOf(data, &fit, nullptr);
  const CurveGeometry g = LayOutCurve(content, QSize(716, 134));
  QImage image(g.size, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    PaintCurve(painter, content, g);
  }
  EXPECT_EQ(ColourAt(image, QPointF(2, 2)), kCurveBackground) << "the whole picture is painted";
  EXPECT_EQ(ColourAt(image, MarkOf(g, 1).centre), kCurveMeasuredColour);
  EXPECT_EQ(ColourAt(image, MarkOf(g, 3).centre), kCurveBackground) << "left out: hollow";

  // The outlier's square, 6 pixels out, and no square about the others.
  auto squareEdge = [&](int number) { return MarkOf(g, number).centre + QPointF(-6, 0); };
  EXPECT_EQ(ColourAt(image, squareEdge(2)), kCurveOutlierColour);
  EXPECT_NE(ColourAt(image, squareEdge(1)), kCurveOutlierColour);

  // The shifted segment's point: the measured mark and the corrected one
  // below it (divided by 1.25), on the same spacing.
  const CurveMark& shifted = MarkOf(g, 4);
  ASSERT_TRUE(shifted.corrected);
  EXPECT_GT(shifted.corrected->y(), shifted.centre.y() + 8);
  EXPECT_EQ(ColourAt(image, *shifted.corrected), kCurveCorrectedColour);
  EXPECT_FALSE(MarkOf(g, 1).corrected);

  // The fitted curve runs between the points in its colour.
  int blue = 0;
  for (const QPolygonF& line : g.fitted)
    for (const QPointF& p : line)
      for (int dy = -1; dy <= 1; ++dy)
        if (ColourAt(image, p + QPointF(0, dy)).blue() > 200 && ColourAt(image, p + QPointF(0, dy)).red() < 120) {
          ++blue;
          break;
        }
  EXPECT_GT(blue, 10);

  // The outlier's misfit bar in the outlier's colour, the others grey.
  const QRectF bar = *MarkOf(g, 2).misfitBar;
  ASSERT_GT(bar.height(), 2);
  EXPECT_EQ(ColourAt(image, bar.center()), kCurveOutlierColour);
  EXPECT_EQ(ColourAt(image, MarkOf(g, 1).misfitBar->center()), kCurveMisfitColour);
}

class CurveTab : public kestrava::test::AgreedWindow {
 protected:
  InterpretationPage& Page() { return *form.Interpretation; }
  void OpenCurveTab() {
    form.PageControl1->setCurrentWidget(form.TabSheet3);
    Page().ResultsTabs->setCurrentWidget(Page().CurveTab);
  }
  void Fit() {
    Press(Page().FitButton);
    WaitForJob();
  }
  void WaitForJob() {
    QDeadlineTimer deadline(60000);
    while (Page().JobRunning() && !deadline.hasExpired()) QTest::qWait(5);
    ASSERT_FALSE(Page().JobRunning());
  }
  void Click(int point) {
    const CurveMark mark = MarkOf(Page().CurveTab->Geometry(), point);
    QTest::mouseClick(Page().CurveTab, Qt::LeftButton, {}, mark.centre.toPoint());
  }
};

TEST_F(CurveTab, IsTheThirdResultsTabAndAClickLeavesAPointOutWithoutShowingTheFitOfThePointsBefore) {
  ASSERT_EQ(Page().ResultsTabs->count(), 3);


  EXPECT_EQ(Page().ResultsTabs->tabText(2), "curve");
  EXPECT_EQ(Page().ResultsTabs->widget(2), Page().CurveTab);

  form.ShowNewData(test::SegmentedSounding(TwoLayers()));
  OpenCurveTab();
  Fit();
  ASSERT_TRUE(Page().Result());
  const CurveContent& fitted = Page().CurveTab->Content();
  EXPECT_FALSE(fitted.fitted.empty());
  EXPECT_EQ(fitted.points.size(), static_cast<std::size_t>(form.SoundingData().Count()));
  EXPECT_TRUE(std::ranges::all_of(fitted.points, [](const CurvePoint& p) { return p.misfitPercent.has_value(); }));

  Click(3);
  EXPECT_FALSE(form.SoundingData().Used(3));
  EXPECT_FALSE(Page().Result()) << "the fit shown was of the points before";
  EXPECT_TRUE(MarkOf(Page().CurveTab->Geometry(), 3).hollow);
  EXPECT_TRUE(Page().CurveTab->Content().fitted.empty());
  EXPECT_NE(Status().find("Point 3 is left out of the fits"), std::string::npos) << Status();

  Fit();
  ASSERT_TRUE(Page().Result());
  EXPECT_FALSE(Page().Result()->calculated.empty());
  EXPECT_TRUE(MarkOf(Page().CurveTab->Geometry(), 3).hollow) << "still left out after the fit";

  Click(3);
  EXPECT_TRUE(form.SoundingData().Used(3));
  EXPECT_FALSE(MarkOf(Page().CurveTab->Geometry(), 3).hollow);

  // A double click away from the points opens the larger view, drawn with
  // the same content; a click there leaves a point out as well.
  QTest::mouseDClick(Page().CurveTab, Qt::LeftButton, {}, Page().CurveTab->Geometry().plot.topLeft().toPoint() +
                                                               QPoint(2, 2));
  auto* larger = form.findChild<CurveView*>("CurveWindowView");
  ASSERT_NE(larger, nullptr);
  EXPECT_TRUE(larger->isVisible());
  EXPECT_EQ(larger->Content().points.size(), Page().CurveTab->Content().points.size());
  const CurveMark mark = MarkOf(larger->Geometry(), 5);
  QTest::mouseClick(larger, Qt::LeftButton, {}, mark.centre.toPoint());
  EXPECT_FALSE(form.SoundingData().Used(5));
  EXPECT_TRUE(MarkOf(larger->Geometry(), 5).hollow);
  EXPECT_TRUE(MarkOf(Page().CurveTab->Geometry(), 5).hollow);
}

// As the data tab's use box: a job working on the points as they were is
// let go at once and delivers nothing.
TEST_F(CurveTab, AClickWhileAJobRunsEndsTheJobOfThePointsBefore) {
  OpenCurveTab();
  Press(Page().SuggestLayersButton);
  ASSERT_TRUE(Page().JobRunning());
  Page().CurveTab->pointClicked(3);
  EXPECT_FALSE(form.SoundingData().Used(3));
  EXPECT_FALSE(Page().JobRunning());
  EXPECT_EQ(Status(), kJobCancelledMessage);
  QTest::qWait(50);
  QCoreApplication::processEvents();
  EXPECT_FALSE(Page().Result());
  EXPECT_TRUE(MarkOf(Page().CurveTab->Geometry(), 3).hollow);
}

}  // namespace
}  // namespace kestrava
