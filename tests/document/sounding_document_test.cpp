// The sounding in hand, driven as the window drives it but through the fake
// window: Open of a sounding file or a project, Save and Restore, the rules
// of what counts as unsaved work, Apply and the report's contents.
#include "document/sounding_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fake_window.h"
#include "files/project_file.h"
#include "inversion/fit.h"
#include "inversion/data_view.h"
#include "profile/lateral_inversion.h"
#include "model/apparent_resistivity.h"

namespace kestrava {
namespace {

constexpr char kTable[] =
    "ab2,rhoa,err\n"
    "1,50,2\n"
    "2,48,2\n"
    "4,40,2\n"
    "8,30,2\n";

FitResult SomeFit(const TLayerModel& model) {
  FitResult result;
  result.model = model;
  result.rmsPercent = 1.5;
  result.iterations = 4;
  return result;
}

// A smooth model as its job delivers one: its curve at every point of the
// data, with a depth of investigation.
SmoothModel SomeSmooth(int points) {
  SmoothModel smooth;
  smooth.model = TLayerModel(3);
  for (int layer = 1; layer <= 3; ++layer) {
    smooth.model.SetResistivity(layer, 10.0 * layer);
    smooth.model.SetThickness(layer, 2.5 * layer);
  }
  smooth.calculated.assign(static_cast<std::size_t>(points), 40);
  smooth.rmsPercent = 2.5;
  DepthOfInvestigation doi;
  doi.depth = 12.5;
  doi.tops = {0, 2.5, 7.5};
  doi.index = {0.02, 0.05, 0.4};
  doi.referenceLow = 4;
  doi.referenceHigh = 40;
  smooth.depthOfInvestigation = doi;
  return smooth;
}

// The line's fit of every sounding in two layers, each alone.
LateralResult SomeLineFit(const std::vector<int>& points) {
  LateralResult result;
  for (const int count : points) {
    LateralSoundingResult sounding;
    sounding.fit.model = TLayerModel(2);
    sounding.fit.model.SetResistivity(1, 50 + count);
    sounding.fit.model.SetResistivity(2, 20);
    sounding.fit.model.SetThickness(1, 4);
    sounding.fit.model.SetThickness(2, kHalfSpaceThickness);
    sounding.fit.layers = {FittedLayer{}, FittedLayer{}};
    sounding.fit.layers[0].resistivity = 50 + count;
    sounding.fit.layers[0].thickness = 4;
    sounding.fit.layers[1].resistivity = 20;
    sounding.fit.calculated.assign(static_cast<std::size_t>(count), 30);
    result.soundings.push_back(sounding);
  }
  result.rmsPercent = 3.5;
  result.chiSquared = 1.25;
  return result;
}

class Document : public ::testing::Test {
 protected:
  std::variant<OpenedAs, std::string> Open(const std::string& contents, const std::string& path) {
    return document.Open(contents, path, view);
  }
  // The page's work on the data in hand: a fit with fixed flags and a data
  // error of the page's own.
  void Interpret() {
    document.SetParameterRows({{"60", true, "9", true}, {"10", false, "45", false}, {"80", false, "", false}});
    document.SetDataErrorPercent(3);
    auto request = ReadFitRequest(document.Inputs().rows, document.FitData(), StartValues::All);
    ASSERT_TRUE(std::holds_alternative<FitRequest>(request));
    const FitRequest& asked = std::get<FitRequest>(request);
    ASSERT_TRUE(document.SetFit(document.Generation(), asked, FitModel(asked)));
  }

