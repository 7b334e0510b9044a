// What a report shows, apart from the drawing: the model's curve with the
// data's own geometry, the model table's texts and the CSV tables.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "data/number_format.h"
#include "data/sounding_file.h"
#include "model/apparent_resistivity.h"
#include "model/spacing_apparent_resistivity.h"
#include "report/csv_export.h"
#include "report/data_table.h"
#include "report/model_curve.h"
#include "report/model_profile.h"
#include "report/model_table.h"
#include "report/report_figures.h"
#include "report/report_subject.h"

namespace kestrava {
namespace {

TEST(DenseSpacings, RunEvenlyInTheLogarithmFromTheLowToTheHighEnd) {
  const std::vector<double> spacings = DenseSpacings(1, 10, 4);
  ASSERT_EQ(spacings.size(), 5u);
  EXPECT_EQ(spacings.front(), 1);
  EXPECT_DOUBLE_EQ(spacings[2], std::sqrt(10.0));
  EXPECT_EQ(spacings.back(), 10);
  EXPECT_EQ(DenseSpacings(5, 5, 24), std::vector<double>{5});
  // The end is the data's last spacing itself, however the steps fall.
  EXPECT_EQ(DenseSpacings(2, 3, 24).back(), 3);
}

TEST(ModelCurves, FollowTheDataGeometryRunByRun) {
  const TLayerModel model = DefaultLayerModel();
  // Ideal points first, then two runs of finite MN/2 that overlap at 20 m,
  // and a point a logarithmic plot cannot show.
  TSoundingData data({0, 2, 5, 8, 20, 20, 80, -1}, {0, 48, 44, 37, 20, 21, 19, 1});
  data.SetMN2({0, 0, 0, 0.5, 0.5, 5, 5, 0});
  const std::vector<std::vector<CurvePoint>> curves = ModelCurves(model, data, 10);
  ASSERT_EQ(curves.size(), 3u);
  const std::pair<double, double> ranges[] = {{2, 5}, {8, 20}, {20, 80}};
  const double mn2[] = {0, 0.5, 5};
  for (std::size_t c = 0; c < curves.size(); ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(curves[c].front().ab2, ranges[c].first);
    EXPECT_EQ(curves[c].back().ab2, ranges[c].second);
    for (const CurvePoint& p : curves[c]) EXPECT_EQ(p.rho, ApparentResistivity(model, ElectrodeSpacing{p.ab2, mn2[c]}, ForwardEngine::Accurate));
  }
  // Wenner: MN/2 is a third of AB/2 all along.
  TSoundingData wenner({0, 3, 30}, {0, 40, 20});
  wenner.SetMN2({0, 1, 10});
  wenner.SetArray(ElectrodeArray::Wenner);
  const std::vector<std::vector<CurvePoint>> wennerCurves = ModelCurves(model, wenner, 10);
  ASSERT_EQ(wennerCurves.size(), 1u);
  for (const CurvePoint& p : wennerCurves.front())
    EXPECT_EQ(p.rho, ApparentResistivity(model, ElectrodeSpacing{p.ab2, p.ab2 / 3}, ForwardEngine::Accurate));
  // The data text's points: the ideal curve, bit for bit.
  const std::vector<std::vector<CurvePoint>> ideal = ModelCurves(model, TSoundingData({0, 5, 500}, {0, 1, 1}), 10);
  ASSERT_EQ(ideal.size(), 1u);
  for (const CurvePoint& p : ideal.front()) EXPECT_EQ(p.rho, ApparentResistivity(model, p.ab2, ForwardEngine::Accurate));
}

TEST(CalculatedAt, TakesEachPointsOwnMN2AndLeavesOutWhatNoArrayMeasures) {
  const TLayerModel model = DefaultLayerModel();
  TSoundingData data({0, 10, 10, 0}, {0, 40, 40, 40});
  data.SetMN2({0, 0, 3, 0});
  EXPECT_EQ(CalculatedAt(model, data, 1), ApparentResistivity(model, 10.0, ForwardEngine::Accurate));
  EXPECT_EQ(CalculatedAt(model, data, 2), ApparentResistivity(model, ElectrodeSpacing{10, 3}, ForwardEngine::Accurate));
  EXPECT_NE(CalculatedAt(model, data, 1), CalculatedAt(model, data, 2));
  // The data text lets AB/2 = 0 through; no RMS can be had then.
  EXPECT_EQ(CalculatedAt(model, data, 3), std::nullopt);
  EXPECT_EQ(ModelRmsPercent(model, data), std::nullopt);
  const TSoundingData measurable({0, 10}, {0, 40});
  const double calc = ApparentResistivity(model, 10.0, ForwardEngine::Accurate);
  EXPECT_DOUBLE_EQ(*ModelRmsPercent(model, measurable), 100 * std::abs(calc - 40) / 40);
}

std::string Shortest(double value) {
  std::array<char, 32> text;
  return {text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr};
}

// A homogeneous earth of 100 ohm.m: every apparent resistivity is the
// filter's sum times 100.
ReportSubject Homogeneous(TSoundingData data) {
  ReportSubject subject;
  subject.data = std::move(data);
  subject.model = TLayerModel(1);
  subject.model.SetResistivity(1, 100);
  subject.model.SetThickness(1, 99999);
  return subject;
}

TEST(ModelProfile, StepsDownEachLayerAndRunsTheHalfSpaceToTheBottom) {
  const std::vector<std::pair<double, double>> expected = {{50, 0}, {50, 9}, {10, 9}, {10, 54}, {80, 54}, {80, 100}};
  EXPECT_EQ(ProfileSteps(DefaultLayerModel(), 100), expected);
  // The deepest top and half again, up to 1, 2 or 5 times a power of ten.
  const TLayerModel model = DefaultLayerModel();
  EXPECT_EQ(ProfileBottom({&model}), 100);  // 54 * 1.5 = 81
  TLayerModel deep(2);
  deep.SetThickness(1, 150);
  EXPECT_EQ(ProfileBottom({&model, &deep}), 500);  // 225
  EXPECT_EQ(ProfileBottom({nullptr}), 100);
}

TEST(DataCsv, HoldsTheDataTheModelAndTheResidualsAndReadsBackAsASoundingFile) {
  TSoundingData data({0, 1.5, 2.5}, {0, 80, 125});
  data.SetMN2({0, 0.5, 0.5});
  data.SetErrorPercent({0, 3, 2.5});
  const ReportSubject subject = Homogeneous(data);
  const double calc1 = ApparentResistivity(subject.model, ElectrodeSpacing{1.5, 0.5}, ForwardEngine::Accurate);
  const double calc2 = ApparentResistivity(subject.model, ElectrodeSpacing{2.5, 0.5}, ForwardEngine::Accurate);
  const std::string csv = DataCsv(subject);
  EXPECT_EQ(csv,
            "AB/2 (m),MN/2 (m),rho_a (ohm.m),error %,calculated (ohm.m),residual %\n"
            "1.5,0.5,80,3," +
                Shortest(calc1) + "," + Shortest(100 * (calc1 - 80) / 80) +
                "\n"
                "2.5,0.5,125,2.5," +
                Shortest(calc2) + "," + Shortest(100 * (calc2 - 125) / 125) + "\n");
  const SoundingFileParse read = ParseSoundingFile(csv);
  ASSERT_FALSE(read.refusal) << read.refusal->Text();
  EXPECT_EQ(read.data, data);
  // Wenner by its spacing a, as a table of Wenner soundings has it.
  TSoundingData wenner({0, 3}, {0, 50});
  wenner.SetMN2({0, 1});
  wenner.SetArray(ElectrodeArray::Wenner);
  const double calc = ApparentResistivity(Homogeneous(wenner).model, ElectrodeSpacing{3, 1}, ForwardEngine::Accurate);
  EXPECT_EQ(DataCsv(Homogeneous(wenner)), "a (m),rho_a (ohm.m),calculated (ohm.m),residual %\n2,50," + Shortest(calc) +
                                              "," + Shortest(100 * (calc - 50) / 50) + "\n");
}

// A chargeability sounding: the readings in the CSV and the report's table,
// and the fitted curve beside them where the fit fitted it.
TEST(DataCsv, AndTheDataTableCarryTheChargeabilityAndItsFittedCurve) {
  TSoundingData data({0, 1.5, 2.5}, {0, 80, 125});
  data.SetChargeability({0, 12.5, 0});
  ReportSubject subject = Homogeneous(data);
  const std::string csv = DataCsv(subject);
  EXPECT_TRUE(csv.starts_with("AB/2 (m),rho_a (ohm.m),chargeability (mV/V),calculated (ohm.m),")) << csv;
  EXPECT_NE(csv.find("\n1.5,80,12.5,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\n2.5,125,0,"), std::string::npos) << csv;
  std::vector<std::vector<std::string>> rows = DataTableTexts(subject);
  EXPECT_EQ(rows[0][3], "m (mV/V)");
  EXPECT_EQ(rows[1][3], "12.5");

  FitResult fit;
  fit.model = subject.model;
  fit.calculated = {100, 100};
  ChargeabilityFit ip;
  ip.calculated = {11.25, 3};
  fit.chargeability = ip;
  subject.fit = fit;
  EXPECT_TRUE(DataCsv(subject).starts_with(
      "AB/2 (m),rho_a (ohm.m),chargeability (mV/V),calculated chargeability (mV/V),calculated (ohm.m),"))
      << DataCsv(subject);
  EXPECT_NE(DataCsv(subject).find("\n2.5,125,0,3,"), std::string::npos) << DataCsv(subject);
  rows = DataTableTexts(subject);
  EXPECT_EQ(rows[0][4], "m calc. (mV/V)");
  EXPECT_EQ(rows[1][4], "11.25");
}

TEST(DataCsv, BeginsWithTheStationSoAnExportOpensWithIt) {
  TSoundingData data({0, 1.5, 2.5}, {0, 80, 125});
  StationDetails station;
  station.name = "VES 4";
  station.client = "Kleinfontein farm";
  station.other = {{"Farm", "12"}};
  data.SetStation(station);
  const ReportSubject subject = Homogeneous(data);
  const std::string lines = "# name: VES 4\n# client: Kleinfontein farm\n# Farm: 12\n";
  const std::string csv = DataCsv(subject);
  EXPECT_TRUE(csv.starts_with(lines + "AB/2 (m),")) << csv;
  EXPECT_TRUE(ModelCsv(subject).starts_with(lines + "layer,")) << ModelCsv(subject);
  const SoundingFileParse read = ParseSoundingFile(csv);
  ASSERT_FALSE(read.refusal) << read.refusal->Text();
  EXPECT_EQ(read.data, data);  // the station included
}

TEST(DataTable, ListsEveryPointWithItsMisfitAndNamesTheDataError) {
  TSoundingData data({0, 2, 20, 20, 0}, {0, 80, 125, 130, 90});
  data.SetMN2({0, 0.5, 0.5, 5, 0});
  data.SetErrorPercent({0, 3, 3, 3, 3});
  const ReportSubject subject = Homogeneous(data);
  const std::vector<std::vector<std::string>> rows = DataTableTexts(subject);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"point", "AB/2 (m)", "MN/2 (m)", "measured (ohm·m)", "error %",
                                               "calculated (ohm·m)", "misfit %", "mark"}));
  // The homogeneous earth's 100 ohm·m, 23.08 % below the 130 measured.
  EXPECT_EQ(rows[3], (std::vector<std::string>{"3", "20", "5", "130", "3", "100", "-23.1", ""}));
  // A point no array measures (the data text lets AB/2 = 0 through) is listed without a model value.
  EXPECT_EQ(rows[4], (std::vector<std::string>{"4", "0", "", "90", "3", "", "", ""}));

  // Wenner by its spacing a; no MN/2 or error columns where the data have none.
  TSoundingData wenner({0, 3}, {0, 50});
  wenner.SetMN2({0, 1});
  wenner.SetArray(ElectrodeArray::Wenner);
  EXPECT_EQ(DataTableTexts(Homogeneous(wenner))[0],
            (std::vector<std::string>{"point", "a (m)", "measured (ohm·m)", "calculated (ohm·m)", "misfit %", "mark"}));
  EXPECT_EQ(DataTableTexts(Homogeneous(wenner))[1][1], "2");

  struct Case {
    std::vector<double> errors;
    const char* text;
  };
  const Case cases[] = {{{}, "none"},
                        {{0, 3, 3, 3, 3}, "3 % on every point"},
                        {{0, 2, 5, 2.5, 3}, "each point's own, 2 – 5 %"},
                        {{0, 2, 0, 2.5, 3}, "none (not every point carries an error)"}};
  for (const Case& c : cases) {
    TSoundingData withErrors = data;
    withErrors.SetErrorPercent(c.errors.empty() ? std::vector<double>(5, 0.0) : c.errors);
    EXPECT_EQ(DataErrorText(withErrors), c.text);
  }
}

// A fit that left a point out, flagged one, shifted a segment and weighted
// the points says so in every row, and the misfit is against the corrected
// value the fit compared with.
TEST(DataTable, MarksLeftOutPointsAndOutliersAndShowsSegmentFactorsAndWeights) {
  TSoundingData data({0, 2, 4, 20, 40}, {0, 100, 100, 110, 100});
  data.SetMN2({0, 0.5, 0.5, 5, 5});
  data.SetUsed(2, false);
  ReportSubject subject = Homogeneous(data);
  FitResult fit;
  fit.model = subject.model;
  fit.outliers = {4};
  fit.weights = {1, 0, 0.25, 0.5};
  fit.segmentFactors = {{0.5, 1, 1.0}, {5, 1.1, 1.02}};
  subject.fit = fit;
  const std::vector<std::vector<std::string>> rows = DataTableTexts(subject);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"point", "AB/2 (m)", "MN/2 (m)", "measured (ohm·m)", "calculated (ohm·m)",
                                               "misfit %", "segment factor", "weight", "mark"}));
  std::vector<std::string> marks, factors, weights;
  for (std::size_t row = 1; row < rows.size(); ++row) {
    marks.push_back(rows[row][8]);
    factors.push_back(rows[row][6]);
    weights.push_back(rows[row][7]);
  }
  EXPECT_EQ(marks, (std::vector<std::string>{"", "left out", "", "outlier"}));
  EXPECT_EQ(factors, (std::vector<std::string>{"1", "1", "1.1", "1.1"}));
  EXPECT_EQ(weights, (std::vector<std::string>{"1", "0", "0.25", "0.5"}));
  // 110 measured over the factor 1.1 is the homogeneous earth's 100 ohm·m: no
  // misfit left but the forward model's own rounding (against 110 it would be -9.09 %).
  EXPECT_LT(std::abs(std::stod(rows[3][5])), 1e-4) << rows[3][5];
}