  SoundingDocument document;
  FakeWindow window;
  DocumentView view{window, window, window, window};
};

TEST_F(Document, OpeningASoundingFileStartsAFreshInterpretationAndDrawsIt) {
  Interpret();
  const std::uint64_t before = document.Generation();
  ASSERT_EQ(std::get<OpenedAs>(Open(kTable, "/field/ves7.csv")), OpenedAs::Sounding);
  EXPECT_GT(document.Generation(), before);
  EXPECT_EQ(document.SourceFile(), "ves7.csv");
  EXPECT_EQ(document.FilePath(), "/field/ves7.csv");
  // Start values from the layer table, nothing fixed, no error of the page's:
  // the file's own errors weight the fit.
  const std::vector<ParameterRow> fresh{{"50", false, "9", false}, {"10", false, "45", false}, {"80", false, "", false}};
  EXPECT_EQ(document.Inputs().rows, fresh);
  EXPECT_EQ(document.Inputs().dataErrorPercent, 0);
  EXPECT_EQ(document.FitData().ErrorPercent(3), 2);
  EXPECT_FALSE(document.Sounding().HoldsResults());
  EXPECT_FALSE(document.NeedsSaving());
  // Drawn: its text, and its four measured points alone.
  EXPECT_EQ(window.state.memo.front(), "4");
  EXPECT_EQ(window.Layer(1).size(), 4u);
  EXPECT_TRUE(window.Layer(2).empty());
}

TEST_F(Document, AFileThatCannotBeReadChangesNothing) {
  Interpret();
  const Project before = document.ToProject();
  for (const auto& [contents, path, reason] :
       {std::tuple<std::string, std::string, std::string>{"ab2,rhoa\n1,n/a\n", "d/bad.csv", "bad.csv, line 2"},
        {"{\"format\": \"other\"}", "d/x.kestrava", "x.kestrava: "}}) {
    SCOPED_TRACE(path);
    const auto opened = Open(contents, path);
    ASSERT_TRUE(std::holds_alternative<std::string>(opened));
    EXPECT_EQ(std::get<std::string>(opened).rfind(reason, 0), 0u) << std::get<std::string>(opened);
    EXPECT_EQ(ProjectFileText(document.ToProject()), ProjectFileText(before));
    EXPECT_TRUE(window.journal.empty());
  }
}

// Values the page's boxes cannot show to the last digit, or at all, come
// back from the file as they went in, and so does everything else.
TEST_F(Document, AProjectSavedAndOpenedAgainIsTheSameValueForValue) {
  ASSERT_EQ(std::get<OpenedAs>(Open(kTable, "ves7.csv")), OpenedAs::Sounding);
  Interpret();
  document.SetDataErrorPercent(0.04);
  document.SetTolerancePercent(2500);
  document.SetLayerTable({4, {"55", "12", "300", "20"}, {"3.5", "20", "x", "99999"}});
  Equivalence ranges;
  const double best = document.Fit()->result.model.Resistivity(1);
  ranges.parameters.push_back({{ParameterKind::Resistivity, 1}, best, best / 2, best * 2, false, true});
  ASSERT_TRUE(document.SetRanges(document.Generation(), ranges, 1.05));
  const std::string saved = ProjectFileText(document.ToProject());
  document.MarkSaved("p.kestrava");

  SoundingDocument reopened;
  FakeWindow other;
  DocumentView otherView{other, other, other, other};
  const auto opened = reopened.Open(saved, "p.kestrava", otherView);
  ASSERT_TRUE(std::holds_alternative<OpenedAs>(opened)) << std::get<std::string>(opened);
  EXPECT_EQ(std::get<OpenedAs>(opened), OpenedAs::Project);
  EXPECT_EQ(reopened.Inputs(), document.Inputs());
  EXPECT_EQ(reopened.Inputs().dataErrorPercent, 0.04);
  EXPECT_EQ(reopened.Inputs().tolerancePercent, 2500);
  EXPECT_EQ(ProjectFileText(reopened.ToProject()), saved);
  EXPECT_FALSE(reopened.NeedsSaving());
  EXPECT_EQ(reopened.Fit()->ranges.size(), 1u);
  // Drawn: the layer table as saved, with its count.
  EXPECT_EQ(other.state.layerCountCaption, "4");
  EXPECT_EQ(other.Cell(2, 3), "x");
  EXPECT_EQ(other.Cell(1, 4), "20");
}

// A point left out changes the data the fits see: the fit of the data before
// goes (and a late result for them is dropped), the point stays in view, and
// the project carries the flag and the page's fit options.
TEST_F(Document, APointLeftOutEndsTheFitOfTheDataBeforeAndIsSaved) {
  ASSERT_EQ(std::get<OpenedAs>(Open(kTable, "ves7.csv")), OpenedAs::Sounding);
  Interpret();
  document.SetRobust(true);
  document.SetShiftSegments(true);
  document.SetForward(ForwardEngine::Filter70);
  const TSoundingData before = document.Data();
  const std::uint64_t old = document.Generation();
  const InterpretationInputs inputs = document.Inputs();

  for (const auto& [point, used] : {std::pair{0, false}, std::pair{5, false}, std::pair{2, true}})
    EXPECT_FALSE(document.SetPointUsed(point, used)) << point;
  EXPECT_EQ(document.Generation(), old);
  ASSERT_TRUE(document.Fit().has_value());

  ASSERT_TRUE(document.SetPointUsed(2, false));
  EXPECT_FALSE(document.SetPointUsed(2, false));
  EXPECT_GT(document.Generation(), old);
  EXPECT_FALSE(document.Sounding().HoldsResults());
  EXPECT_FALSE(document.SetFit(old, FitRequest{}, SomeFit(DefaultLayerModel())));
  EXPECT_EQ(document.Data().Count(), 4);
  EXPECT_FALSE(document.Data().Used(2));
  EXPECT_FALSE(document.FitData().Used(2));
  EXPECT_TRUE(document.FitData().Used(3));
  EXPECT_EQ(document.Inputs(), inputs);
  EXPECT_EQ(document.SourceFile(), "ves7.csv");
  EXPECT_TRUE(document.Modified());

  const std::string saved = ProjectFileText(document.ToProject());
  SoundingDocument reopened;
  FakeWindow other;
  DocumentView otherView{other, other, other, other};
  ASSERT_TRUE(std::holds_alternative<OpenedAs>(reopened.Open(saved, "p.kestrava", otherView)));
  EXPECT_FALSE(reopened.Data().Used(2));
  EXPECT_TRUE(reopened.Inputs().robust);
  EXPECT_TRUE(reopened.Inputs().shiftSegments);
  EXPECT_EQ(reopened.Inputs(), inputs);

  // Taken back in, the data are the ones read from the file again; a
  // sounding file opened afterwards starts without the page's options.
  ASSERT_TRUE(document.SetPointUsed(2, true));
  EXPECT_EQ(document.Data(), before);
  ASSERT_EQ(std::get<OpenedAs>(Open(kTable, "ves8.csv")), OpenedAs::Sounding);
  EXPECT_FALSE(document.Inputs().robust);
  EXPECT_FALSE(document.Inputs().shiftSegments);
  EXPECT_EQ(document.Inputs().forward, ForwardEngine::Accurate);
}

// Nothing counts as lost in the use without files; once a file is in hand,
// every change does, and results never saved do always.
// What every computation of the page is given: the points in use, less those
// a robust fit shown set aside, divided by the shift fit's segment factors,
// with the page's data error; each choice only while its box is ticked.
TEST_F(Document, TheViewIsTheDataAsThePageDecidedThem) {
  struct Case {
    const char* name;
    bool robust, shift;
    std::vector<int> leftOut;
    double errorPercent;
    std::vector<int> numbers;
    std::vector<double> measured;
    std::vector<double> weights;
    bool corrected;
  };
  const Case cases[] = {
      {"nothing chosen", false, false, {}, 0, {1, 2, 3, 4, 5, 6}, {100, 90, 80, 88, 77, 66}, {}, false},
      {"points left out", false, false, {2, 5}, 0, {1, 3, 4, 6}, {100, 80, 88, 66}, {}, false},
      {"robust: a point of weight 0 goes", true, false, {}, 0, {1, 2, 4, 5, 6}, {100, 90, 88, 77, 66},
       {1, 0.5, 1, 1, 1}, false},
      {"shifted: the second segment corrected", false, true, {}, 0, {1, 2, 3, 4, 5, 6}, {100, 90, 80, 80, 70, 60},
       {}, true},
      {"all at once, with a data error", true, true, {5}, 4, {1, 2, 4, 6}, {100, 90, 80, 60}, {1, 0.5, 1, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSoundingData data({0, 1, 2, 4, 4, 8, 16}, {0, 100, 90, 80, 88, 77, 66});
    data.SetMN2({0, 0.5, 0.5, 0.5, 2, 2, 2});
    document.NewData(data);
    for (const int point : c.leftOut) ASSERT_TRUE(document.SetPointUsed(point, false));
    document.SetRobust(c.robust);
    document.SetShiftSegments(c.shift);
    document.SetDataErrorPercent(c.errorPercent);
    // The fit shown, as a robust fit with shifted segments leaves it.
    FitResult shown = SomeFit(DefaultLayerModel());
    shown.weights = {1, 0.5, 0, 1, 1, 1};
    for (const int point : c.leftOut) shown.weights[static_cast<std::size_t>(point - 1)] = 0;
    shown.segmentFactors = {{0.5, 1, 1.0}, {2, 1.1, 1.02}};
    ASSERT_TRUE(document.SetFit(document.Generation(), FitRequest{}, shown));

    const DataView view = document.View();
    EXPECT_EQ(view.all, document.FitData());
    EXPECT_EQ(view.all.Count(), 6);
    EXPECT_EQ(view.numbers, c.numbers);
    ASSERT_EQ(view.points.Count(), static_cast<int>(c.numbers.size()));
    for (int k = 1; k <= view.points.Count(); ++k) {
      const int point = c.numbers[static_cast<std::size_t>(k - 1)];
      EXPECT_DOUBLE_EQ(view.points.Measured(k), c.measured[static_cast<std::size_t>(k - 1)]) << k;
      EXPECT_EQ(view.points.AB2(k), data.AB2(point));
      EXPECT_EQ(view.points.MN2(k), data.MN2(point));
      EXPECT_EQ(view.points.ErrorPercent(k), c.errorPercent);
      EXPECT_EQ(view.all.ErrorPercent(point), c.errorPercent);
    }
    EXPECT_EQ(view.weights, c.weights);
    EXPECT_EQ(view.corrected, c.corrected);
    EXPECT_EQ(view.segmentFactors.size(), c.corrected ? 2u : 0u);
  }
}

TEST_F(Document, SaysWhenItHoldsWorkNotSaved) {
  document.SetLayerTable({3, {"70", "10", "80"}, {"9", "45", "99999"}});
  document.Calculate(window, window, window, window, window);
  EXPECT_FALSE(document.NeedsSaving());

  Interpret();
  EXPECT_TRUE(document.HoldsUnsavedResults());
  EXPECT_FALSE(document.Modified());
  document.MarkSaved("a.kestrava");
  EXPECT_FALSE(document.NeedsSaving());

  document.SetLayerTable(document.LayerTable());  // the same texts: no change
  EXPECT_FALSE(document.NeedsSaving());
  document.SetDataErrorPercent(5);
  EXPECT_TRUE(document.Modified());
  document.MarkSaved("a.kestrava");

  // A result for the data before is dropped and changes nothing.
  const std::uint64_t old = document.Generation();
  document.NewData(TSoundingData({1, 2, 4}, {10, 20, 30}));
  EXPECT_FALSE(document.Sounding().HoldsResults());
  EXPECT_FALSE(document.SetSmooth(old, SmoothModel{}));
  EXPECT_FALSE(document.SetFit(old, FitRequest{}, SomeFit(DefaultLayerModel())));
  EXPECT_FALSE(document.HoldsUnsavedResults());
  EXPECT_TRUE(document.Modified());
}

// The layer table holds three layers at least: a two-layer result goes in as
// the same earth in three, not beside an old third row.
// What the page's Fit and Equivalence ask is made from the page's inputs
// alone: every choice of the page reaches the request, and a cell that does
// not read is named, not fitted.
TEST_F(Document, TheFitsAreAskedWithThePagesInputs) {
  ASSERT_TRUE(std::holds_alternative<OpenedAs>(Open(kTable, "s.csv")));
  struct Case {
    const char* name;
    std::string rho1;
    bool robust;
    bool shift;
    ForwardEngine forward;
    double errorPercent;
    double tolerancePercent;
    // The error the request weights point 1 with; none: refused.
    std::optional<double> pointError;
    double tolerance;
  };
  const Case cases[] = {
      {"as opened", "50", false, false, ForwardEngine::Accurate, 0, 5, 2, 1.05},
      {"every choice set", "60", true, true, ForwardEngine::Filter70, 3, 7.5, 3, 1.075},
      {"a cell that is no number", "x", true, false, ForwardEngine::Accurate, 0, 5, std::nullopt, 1.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    document.SetParameterRows({{c.rho1, false, "9", false}, {"10", false, "", false}});
    document.SetRobust(c.robust);
    document.SetShiftSegments(c.shift);
    document.SetForward(c.forward);
    document.SetDataErrorPercent(c.errorPercent);
    document.SetTolerancePercent(c.tolerancePercent);
    EXPECT_DOUBLE_EQ(document.EquivalenceOptionsFor().tolerance, c.tolerance);
    const auto asked = document.FitRequestFor(StartValues::All);
    if (!c.pointError) {
      ASSERT_TRUE(std::holds_alternative<std::string>(asked));
      EXPECT_EQ(std::get<std::string>(asked), " Error reading resistivity in the parameter table");
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<FitRequest>(asked));
    const FitRequest& request = std::get<FitRequest>(asked);
    EXPECT_EQ(request.robust, c.robust);
    EXPECT_EQ(request.shiftSegments, c.shift);
    EXPECT_EQ(request.forward, c.forward);
    EXPECT_EQ(request.data.ErrorPercent(1), *c.pointError);
    EXPECT_EQ(request.start.Resistivity(1), std::stod(c.rho1));
    EXPECT_EQ(request.start.Thickness(1), 9);
  }
}

TEST_F(Document, ApplyOfATwoLayerFitWritesTheSameEarthInThreeLayers) {
  TLayerModel two(2);
  two.SetResistivity(1, 120);
  two.SetThickness(1, 7.5);
  two.SetResistivity(2, 15);
  two.SetThickness(2, kHalfSpaceThickness);
  window.state.cells[{1, 3}] = "999";
  ASSERT_TRUE(document.SetFit(document.Generation(), FitRequest{}, SomeFit(two)));
  ASSERT_TRUE(document.Apply(window, window));
  EXPECT_EQ(window.state.layerCountCaption, "3");
  EXPECT_EQ(window.Cell(1, 1), "120");
  EXPECT_EQ(window.Cell(2, 1), "7.5");
  EXPECT_EQ(window.Cell(1, 2), "15");
  EXPECT_EQ(window.Cell(2, 2), "7.5");
  EXPECT_EQ(window.Cell(1, 3), "15");
  EXPECT_EQ(window.Cell(2, 3), kHalfSpaceThicknessText);
  const TLayerModel three = TableModel(two);
  for (double ab2 : {1.0, 10.0, 100.0, 3000.0})
    EXPECT_NEAR(ApparentResistivity(three, ab2), ApparentResistivity(two, ab2), 1e-9 * ApparentResistivity(two, ab2));
}

TEST_F(Document, TheReportShowsTheFitWithTheErrorItWeightedByElseTheLastCalculate) {
  ReportSubject calculated = document.ReportContents("2026-01-01 10:00");
  EXPECT_EQ(calculated.source, ModelSource::LastCalculate);
  EXPECT_EQ(calculated.fileName, "the data text of the window");
  EXPECT_EQ(calculated.date, "2026-01-01 10:00");

  ASSERT_EQ(std::get<OpenedAs>(Open(kTable, "ves7.csv")), OpenedAs::Sounding);
  Interpret();  // the page's 3 % in place of the file's 2 %
  const ReportSubject fitted = document.ReportContents("");
  EXPECT_EQ(fitted.source, ModelSource::LastFit);
  EXPECT_EQ(fitted.fileName, "ves7.csv");
  ASSERT_TRUE(fitted.fit.has_value());
  EXPECT_EQ(fitted.data.ErrorPercent(1), 3);
  EXPECT_EQ(fitted.data.Count(), 4);
}

TEST_F(Document, ALoadOfTheTextEndsTheInterpretationButKeepsThePagesInputs) {
  Interpret();
  window.state.memo = {"3", "1 10 0", "2 20 0", "4 30 0"};
  ASSERT_TRUE(document.Load(window, window, window));
  EXPECT_EQ(document.Data().Count(), 3);
  EXPECT_FALSE(document.Sounding().HoldsResults());
  EXPECT_EQ(document.Inputs().dataErrorPercent, 3);
  EXPECT_TRUE(document.SourceFile().empty());
}

// A line of soundings: three files, the second without a name of its own.
const std::vector<OpenedFile> kLineFiles = {
    {"/line/v3.csv", "station,x,ab2,rhoa\nV3,200,1,20\nV3,200,2,22\nV3,200,4,30\nV3,200,8,45\n"},
    {"/line/v1.csv", "x,ab2,rhoa\n0,1,50\n0,2,48\n0,4,40\n0,8,30\n"},
    {"/line/v2.csv", "# name: VES 2\nx,z,ab2,rhoa\n100,812.5,1,60\n100,812.5,2,55\n100,812.5,4,41\n100,812.5,8,28\n"},
};

TEST_F(Document, SeveralFilesOpenAsALineOfSoundingsEachWithAFreshInterpretation) {
  Interpret();
  const auto opened = document.OpenLine(kLineFiles, view);
  ASSERT_TRUE(std::holds_alternative<OpenedAs>(opened)) << std::get<std::string>(opened);
  EXPECT_EQ(std::get<OpenedAs>(opened), OpenedAs::Line);
  ASSERT_EQ(document.SoundingCount(), 3u);
  // Ordered along the line, each named by its file unless it names itself.
  EXPECT_EQ(document.SoundingNames(), (std::vector<std::string>{"v1", "VES 2", "V3"}));
  EXPECT_EQ(document.SelectedSounding(), 0u);
  EXPECT_EQ(document.SourceFile(), "v1.csv");
  EXPECT_FALSE(document.Sounding().HoldsResults());
  EXPECT_EQ(document.Inputs().rows.size(), 3u);
  EXPECT_FALSE(document.NeedsSaving());
  EXPECT_EQ(window.state.memo.front(), "4");
  const Project project = document.ToProject();
  EXPECT_EQ(project.soundings[1].x, 100);
  EXPECT_EQ(project.soundings[1].elevation, 812.5);
  EXPECT_EQ(project.soundings[2].data.Measured(1), 20);

  // One long table of several stations is a line too.
  SoundingDocument table;
  const auto fromTable = table.Open("station,x,ab2,rhoa\nA,0,1,50\nA,0,2,45\nB,50,1,40\nB,50,2,35\n", "t.csv", view);
  ASSERT_TRUE(std::holds_alternative<OpenedAs>(fromTable)) << std::get<std::string>(fromTable);
  EXPECT_EQ(std::get<OpenedAs>(fromTable), OpenedAs::Line);
  EXPECT_EQ(table.SoundingNames(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(Document, ALineThatCannotBeReadChangesNothing) {
  Interpret();
  const std::string before = ProjectFileText(document.ToProject());
  std::vector<OpenedFile> broken = kLineFiles;
  broken[2].contents = "x,ab2,rhoa\n100,1,60\n100,2,n/a\n";
  std::vector<OpenedFile> withProject = kLineFiles;
  withProject[1] = {"/line/p.kestrava", before};
  std::vector<OpenedFile> halfPlaced = kLineFiles;
  halfPlaced[1].contents = "ab2,rhoa\n1,50\n2,48\n";
  for (const auto& [files, reason] : {std::pair{broken, std::string("v2.csv:3: ")},
                                      std::pair{withProject, std::string("p.kestrava: a project opens on its own")},
                                      std::pair{halfPlaced, std::string("v3.csv: has an x column while v1.csv has none")}}) {
    SCOPED_TRACE(reason);
    const auto opened = document.OpenLine(files, view);
    ASSERT_TRUE(std::holds_alternative<std::string>(opened));
    EXPECT_EQ(std::get<std::string>(opened).rfind(reason, 0), 0u) << std::get<std::string>(opened);
    EXPECT_EQ(ProjectFileText(document.ToProject()), before);
    EXPECT_TRUE(window.journal.empty());
  }
}

// Each sounding keeps its own data, tables, model and interpretation while
// another is in hand, a result for one never lands in another, and the
// project saves them all.
TEST_F(Document, SwitchingSoundingsKeepsEachOnesWorkAndSavesThemAll) {
  ASSERT_TRUE(std::holds_alternative<OpenedAs>(document.OpenLine(kLineFiles, view)));
  // Work on the first: a fit, an edited table.
  Interpret();
  const FitResult firstFit = document.Fit()->result;
  document.SetLayerTable({4, {"1", "2", "3", "4"}, {"5", "6", "7", "99999"}});
  const std::uint64_t firstGeneration = document.Generation();

  ASSERT_TRUE(document.SelectSounding(2, view));
  EXPECT_NE(document.Generation(), firstGeneration);
  EXPECT_EQ(document.SourceFile(), "v3.csv");
  EXPECT_EQ(document.Data().Measured(1), 20);
  EXPECT_FALSE(document.Sounding().HoldsResults());
  EXPECT_EQ(document.LayerTable().layerCount, 3);
  EXPECT_EQ(window.state.memo.front(), "4");
  EXPECT_EQ(window.state.layerCountCaption, "3");
  // A fit started on the first sounding and delivered now is not this one's.
  EXPECT_FALSE(document.SetFit(firstGeneration, FitRequest{}, SomeFit(TLayerModel(2))));
  EXPECT_FALSE(document.Sounding().HoldsResults());
  document.SetTolerancePercent(12);
  ASSERT_TRUE(document.SetSmooth(document.Generation(), SomeSmooth(document.Data().Count())));

  ASSERT_TRUE(document.SelectSounding(0, view));
  EXPECT_EQ(document.Generation(), firstGeneration);
  EXPECT_EQ(document.Fit()->result.model, firstFit.model);
  EXPECT_EQ(document.LayerTable().layerCount, 4);
  EXPECT_EQ(window.state.layerCountCaption, "4");
  EXPECT_EQ(window.Cell(1, 4), "4");
  EXPECT_EQ(document.Inputs().tolerancePercent, 5);
  ASSERT_TRUE(document.SelectSounding(2, view));
  EXPECT_EQ(document.Inputs().tolerancePercent, 12);
  EXPECT_TRUE(document.Sounding().smooth.has_value());
  EXPECT_FALSE(document.SelectSounding(3, view));

  // Saved, every sounding with its own; opened again, the same.
  const std::string saved = ProjectFileText(document.ToProject());
  const Project project = document.ToProject();
  EXPECT_EQ(project.selected, 2u);
  ASSERT_TRUE(project.soundings[0].fit.has_value());
  EXPECT_FALSE(project.soundings[1].fit.has_value());
  EXPECT_FALSE(project.soundings[2].fit.has_value());
  EXPECT_EQ(project.soundings[0].layerTable.layerCount, 4);
  SoundingDocument reopened;
  ASSERT_TRUE(std::holds_alternative<OpenedAs>(reopened.Open(saved, "line.kestrava", view)));
  EXPECT_EQ(reopened.SoundingCount(), 3u);
  EXPECT_EQ(reopened.SelectedSounding(), 2u);
  EXPECT_EQ(ProjectFileText(reopened.ToProject()), saved);
  ASSERT_TRUE(reopened.SelectSounding(0, view));
  EXPECT_EQ(reopened.Fit()->result.model, firstFit.model);
}

// The smooth model with its depth of investigation, the layer-count scan and
// the line's results come back from the project as they were found, each
// with the data it was computed on, and nothing is unsaved after opening.
TEST_F(Document, TheSmoothModelScanAndLineResultsAreSavedAndComeBackAsFound) {
  // The example sounding, one point left out, with an error of the page's.
  ASSERT_TRUE(document.SetPointUsed(3, false));
  document.SetDataErrorPercent(3);
  const DataView dataView = document.View();
  ASSERT_TRUE(document.SetSmooth(document.Generation(), SmoothModelOf(dataView)));
  ASSERT_TRUE(document.SetScan(document.Generation(), LayerScanOf(dataView)));
  ASSERT_TRUE(document.Sounding().smooth->smooth.depthOfInvestigation.has_value());
  const ProjectSounding found = document.Sounding();
  const std::string saved = ProjectFileText(document.ToProject());

  SoundingDocument reopened;
  const auto opened = reopened.Open(saved, "p.kestrava", view);
  ASSERT_TRUE(std::holds_alternative<OpenedAs>(opened)) << std::get<std::string>(opened);
  const ProjectSounding& read = reopened.Sounding();
  ASSERT_TRUE(read.smooth.has_value());
  EXPECT_EQ(read.smooth->smooth.model, found.smooth->smooth.model);
  EXPECT_EQ(read.smooth->smooth.calculated, found.smooth->smooth.calculated);
  EXPECT_EQ(read.smooth->smooth.chiSquared, found.smooth->smooth.chiSquared);
  EXPECT_EQ(read.smooth->smooth.depthOfInvestigation->depth, found.smooth->smooth.depthOfInvestigation->depth);
  EXPECT_EQ(read.smooth->smooth.depthOfInvestigation->index, found.smooth->smooth.depthOfInvestigation->index);
  EXPECT_EQ(read.smooth->view.points.size(), static_cast<std::size_t>(document.Data().Count() - 1));
  EXPECT_EQ(std::ranges::count(read.smooth->view.points, 3), 0);
  EXPECT_EQ(read.smooth->view.errorPercent, 3);
  ASSERT_TRUE(read.scan.has_value());
  EXPECT_EQ(read.scan->scan.suggestedLayerCount, found.scan->scan.suggestedLayerCount);
  ASSERT_EQ(read.scan->scan.fits.size(), found.scan->scan.fits.size());
  for (std::size_t i = 0; i < read.scan->scan.fits.size(); ++i) {
    EXPECT_EQ(read.scan->scan.fits[i].fit.model, found.scan->scan.fits[i].fit.model) << i;
    EXPECT_EQ(read.scan->scan.fits[i].bic, found.scan->scan.fits[i].bic) << i;
  }
  EXPECT_EQ(read.scan->view, found.scan->view);
  EXPECT_FALSE(reopened.NeedsSaving());
  EXPECT_EQ(ProjectFileText(reopened.ToProject()), saved);

  // A line: its constrained fit and smooth section, found for the soundings
  // as they are, are work to save; a delivery for the line before is not.
  ASSERT_TRUE(std::holds_alternative<OpenedAs>(document.OpenLine(kLineFiles, view)));
  const std::uint64_t line = document.LineGeneration();
  EXPECT_FALSE(document.SetLineFit(line - 1, 2, std::nullopt, SomeLineFit({4, 4, 4})));
  EXPECT_FALSE(document.SetLineFit(line, 2, std::nullopt, SomeLineFit({4, 4})));
  ASSERT_TRUE(document.SetLineFit(line, 2, LateralConstraint{0.2, 100}, SomeLineFit({4, 4, 4})));
  const TLayerModel smooth = SomeSmooth(4).model;
  EXPECT_FALSE(document.SetLineSmooth(line, {smooth}));
  ASSERT_TRUE(document.SetLineSmooth(line, {smooth, smooth, smooth}));
  EXPECT_TRUE(document.NeedsSaving());
  const std::string lineSaved = ProjectFileText(document.ToProject());
  ASSERT_TRUE(std::holds_alternative<OpenedAs>(reopened.Open(lineSaved, "line.kestrava", view)));
  ASSERT_TRUE(reopened.LineFit().has_value());
  EXPECT_EQ(reopened.LineFit()->layers, 2);
  EXPECT_EQ(reopened.LineFit()->constraint->variation, 0.2);
  EXPECT_EQ(reopened.LineFit()->result.soundings[2].fit.model, document.LineFit()->result.soundings[2].fit.model);
  EXPECT_EQ(reopened.LineFit()->views[1].points, (std::vector<int>{1, 2, 3, 4}));
  ASSERT_TRUE(reopened.LineSmooth().has_value());
  EXPECT_EQ(reopened.LineSmooth()->models, document.LineSmooth()->models);
  EXPECT_FALSE(reopened.NeedsSaving());
  EXPECT_EQ(ProjectFileText(reopened.ToProject()), lineSaved);
}

// Whatever changes the data a result was computed on ends it, as it ends a
// fit: new data of the sounding end its every result and the line's; a
// change of the page's choices ends the smooth model and the scan, whose
// data it changes (the fit keeps the data it was asked with); what leaves
// the data as they were ends nothing.
TEST_F(Document, ADataChangeEndsTheSmoothModelScanAndLineResultsAsItEndsAFit) {
  struct Case {
    const char* name;
    void (*change)(SoundingDocument&, DocumentView&);
    bool fitEnds, smoothAndScanEnd, lineEnds;
  };
  const Case cases[] = {
      {"a point left out", [](SoundingDocument& d, DocumentView&) { ASSERT_TRUE(d.SetPointUsed(2, false)); }, true,
       true, true},
      {"a value edited",
       [](SoundingDocument& d, DocumentView&) {
         TSoundingData edited({0, 1, 2, 4, 4, 8, 16}, {0, 100, 90, 80, 99, 77, 66});
         edited.SetMN2({0, 0.5, 0.5, 0.5, 2, 2, 2});
         d.NewData(edited);
       },
       true, true, true},
      {"another sounding's point left out",
       [](SoundingDocument& d, DocumentView& v) {
         ASSERT_TRUE(d.SelectSounding(1, v));
         ASSERT_TRUE(d.SetPointUsed(1, false));
         ASSERT_TRUE(d.SelectSounding(0, v));
       },
       false, false, true},
      {"segments no longer shifted", [](SoundingDocument& d, DocumentView&) { d.SetShiftSegments(false); }, false, true,
       false},
      {"robust weights no longer applied", [](SoundingDocument& d, DocumentView&) { d.SetRobust(false); }, false, true,
       false},
      {"another data error", [](SoundingDocument& d, DocumentView&) { d.SetDataErrorPercent(5); }, false, true, false},
      {"another tolerance", [](SoundingDocument& d, DocumentView&) { d.SetTolerancePercent(10); }, false, false, false},
      {"another forward model", [](SoundingDocument& d, DocumentView&) { d.SetForward(ForwardEngine::Filter70); },
       false, false, false},
      {"the station named", [](SoundingDocument& d, DocumentView&) { d.SetStation({.name = "VES 9"}); }, false, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two soundings of six points in two MN/2 segments.
    TSoundingData data({0, 1, 2, 4, 4, 8, 16}, {0, 100, 90, 80, 88, 77, 66});
    data.SetMN2({0, 0.5, 0.5, 0.5, 2, 2, 2});
    ProjectSounding sounding;
    sounding.data = data;
    sounding.inputs.robust = true;
    sounding.inputs.shiftSegments = true;
    sounding.inputs.dataErrorPercent = 2;
    SoundingDocument d;
    d.Restore(Project({sounding, sounding}, 0));
    // The fit shown, robust with its segments shifted: the view is corrected
    // by its factors and weighted by its weights.
    FitResult shown = SomeFit(DefaultLayerModel());
    shown.weights = {1, 0.5, 1, 1, 1, 1};
    shown.segmentFactors = {{0.5, 1, 1.0}, {2, 1.1, 1.02}};
    ASSERT_TRUE(d.SetFit(d.Generation(), FitRequest{}, shown));
    ASSERT_TRUE(d.SetSmooth(d.Generation(), SomeSmooth(6)));
    ASSERT_TRUE(d.SetScan(d.Generation(), LayerScan{}));
    ASSERT_TRUE(d.SetLineFit(d.LineGeneration(), 2, std::nullopt, SomeLineFit({6, 6})));
    ASSERT_TRUE(d.SetLineSmooth(d.LineGeneration(), {SomeSmooth(6).model, SomeSmooth(6).model}));

    c.change(d, view);
    EXPECT_EQ(!d.Fit(), c.fitEnds);
    EXPECT_EQ(!d.Sounding().smooth, c.smoothAndScanEnd);
    EXPECT_EQ(!d.Sounding().scan, c.smoothAndScanEnd);
    EXPECT_EQ(!d.LineFit(), c.lineEnds);
    EXPECT_EQ(!d.LineSmooth(), c.lineEnds);
    // What ended is not saved either.
    const Project project = d.ToProject();
    EXPECT_EQ(!project.soundings[0].smooth, c.smoothAndScanEnd);
    EXPECT_EQ(!project.lineFit, c.lineEnds);
  }
}

// Work on any sounding counts as work to save, not only the one in hand.
TEST_F(Document, UnsavedResultsOfASoundingNotInHandStillCount) {
  ASSERT_TRUE(std::holds_alternative<OpenedAs>(document.OpenLine(kLineFiles, view)));
  Interpret();
  ASSERT_TRUE(document.SelectSounding(1, view));
  EXPECT_TRUE(document.NeedsSaving());
  document.MarkSaved("line.kestrava");
  EXPECT_FALSE(document.NeedsSaving());
  // Choosing another sounding is no change.
  ASSERT_TRUE(document.SelectSounding(0, view));
  EXPECT_FALSE(document.NeedsSaving());
}

}  // namespace
}  // namespace kestrava