// The figures beside the profile state every decision the numbers rest on:
// which points were left out, what a robust fit set aside, the segment
// factors with their ranges, and the smooth model with its depth of
// investigation.
TEST(ReportFigures, StateThePointsUsedTheWeightsTheSegmentFactorsAndTheDepthOfInvestigation) {
  TSoundingData data({0, 2, 4, 8, 20, 40, 80}, {0, 100, 100, 105, 110, 100, 95});
  data.SetMN2({0, 0.5, 0.5, 0.5, 5, 5, 5});
  data.SetUsed(2, false);
  data.SetUsed(6, false);
  ReportSubject subject = Homogeneous(data);
  FitResult fit;
  fit.model = subject.model;
  fit.rmsPercent = 2.98;
  fit.iterations = 7;
  fit.stopReason = StopReason::MisfitChange;
  fit.outliers = {4};
  fit.weights = {1, 0, 0.4, 0, 0.9, 0};
  fit.segmentFactors = {{0.5, 1, 1.0}, {5, 1.1, 1.02}};
  subject.fit = fit;
  SmoothModel smooth;
  smooth.rmsPercent = 3.5;
  smooth.segmentsCorrected = true;
  smooth.depthOfInvestigation = DepthOfInvestigation{};
  smooth.depthOfInvestigation->depth = 84.24;
  smooth.depthOfInvestigation->nearSurface = 0.264;
  subject.smooth = smooth;
  EXPECT_EQ(ReportFigures(subject), (std::vector<std::string>{
                                        "RMS 2.98 % (accurate forward model)",
                                        "Data error: none",
                                        "4 of 6 points used (left out: 2, 6)",
                                        "Robust fit: 2 points weighed down, 1 set aside",
                                        "Outliers (purple squares): point 4",
                                        "Segment factors (corrected values in green):",
                                        "  MN/2 0.5 m: 1 (held)",
                                        "  MN/2 5 m: 1.1 (1.078 – 1.122)",
                                        "7 iterations, stopped:",
                                        "  misfit change below tolerance",
                                        "Smooth model (orange): RMS 3.5 %, corrected values",
                                        "Depth of investigation: 84.2 m (below it the DOI index stays above 0.3)",
                                        "Poorly resolved near the surface: above 0.264 m",
                                        "RMS % = 100·√(mean(((calc − meas)/meas)²))",
                                    }));
  // Nothing decided: every point, no weights, factors or smooth model; a
  // depth of investigation the data see through is a lower bound.
  ReportSubject plain = Homogeneous(TSoundingData({0, 2, 4}, {0, 100, 100}));
  EXPECT_EQ(ReportFigures(plain)[1], "Data error: none");
  EXPECT_EQ(ReportFigures(plain)[2], "2 points");
  EXPECT_EQ(ReportFigures(plain).size(), 4u);
  smooth.depthOfInvestigation->belowModel = true;
  smooth.depthOfInvestigation->depth = 310;
  plain.smooth = smooth;
  EXPECT_EQ(DepthOfInvestigationText(plain), "> 310 m");
  plain.smooth->depthOfInvestigation.reset();
  EXPECT_EQ(DepthOfInvestigationText(plain), "");
  EXPECT_EQ(UsedPointsText(TSoundingData({0, 2}, {0, 100})), "1 point");
}

// Spacings eight to a decade written with two decimals, as a field book has
// them: 1.5 a / 1.5 is not a for two of them (13.34 and 23.71), so the CSV
// must write a from what it stores exactly.
TEST(DataCsv, WennerSpacingsReadBackBitForBit) {
  std::string table = "a (m),rhoa (ohm.m)\n";
  for (int k = 0; k < 25; ++k) {
    char spacing[32];
    std::snprintf(spacing, sizeof spacing, "%.2f", std::pow(10.0, k / 8.0));
    table += std::string(spacing) + "," + std::to_string(40 + k) + "\n";
  }
  const SoundingFileParse opened = ParseSoundingFile(table);
  ASSERT_FALSE(opened.refusal) << opened.refusal->Text();
  const SoundingFileParse again = ParseSoundingFile(DataCsv(Homogeneous(opened.data)));
  ASSERT_FALSE(again.refusal) << again.refusal->Text();
  EXPECT_EQ(again.data, opened.data);
}

TEST(DataCsv, FourElectrodeSoundingsReadBackBitForBit) {
  const struct {
    const char* table;
    std::optional<ElectrodeArray> array;
  } soundings[] = {
      {"a (m),n,rhoa\n5,1,40\n5,2.5,35\n20,3,30\n", ElectrodeArray::DipoleDipole},
      {"a,n,rhoa\n0.7,1,40\n0.7,6,35\n", ElectrodeArray::PoleDipole},
      {"a,rhoa\n0.3,40\n13.34,35\n", ElectrodeArray::PolePole},
      {"am,an,bm,rhoa\n1,2,5,40\n13,30,3,35\n", std::nullopt},
  };
  for (const auto& sounding : soundings) {
    SCOPED_TRACE(sounding.table);
    const SoundingFileParse opened = ParseSoundingFile(sounding.table, sounding.array);
    ASSERT_FALSE(opened.refusal) << opened.refusal->Text();
    const std::string csv = DataCsv(Homogeneous(opened.data));
    const SoundingFileParse again = ParseSoundingFile(csv, sounding.array);
    ASSERT_FALSE(again.refusal) << again.refusal->Text() << "\n" << csv;
    EXPECT_EQ(again.data, opened.data);
  }
}

ReportSubject FittedSubject() {
  ReportSubject subject;
  subject.model = TLayerModel(2);
  subject.model.SetResistivity(1, 50);
  subject.model.SetResistivity(2, 200);
  subject.model.SetThickness(1, 10);
  subject.model.SetThickness(2, 99999);
  FitResult fit;
  fit.model = subject.model;
  FittedLayer top;
  top.resistivity = 50;
  top.resistivityFactor = 1.25;
  top.thickness = 10;
  top.thicknessAtBound = true;
  top.conductance = 0.2;
  top.transverseResistance = 500;
  FittedLayer bottom;
  bottom.resistivity = 200;
  bottom.resistivityFixed = true;
  bottom.depth = 10;
  bottom.depthFactor = std::nullopt;
  fit.layers = {top, bottom};
  subject.fit = fit;
  subject.source = ModelSource::LastFit;
  subject.ranges = {{{ParameterKind::Resistivity, 1}, 50, 40, 62.5, true, false}};
  subject.rangeTolerance = 1.05;
  return subject;
}

TEST(ModelTable, MarksBoundsFixedValuesUndeterminedFactorsAndOpenRanges) {
  const std::vector<std::vector<std::string>> rows = ModelTableTexts(FittedSubject());
  ASSERT_EQ(rows.size(), kModelTableHeadingRows + 2);
  EXPECT_EQ(rows[2],
            (std::vector<std::string>{"1", "50", "1.25", "<40 – 62.5", "10 *", "none", "", "0", "0.2", "500"}));
  EXPECT_EQ(rows[3], (std::vector<std::string>{"2", "200", "fixed", "", "half-space", "", "", "10", "", ""}));
  EXPECT_EQ(ModelTableNotes(FittedSubject()).size(), 2u);
  EXPECT_NE(ModelTableNotes(FittedSubject())[1].find("within 5 % of the best"), std::string::npos);
  // Without a fit: the values alone, S and T from them.
  ReportSubject calculated = FittedSubject();
  calculated.fit.reset();
  calculated.ranges.clear();
  const std::vector<std::vector<std::string>> plain = ModelTableTexts(calculated);
  EXPECT_EQ(plain[2], (std::vector<std::string>{"1", "50", "", "", "10", "", "", "0", "0.2", "500"}));
  EXPECT_TRUE(ModelTableNotes(calculated).empty());
}

TEST(ModelCsv, HoldsEveryFigureOfTheFitAsNumbers) {
  ReportSubject automatic = FittedSubject();
  automatic.fit->rmsPercent = 1.5;
  automatic.fit->chiSquared = 0.75;
  automatic.fit->startsTried = 33;
  automatic.fit->startsReachingBest = 7;
  automatic.products = {{1, LayerProduct::TransverseResistance, 500, 450, 560, false, true}};
  EXPECT_EQ(ModelCsv(automatic),
            "layer,resistivity (ohm.m),resistivity factor,resistivity fixed,resistivity at bound,resistivity low,"
            "resistivity high,resistivity range open,thickness (m),thickness factor,thickness fixed,thickness at bound,"
            "thickness low,thickness high,thickness range open,depth (m),depth factor,conductance (S),"
            "conductance factor,conductance low,conductance high,conductance range open,"
            "transverse resistance (ohm.m2),transverse resistance factor,transverse resistance low,"
            "transverse resistance high,transverse resistance range open,RMS %,chi^2,starts tried,"
            "starts reaching best\n"
            "1,50,1.25,no,no,40,62.5,low,10,,no,yes,,,,0,1,0.2,,,,,500,,450,560,high,1.5,0.75,33,7\n"
            "2,200,,yes,no,,,,,,,,,,,10,,,,,,,,,,,,1.5,0.75,33,7\n");
  // From one start, of data without errors: no chi^2, no start counts.
  const std::string single = ModelCsv(FittedSubject());
  EXPECT_NE(single.find("\n1,50,1.25,no,no,40,62.5,low,10,,no,yes,,,,0,1,0.2,,,,,500,,,,,0,,,\n"), std::string::npos)
      << single;
  ReportSubject calculated = FittedSubject();
  calculated.fit.reset();
  EXPECT_EQ(ModelCsv(calculated),
            "layer,resistivity (ohm.m),thickness (m),depth (m),conductance (S),transverse resistance (ohm.m2)\n"
            "1,50,10,0,0.2,500\n"
            "2,200,,10,,\n");
}

TEST(ModelTable, ShowsTheSAndTRangesBesideSAndT) {
  ReportSubject subject = FittedSubject();
  subject.products = {{1, LayerProduct::Conductance, 0.2, 0.19, 0.25, false, false},
                      {1, LayerProduct::TransverseResistance, 500, 450, 560, true, true}};
  const std::vector<std::vector<std::string>> rows = ModelTableTexts(subject);
  ASSERT_EQ(rows.size(), kModelTableHeadingRows + 2);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"layer", "resistivity", "factor", "range", "thickness", "factor",
                                               "range", "depth", "S", "range", "T", "range"}));
  EXPECT_EQ(rows[1][9], "siemens");
  EXPECT_EQ(rows[1][11], "ohm·m²");
  EXPECT_EQ(rows[2], (std::vector<std::string>{"1", "50", "1.25", "<40 – 62.5", "10 *", "none", "", "0", "0.2",
                                               "0.19 – 0.25", "500", "<450 – 560>"}));
  EXPECT_EQ(rows[3], (std::vector<std::string>{"2", "200", "fixed", "", "half-space", "", "", "10", "", "", "", ""}));
  // S and T ranges alone still explain the range marks.
  subject.ranges.clear();
  ASSERT_EQ(ModelTableNotes(subject).size(), 2u);
  EXPECT_NE(ModelTableNotes(subject)[1].find("S and T ranges hold S or T"), std::string::npos);
}

TEST(ModelTable, NotesEachInterfaceDepthsSpreadUnderTheTable) {
  ReportSubject subject = FittedSubject();
  subject.depths = {{1, 10, 9.5, 10.25}};
  const std::vector<std::string> notes = ModelTableNotes(subject);
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.back(), "depth of the bottom of layer n over the equivalent models: z1 9.5 – 10.25 m");
  subject.depths.clear();
  for (const std::string& note : ModelTableNotes(subject)) EXPECT_EQ(note.find("z1"), std::string::npos);
}

TEST(ReportedChiSquare, IsTheFitsOrElseTheModelsOverDataWithErrorsOnEveryPoint) {
  // Two points, the model's values known: chi^2 = mean((ln calc - ln meas)^2 / sigma^2).
  TSoundingData data({0, 3, 30}, {0, 90, 120});
  ReportSubject subject = Homogeneous(data);
  const double calc3 = ApparentResistivity(subject.model, 3.0, ForwardEngine::Accurate);
  const double calc30 = ApparentResistivity(subject.model, 30.0, ForwardEngine::Accurate);
  const auto chi = [&](double e1, double e2) {
    const double r1 = (std::log(calc3) - std::log(90)) / (e1 / 100);
    const double r2 = (std::log(calc30) - std::log(120)) / (e2 / 100);
    return (r1 * r1 + r2 * r2) / 2;
  };
  EXPECT_EQ(ReportedChiSquare(subject), std::nullopt);  // no errors
  subject.data.SetErrorPercent({0, 3, 0});
  EXPECT_EQ(ReportedChiSquare(subject), std::nullopt);  // not on every point
  subject.data.SetErrorPercent({0, 3, 5});
  ASSERT_TRUE(ReportedChiSquare(subject).has_value());
  EXPECT_NEAR(*ReportedChiSquare(subject), chi(3, 5), 1e-12 * chi(3, 5));
  // An error too small for a double sigma gives a figure, not a fault.
  subject.data.SetErrorPercent({0, 5e-324, 5});
  ASSERT_TRUE(ReportedChiSquare(subject).has_value());
  EXPECT_EQ(*ReportedChiSquare(subject), std::numeric_limits<double>::max());
  // A fit's own chi^2 goes first: it was found with the errors it was given.
  subject.data.SetErrorPercent({0, 3, 5});
  subject.fit = FitResult();
  subject.fit->chiSquared = 0.5;
  EXPECT_EQ(ReportedChiSquare(subject), 0.5);
  subject.fit->chiSquared.reset();
  EXPECT_NEAR(*ReportedChiSquare(subject), chi(3, 5), 1e-12 * chi(3, 5));
}

}  // namespace
}  // namespace kestrava
