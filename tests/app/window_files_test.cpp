// Files through the real window: Open of sounding files and projects (also
// dropped on the window), Save of a project and its return, and the exports,
// read back as a user's other programs would read them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <array>
#include <charconv>

#include "commands/plot_layers.h"
#include "data/data_text.h"
#include "data/number_format.h"
#include "app/profile_window.h"
#include "files/project_file.h"
#include "plotpanel/point_mapping.h"
#include "report/report_subject.h"
#include "window_driver.h"

namespace kestrava {
namespace {

using kestrava::test::SameExceptStatus;
using kestrava::test::StateOf;
using kestrava::test::WindowState;

constexpr char kDecimalCommaTable[] =
    "AB/2 (m);rho_a (ohm.m)\r\n"
    "1,5;49,2\r\n"
    "2,5;48,1\r\n"
    "4;44,7\r\n";

// A field sounding with MN/2 and errors, 12 points from a three-layer earth.
constexpr char kFieldTable[] =
    "AB/2 (m),MN/2 (m),rhoa (ohm.m),error %\n"
    "2,0.5,48.9,3\n3,0.5,47.6,3\n5,0.5,44.2,3\n8,0.5,37.5,3\n12,0.5,29.6,3\n20,0.5,20.3,3\n"
    "20,5,20.6,3\n30,5,16.2,3\n50,5,15.9,3\n80,5,19.4,3\n120,5,24.6,3\n200,5,32.3,3\n";

std::string ShortestText(double value) {
  std::array<char, 32> text;
  return {text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr};
}

std::string ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

void WriteAll(const QString& path, const std::string& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.data(), static_cast<qint64>(text.size()));
}

class WindowFiles : public kestrava::test::AgreedWindow {
 protected:
  InterpretationPage& Page() { return *form.Interpretation; }
  QString Path(const char* name) const { return dir.filePath(name); }
  QString Written(const char* name, const std::string& text) {
    const QString path = Path(name);
    WriteAll(path, text);
    return path;
  }
  void WaitForJob(InterpretationPage& page) {
    QDeadlineTimer deadline(60000);
    while (page.JobRunning() && !deadline.hasExpired()) QTest::qWait(5);
    ASSERT_FALSE(page.JobRunning());
  }
  void AutoFit() {
    form.PageControl1->setCurrentWidget(form.TabSheet3);
    Press(Page().AutoFitButton);
    WaitForJob(Page());
    ASSERT_TRUE(Page().Result() != nullptr);
  }
  // The message boxes the window shows, closed once counted.
  int MessageBoxesShown() {
    const QList<QMessageBox*> boxes = form.findChildren<QMessageBox*>();
    for (QMessageBox* box : boxes) box->close();
    QApplication::processEvents();
    return static_cast<int>(boxes.size());
  }

  QTemporaryDir dir;
};

// The exports and the report are of the sounding in hand, whichever page
// shows it: Export is on every page, clear of the tabs and the page's own
// controls, and nothing covers it.
TEST_F(WindowFiles, ExportAndTheReportAreReachableFromEveryPage) {
  ShowExample();
  const QList<QAction*> items = form.ExportMenu->actions();
  const auto report = std::ranges::find_if(items, [](QAction* item) { return item->text() == "Report as PDF…"; });
  ASSERT_NE(report, items.end());
  const auto onForm = [this](const QWidget* w) { return QRect(w->mapTo(&form, QPoint(0, 0)), w->size()); };
  for (int index = 0; index < form.PageControl1->count(); ++index) {
    form.PageControl1->setCurrentIndex(index);
    QWidget* page = form.PageControl1->currentWidget();
    SCOPED_TRACE(page->objectName().toStdString());
    ASSERT_TRUE(form.ExportButton->isVisible());
    EXPECT_TRUE(form.ExportButton->isEnabled());
    EXPECT_TRUE((*report)->isEnabled());
    const QRect button = onForm(form.ExportButton);
    EXPECT_EQ(form.childAt(button.center()), form.ExportButton);
    EXPECT_FALSE(button.intersects(onForm(form.PageControl1->tabBar())));
    for (const QWidget* control : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (control->isVisible()) EXPECT_FALSE(button.intersects(onForm(control))) << control->objectName().toStdString();
  }
}

TEST_F(WindowFiles, OpenOfASemicolonTableWithDecimalCommasLoadsItAndClearsTheFit) {
  AutoFit();
  const QString path = Written("ves.csv", kDecimalCommaTable);
  form.PageControl1->setCurrentWidget(form.TabSheet2);
  ASSERT_TRUE(form.OpenFile(path));
  TSoundingData expected({0, 1.5, 2.5, 4}, {0, 49.2, 48.1, 44.7});
  EXPECT_EQ(form.SoundingData(), expected);
  EXPECT_EQ(MemoLines(), FormatDataText(expected));
  const WindowState state = StateOf(form);
  EXPECT_EQ(state.measured, (std::vector<test::PlotPoint>{test::StoredPoint(1.5, 49.2, kMeasuredColor),
                                                          test::StoredPoint(2.5, 48.1, kMeasuredColor),
                                                          test::StoredPoint(4, 44.7, kMeasuredColor)}));
  EXPECT_TRUE(state.calculated.empty());
  EXPECT_EQ(Status(), std::string(" Opened ves.csv: 3 points") + kFreshInterpretationText);
  EXPECT_FALSE(Page().Result() != nullptr);
  EXPECT_EQ(MessageBoxesShown(), 0);
  // The fit was never saved: Open asked first, and was told to discard it.
  EXPECT_EQ(questionsAsked, 1);
}

// A workbook opens from its first sheet, named in the status bar; one that
// cannot be read is refused naming its cell and changes nothing.
TEST_F(WindowFiles, OpenOfAWorkbookReadsItsFirstSheetAndSaysWhich) {
  form.PageControl1->setCurrentWidget(form.TabSheet2);
  const QString workbooks = KESTRAVA_WORKBOOKS;
  ASSERT_TRUE(form.OpenFile(workbooks + "/sounding.xlsx"));
  EXPECT_EQ(form.SoundingData().Count(), 6);
  EXPECT_EQ(Status(), std::string(" Opened sounding.xlsx: 6 points from the Excel workbook (.xlsx), sheet 'VES 7' "
                                  "(1 of 2)") + kFreshInterpretationText);
  const WindowState before = StateOf(form);
  EXPECT_FALSE(form.OpenFile(workbooks + "/formula-without-value.ods"));
  EXPECT_EQ(Status(), " formula-without-value.ods: sheet 'Data', cell B2: a formula without a stored value; open the "
                      "workbook in a spreadsheet program and save it");
  EXPECT_TRUE(SameExceptStatus(before, StateOf(form)));
}

// A chargeability sounding's Auto fit fits its layers' chargeabilities too,
// and the saved project keeps them, as kestrava-cli fit --ip does.
TEST_F(WindowFiles, AutoFitOfAChargeabilitySoundingFitsItsChargeabilities) {
  ASSERT_TRUE(form.OpenFile(QStringLiteral(KESTRAVA_EXAMPLES "/ves-ip.csv")));
  form.PageControl1->setCurrentWidget(form.TabSheet3);
  Press(form.Interpretation->AutoFitButton);
  QDeadlineTimer deadline(60000);
  while (form.Interpretation->JobRunning() && !deadline.hasExpired()) QTest::qWait(5);
  ASSERT_FALSE(form.Interpretation->JobRunning());
  const FitResult* fit = form.Interpretation->Result();
  ASSERT_NE(fit, nullptr);
  ASSERT_TRUE(fit->chargeability.has_value());
  EXPECT_EQ(fit->chargeability->layers.size(), static_cast<std::size_t>(fit->model.LayerCount()));
  // The example's second layer is the chargeable one.
  const auto& layers = fit->chargeability->layers;
  ASSERT_GE(layers.size(), 3u);
  EXPECT_GT(layers[1].value, 2 * layers[0].value);
  EXPECT_GT(layers[1].value, 2 * layers.back().value);
}

// A general-array file opens as a sounding, and the status bar says what was
// taken; a broken one is refused naming its line and changes nothing.
TEST_F(WindowFiles, OpenOfAGeneralArrayFileSaysWhatItTook) {
  form.PageControl1->setCurrentWidget(form.TabSheet2);
  ASSERT_TRUE(form.OpenFile(QStringLiteral(KESTRAVA_RES2DINV "/ves12_ip.dat")));
  EXPECT_EQ(form.SoundingData().Count(), 5);
  EXPECT_TRUE(form.SoundingData().HasChargeability());
  EXPECT_EQ(Status(), std::string(" Opened ves12_ip.dat: 5 points from the Res2DInv general array, 5 readings, 1 "
                                  "sounding, chargeability: yes") + kFreshInterpretationText);
  const WindowState before = StateOf(form);
  EXPECT_FALSE(form.OpenFile(Written("broken.dat", "VES\n1.0\n11\n0\nType of measurement\n0\n1\n0\n0\n"
                                                   "4 47 0 53 0 49 0\n")));
  EXPECT_EQ(Status(), " broken.dat: line 10: expected 10 numbers (4, x and z of C1, C2, P1, P2, the value), found 7");
  EXPECT_TRUE(SameExceptStatus(before, StateOf(form)));
}

TEST_F(WindowFiles, OpenKeepsMN2AndErrorsAndLoadOfTheUnchangedTextKeepsMN2) {
  ASSERT_TRUE(form.OpenFile(Written("field.csv", kFieldTable)));
  const TSoundingData& data = form.SoundingData();
  ASSERT_EQ(data.Count(), 12);
  EXPECT_EQ(data.MN2(1), 0.5);
  EXPECT_EQ(data.MN2(7), 5);
  EXPECT_EQ(data.ErrorPercent(12), 3);
  // The text Open wrote has the same AB/2, point for point: the same points
  // with their electrodes. The text holds no errors: they are gone.
  Load();
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(form.SoundingData().Count(), 12);
  EXPECT_EQ(form.SoundingData().MN2(1), 0.5);
  EXPECT_EQ(form.SoundingData().MN2(7), 5);
  EXPECT_FALSE(form.SoundingData().HasErrors());
}

TEST_F(WindowFiles, ARefusedFileChangesNothingAndSaysWhereInTheStatusBar) {
  const WindowState before = StateOf(form);
  const QString bad = Written("bad.csv", "AB/2;rhoa\n1;20\n3;n/a\n");
  form.PageControl1->setCurrentWidget(form.TabSheet2);
  EXPECT_FALSE(form.OpenFile(bad));
  EXPECT_EQ(Status(), " bad.csv, line 3: the rhoa column holds 'n/a', expected a number above 0");
  EXPECT_TRUE(SameExceptStatus(before, StateOf(form)));
  EXPECT_EQ(MessageBoxesShown(), 0);  // the user sees the data page and its status bar
  // Dropped, or opened while another page is shown, the refusal is shown in a box too.
  EXPECT_FALSE(form.OpenFile(bad, true));
  EXPECT_EQ(MessageBoxesShown(), 1);
  form.PageControl1->setCurrentWidget(form.TabSheet3);
  EXPECT_FALSE(form.OpenFile(Written("broken.kestrava", "{\"format\": \"kestrava-project\", \"version\": 1}")));
  EXPECT_EQ(Status(), " broken.kestrava: source_file is missing");
  EXPECT_EQ(MessageBoxesShown(), 1);
  EXPECT_FALSE(form.OpenFile(Path("missing.csv")));
  EXPECT_TRUE(Status().starts_with(" missing.csv: ")) << Status();
  EXPECT_EQ(MessageBoxesShown(), 1);
  EXPECT_TRUE(SameExceptStatus(before, StateOf(form)));
}

TEST_F(WindowFiles, SaveThenOpenRestoresDataModelFixedFlagsAndTheFitExactly) {
  ASSERT_TRUE(form.OpenFile(Written("field.csv", kFieldTable)));
  form.PageControl1->setCurrentWidget(form.TabSheet1);
  form.TrackBar1->setValue(4);
  form.StringGrid1->SetCells(2, 3, "30");
  form.StringGrid1->SetCells(1, 4, "120");
  form.StringGrid1->SetCells(2, 4, "99999");
  Calculate();
  ASSERT_EQ(Status(), "");
  form.StringGrid1->SetCells(2, 2, "not yet");  // texts are kept as typed
  form.PageControl1->setCurrentWidget(form.TabSheet3);
  Page().ParameterTable->item(1, 2)->setCheckState(Qt::Checked);  // rho2 fixed
  Page().ToleranceBox->setValue(7.5);
  AutoFit();
  Press(Page().EquivalenceButton);
  WaitForJob(Page());
  ASSERT_FALSE(Page().Ranges().empty());
  const QString path = Path("field.kestrava");
  ASSERT_TRUE(form.SaveProject(path));
  EXPECT_EQ(Status(), " Saved field.kestrava");
  const WindowState saved = StateOf(form);

  TForm1 reopened;
  reopened.Button3Click();
  ASSERT_TRUE(reopened.OpenFile(path));
  EXPECT_EQ(reopened.StatusBar1->Panels(1).Text(), " Opened field.kestrava: 12 points");
  const WindowState restored = StateOf(reopened);
  EXPECT_TRUE(SameExceptStatus(saved, restored));
  EXPECT_TRUE(reopened.SoundingData().HasMN2());
  const InterpretationPage& page = *reopened.Interpretation;
  EXPECT_EQ(page.SavedRows(), Page().SavedRows());
  EXPECT_TRUE(page.SavedRows()[1].resistivityFixed);
  EXPECT_EQ(page.TolerancePercent(), 7.5);
  ASSERT_TRUE(page.Result() != nullptr);
  EXPECT_EQ(page.Result()->model, Page().Result()->model);
  EXPECT_EQ(page.Result()->rmsPercent, Page().Result()->rmsPercent);
  EXPECT_EQ(page.Result()->layers[0].resistivityFactor, Page().Result()->layers[0].resistivityFactor);
  EXPECT_TRUE(page.Result()->layers[1].resistivityFixed);
  ASSERT_EQ(page.Ranges().size(), Page().Ranges().size());
  EXPECT_EQ(page.Ranges()[0].low, Page().Ranges()[0].low);
  EXPECT_EQ(page.ResultsTable->item(0, 3)->text(), Page().ResultsTable->item(0, 3)->text());
  EXPECT_EQ(page.RmsLabel->text(), Page().RmsLabel->text());
  EXPECT_TRUE(page.EquivalenceButton->isEnabled());
  // Saved again, it is the same file byte for byte.
  ASSERT_TRUE(reopened.SaveProject(Path("again.kestrava")));
  EXPECT_EQ(ReadAll(Path("again.kestrava")), ReadAll(path));
}

// Smooth and Suggest layers are saved with the project and shown again on
// Open as when they were found: the smooth model in the profile and the
// curve, its depth of investigation, the scan's bars and its suggestion.
// A change of the data they were found on ends them, there as in the file.
TEST_F(WindowFiles, TheSmoothModelAndTheLayerScanComeBackOnOpenAsFound) {
  ASSERT_TRUE(form.OpenFile(Written("field.csv", kFieldTable)));
  form.PageControl1->setCurrentWidget(form.TabSheet3);
  Press(Page().SmoothButton);
  WaitForJob(Page());
  Press(Page().SuggestLayersButton);
  WaitForJob(Page());
  ASSERT_TRUE(Page().Smooth() != nullptr);
  ASSERT_FALSE(Page().SuggestionLabel->text().isEmpty());
  const QString path = Path("smooth.kestrava");
  ASSERT_TRUE(form.SaveProject(path));

  TForm1 reopened;
  reopened.Button3Click();
  ASSERT_TRUE(reopened.OpenFile(path));
  InterpretationPage& page = *reopened.Interpretation;
  ASSERT_TRUE(page.Smooth() != nullptr);
  EXPECT_EQ(page.Smooth()->model, Page().Smooth()->model);
  ASSERT_TRUE(page.Smooth()->depthOfInvestigation.has_value());
  EXPECT_EQ(page.Smooth()->depthOfInvestigation->depth, Page().Smooth()->depthOfInvestigation->depth);
  EXPECT_EQ(page.SuggestionLabel->text(), Page().SuggestionLabel->text());
  for (const int layer : {1, 2, 3}) {
    SCOPED_TRACE(layer);
    EXPECT_EQ(page.ScanPlot->PointCount(layer), Page().ScanPlot->PointCount(layer));
    EXPECT_EQ(page.ProfilePlot->PointCount(layer), Page().ProfilePlot->PointCount(layer));
  }
  EXPECT_GT(page.ScanPlot->PointCount(1), 1);
  EXPECT_FALSE(reopened.isWindowModified());

  // Another data error gives other data: both go, from the page and the file.
  page.DataErrorBox->setValue(5);
  EXPECT_FALSE(page.Smooth() != nullptr);
  EXPECT_TRUE(page.SuggestionLabel->text().isEmpty());
  EXPECT_EQ(page.ScanPlot->PointCount(1) + page.ScanPlot->PointCount(2), 2);  // no bars
  ASSERT_TRUE(reopened.SaveProject(Path("again.kestrava")));
  const std::string again = ReadAll(Path("again.kestrava"));
  EXPECT_EQ(again.find("\"smooth\""), std::string::npos);
  EXPECT_EQ(again.find("\"layer_scan\""), std::string::npos);
}

// Exit, the close box, Open and a drop ask before work not saved goes: Save
// keeps it (and goes on), Discard goes on without it, Cancel stays.
TEST_F(WindowFiles, WorkNotSavedIsOfferedForSavingAndEachAnswerDoesWhatItSays) {
  struct Case {
    QMessageBox::StandardButton answer;
    bool goesOn;
    double savedError;
  };
  for (const Case& c : {Case{QMessageBox::Save, true, 4.5}, Case{QMessageBox::Discard, true, 0},
                        Case{QMessageBox::Cancel, false, 0}}) {
    SCOPED_TRACE(c.answer);
    TForm1 window;
    window.Button3Click();
    int asked = 0;
    window.SetSaveQuestion([&](const QString&) {
      ++asked;
      return c.answer;
    });
    const QString path = Written("p.kestrava", ProjectFileText(window.CurrentProject()));
    const std::string before = ReadAll(path);
    ASSERT_TRUE(window.OpenFile(path));
    EXPECT_TRUE(window.windowTitle().startsWith(QString::fromStdString(form.Caption()))) << window.windowTitle().toStdString();
    EXPECT_TRUE(window.windowTitle().endsWith("p.kestrava[*]"));
    EXPECT_FALSE(window.isWindowModified());
    window.Interpretation->DataErrorBox->setValue(4.5);
    EXPECT_TRUE(window.isWindowModified());
    // The close box and Exit, then Open of another file and a drop.
    EXPECT_EQ(window.close(), c.goesOn);
    EXPECT_EQ(asked, 1);
    const auto parsed = ParseProjectFile(ReadAll(path));
    ASSERT_TRUE(std::holds_alternative<Project>(parsed));
    EXPECT_EQ(std::get<Project>(parsed).Selected().inputs.dataErrorPercent, c.savedError);
    if (c.answer == QMessageBox::Discard) EXPECT_EQ(ReadAll(path), before);
    if (c.answer == QMessageBox::Save) {
      EXPECT_FALSE(window.isWindowModified());
      continue;
    }
    const int count = window.Document().Data().Count();
    EXPECT_EQ(window.OpenFile(Written("ves.csv", kDecimalCommaTable)), c.goesOn);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(window.Document().Data().Count(), c.goesOn ? 3 : count);
  }
}

// In the use without files nothing is asked: Exit ends at once, whatever
// was typed and calculated.
TEST_F(WindowFiles, WithoutFilesOrResultsExitAsksNothing) {
  form.StringGrid1->SetCells(1, 1, "70");
  Calculate();
  PasteAndLoad("3\n1 10 0\n2 20 0\n4 30 0\n");
  Press(form.Button5);
  EXPECT_EQ(questionsAsked, 0);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.windowTitle().toStdString(), form.Caption());
}

// A sounding opened after another's interpretation starts afresh: nothing
// fixed, start values from the layer table, no data error of the page's.
TEST_F(WindowFiles, OpeningASoundingStartsAFreshInterpretation) {
  form.PageControl1->setCurrentWidget(form.TabSheet3);
  Page().ParameterTable->item(0, 2)->setCheckState(Qt::Checked);
  Page().ParameterTable->item(1, 4)->setCheckState(Qt::Checked);
  Page().ParameterTable->item(0, 1)->setText("77");
  Page().DataErrorBox->setValue(3);
  AutoFit();
  ASSERT_TRUE(form.OpenFile(Written("field.csv", kFieldTable)));
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(Page().ParameterTable->item(row, 2)->checkState(), Qt::Unchecked);
    if (row < 2) EXPECT_EQ(Page().ParameterTable->item(row, 4)->checkState(), Qt::Unchecked);
  }
  EXPECT_EQ(Page().ParameterTable->item(0, 1)->text(), "50");
  EXPECT_EQ(Page().DataErrorBox->value(), 0);
  EXPECT_EQ(Page().DataErrorPercent(), 0);
  EXPECT_FALSE(Page().Result() != nullptr);
  EXPECT_TRUE(Page().RmsLabel->text().isEmpty());
  EXPECT_NE(Status().find("fresh interpretation"), std::string::npos) << Status();
}

// Values the boxes cannot show, or not to the last digit, are kept as the
// project holds them and saved again so.
TEST_F(WindowFiles, AProjectsDataErrorAndToleranceComeBackValueForValue) {
  ProjectSounding project = form.CurrentProject().Selected();
  for (const auto& [error, tolerance] : {std::pair{0.04, 5000.0}, std::pair{2.25, 0.05}}) {
    project.inputs.dataErrorPercent = error;
    project.inputs.tolerancePercent = tolerance;
    const QString path = Written("values.kestrava", ProjectFileText(project));
    ASSERT_TRUE(form.OpenFile(path));
    EXPECT_EQ(Page().DataErrorPercent(), error);
    EXPECT_EQ(Page().TolerancePercent(), tolerance);
    EXPECT_FALSE(form.isWindowModified());
    ASSERT_TRUE(form.SaveProject(Path("again.kestrava")));
    EXPECT_EQ(ReadAll(Path("again.kestrava")), ReadAll(path));
  }
}

TEST_F(WindowFiles, AProjectAndAReportTakeThePagesDataErrorAndTheSAndTRanges) {
  form.PageControl1->setCurrentWidget(form.TabSheet3);
  Page().DataErrorBox->setValue(3.5);
  AutoFit();
  Press(Page().EquivalenceButton);
  WaitForJob(Page());
  ASSERT_FALSE(Page().Products().empty());
  const ProjectSounding project = form.CurrentProject().Selected();
  EXPECT_EQ(project.inputs.dataErrorPercent, 3.5);
  ASSERT_TRUE(project.fit.has_value());
  ASSERT_EQ(project.fit->products.size(), Page().Products().size());
  EXPECT_EQ(project.fit->products[0].high, Page().Products()[0].high);
  // The fit was weighted by the page's error; the data set itself was not.
  EXPECT_TRUE(project.fit->request.data.HasErrors());
  EXPECT_EQ(project.fit->request.data.ErrorPercent(1), 3.5);
  EXPECT_FALSE(project.data.HasErrors());
  const ReportSubject subject = form.CurrentReportSubject();
  ASSERT_EQ(subject.products.size(), Page().Products().size());
  EXPECT_EQ(subject.products[0].low, Page().Products()[0].low);

  // Saved and opened again, the page shows the same: the error field, the
  // weighted fit with its chi^2 and start counts, the S and T ranges.
  const QString path = Path("weighted.kestrava");
  ASSERT_TRUE(form.SaveProject(path));
  TForm1 reopened;
  ASSERT_TRUE(reopened.OpenFile(path));
  InterpretationPage& page = *reopened.Interpretation;
  EXPECT_EQ(page.DataErrorPercent(), 3.5);
  EXPECT_EQ(page.RmsLabel->text(), Page().RmsLabel->text());
  ASSERT_EQ(page.Products().size(), Page().Products().size());
  EXPECT_EQ(page.Products()[0].high, Page().Products()[0].high);
  EXPECT_EQ(page.ShownFit()->request.data.ErrorPercent(1), 3.5);
}

TEST_F(WindowFiles, ASaveThatCannotBeWrittenSaysSoAndLeavesTheOldFileAsItWas) {
  const QString path = Path("old.kestrava");
  ASSERT_TRUE(form.SaveProject(path));
  const std::string old = ReadAll(path);
  ASSERT_FALSE(old.empty());
  MessageBoxesShown();
  PasteAndLoad("1\n10 100 0\n");
  // A regular file where the folder should be stops even root.
  EXPECT_FALSE(form.SaveProject(path + "/new.kestrava"));
  EXPECT_TRUE(Status().starts_with(" Cannot save new.kestrava: ")) << Status();
  EXPECT_EQ(MessageBoxesShown(), 1);
  EXPECT_EQ(ReadAll(path), old);
  // A folder the user may not write to: permissions hold for anyone but root.
  if (geteuid() != 0) {
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_FALSE(form.SaveProject(path));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(MessageBoxesShown(), 1);
  }
}

// Whether every point of a plot layer shows as a dot of its colour: at its
// centre in the panel's own picture, and within a pixel or two of twice its
// place in the picture at twice the size.
void ExpectDots(const TPlotPanel& panel, int layer, const QImage& once, const QImage& twice) {
  const PointMapping map = panel.Mapping();
  const auto& points = panel.LayerPoints(layer);
  ASSERT_GT(points.size(), 1u);
  for (std::size_t i = 1; i < points.size(); ++i) {
    const QColor colour = lcl::ToQColor(points[i].Color);
    const lcl::TRect dot = DotRect(map, points[i].X, points[i].Y, panel.PlotPen().Width(), layer == kCalculatedLayer);
    // In the pictures' coordinates, which start at the bevel's inside.
    const QPoint centre =
        QPoint((dot.Left + dot.Right) / 2, (dot.Top + dot.Bottom) / 2) - QPoint(panel.InnerRect().Left, panel.InnerRect().Top);
    EXPECT_EQ(once.pixelColor(centre), colour) << "point " << i;
    int hits = 0;
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy) hits += twice.pixelColor(2 * centre + QPoint(dx, dy)) == colour;
    EXPECT_GE(hits, 9) << "point " << i;
  }
}

TEST_F(WindowFiles, TheCurvePlotExportsAsThePanelsPictureAtOnceAndTwiceTheSize) {
  const TPlotPanel& panel = form.PlotPanel();
  const auto exported = [this, &panel](int layer) {
    ASSERT_TRUE(form.ExportCurvePicture(Path("curve.png"), 1));
    ASSERT_TRUE(form.ExportCurvePicture(Path("curve@2x.png"), 2));
    EXPECT_EQ(Status(), " Saved curve@2x.png");
    const QImage once(Path("curve.png"));
    const QImage twice(Path("curve@2x.png"));
    // The panel's picture is all of it inside the bevel.
    const lcl::TRect inner = panel.InnerRect();
    ASSERT_EQ(once.size(), QSize(inner.Width(), inner.Height()));
    ASSERT_EQ(twice.size(), 2 * once.size());
    EXPECT_EQ(once, panel.PlotBMP()
                        .Image()
                        .copy(inner.Left, inner.Top, inner.Width(), inner.Height())
                        .convertToFormat(once.format()));
    ExpectDots(panel, layer, once, twice);
  };
  exported(kMeasuredLayer);  // red; after Calculate the blue ones lie over some of them
  Calculate();
  exported(kCalculatedLayer);
}

// A field sheet in two MN/2 segments: at twice the size the picture is the
// panel's own drawn finer, with the lines that join each segment's points and
// no edge of another colour than the panel's picture has.
TEST_F(WindowFiles, TheCurveAtTwiceTheSizeKeepsTheSegmentLinesAndTheEdgesOfThePicture) {
  ASSERT_TRUE(form.OpenFile(Written("field.csv", kFieldTable)));
  const TPlotPanel& panel = form.PlotPanel();
  ASSERT_FALSE(panel.LayerJoins(kMeasuredLayer).empty());
  ASSERT_TRUE(form.ExportCurvePicture(Path("curve.png"), 1));
  ASSERT_TRUE(form.ExportCurvePicture(Path("curve@2x.png"), 2));
  const QImage once = QImage(Path("curve.png")).convertToFormat(QImage::Format_RGB32);
  const QImage twice = QImage(Path("curve@2x.png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(twice.size(), 2 * once.size());

  // Each join's middle is drawn in the measured colour.
  const PointMapping map = panel.Mapping();
  const QPointF corner(panel.InnerRect().Left, panel.InnerRect().Top);
  const QColor red = lcl::ToQColor(kMeasuredColor);
  for (const PointJoin& join : panel.LayerJoins(kMeasuredLayer)) {
    const QPointF middle = QPointF(map.x0 + (map.U(join.X1) + map.U(join.X2)) / 2,
                                   map.yb - (map.V(join.Y1) + map.V(join.Y2)) / 2) -
                           corner;
    int hits = 0;
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy)
        hits += twice.pixelColor((2 * middle).toPoint() + QPoint(dx, dy)) == red;
    EXPECT_GT(hits, 0) << "join at AB/2 " << static_cast<double>(join.X1);
  }
  // Along every edge both pictures show the panel's face, nothing white
  // from under the bevel, and the larger the colour of the pixel it stands for.
  const QRgb face = lcl::ToQRgb(panel.Color());
  int differing = 0;
  for (int x = 0; x < twice.width(); ++x)
    for (const int y : {0, 1, twice.height() - 2, twice.height() - 1})
      differing += twice.pixel(x, y) != face || once.pixel(x / 2, y / 2) != face;
  for (int y = 0; y < twice.height(); ++y)
    for (const int x : {0, 1, twice.width() - 2, twice.width() - 1})
      differing += twice.pixel(x, y) != face || once.pixel(x / 2, y / 2) != face;
  EXPECT_EQ(differing, 0);
}

// What Smooth and Suggest layers found is in the report: the smooth model's
// line in the profile with its misfit, and a bar per layer count.
TEST_F(WindowFiles, TheReportShowsTheSmoothModelAndTheLayerCountsWhereTheyWereFound) {
  ASSERT_TRUE(form.OpenFile(Written("field.csv", kFieldTable)));
  form.PageControl1->setCurrentWidget(form.TabSheet3);
  ASSERT_TRUE(form.ExportReport(Path("plain.pdf")));
  Press(Page().SmoothButton);
  WaitForJob(Page());
  ASSERT_TRUE(Page().Smooth() != nullptr);
  Press(Page().SuggestLayersButton);
  WaitForJob(Page());
  const ReportSubject subject = form.CurrentReportSubject();
  ASSERT_TRUE(subject.scan.has_value());
  ASSERT_TRUE(form.ExportReport(Path("report.pdf")));

  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const auto text = [&pdftotext](const QString& pdf) {
    QProcess process;
    process.start(pdftotext, {"-layout", pdf, "-"});
    process.waitForFinished(30000);
    return process.readAllStandardOutput().toStdString();
  };
  const std::string plain = text(Path("plain.pdf"));
  EXPECT_EQ(plain.find("Smooth model"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("Suggest layers"), std::string::npos) << plain;

  const std::string report = text(Path("report.pdf"));
  EXPECT_NE(report.find("Smooth model (orange): RMS " + FormatReadable(Page().Smooth()->rmsPercent, 4) + " %"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("Suggest layers: " + std::to_string(subject.scan->suggestedLayerCount) + " suggested"),
            std::string::npos)
      << report;
  for (const LayerCountFit& fit : subject.scan->fits)
    EXPECT_NE(report.find(FormatReadable(fit.rmsPercent, 2)), std::string::npos) << fit.layerCount << report;
  // The figures the report always gives: the forward engine with the RMS,
  // χ² where the data carry errors, and the data error.
  EXPECT_NE(report.find("forward model)"), std::string::npos) << report;
  EXPECT_NE(report.find("χ² "), std::string::npos) << report;
  EXPECT_NE(report.find("Data error: 3 % on every point"), std::string::npos) << report;
}

TEST_F(WindowFiles, TheTablesAndTheReportHoldTheFittedModelAndTheData) {
  AutoFit();
  const FitResult fit = *Page().Result();
  ASSERT_TRUE(form.ExportDataCsv(Path("data.csv")));
  ASSERT_TRUE(form.ExportModelCsv(Path("model.csv")));
  ASSERT_TRUE(form.ExportReport(Path("report.pdf")));
  const std::string data = ReadAll(Path("data.csv"));
  EXPECT_TRUE(data.starts_with("AB/2 (m),rho_a (ohm.m),calculated (ohm.m),residual %\n5,49.24,")) << data;
  EXPECT_EQ(std::count(data.begin(), data.end(), '\n'), 27);
  // The exported data open as a sounding file again.
  ASSERT_TRUE(form.OpenFile(Path("data.csv")));
  EXPECT_EQ(form.SoundingData().Count(), 26);
  const std::string model = ReadAll(Path("model.csv"));
  EXPECT_TRUE(model.starts_with("layer,resistivity (ohm.m),resistivity factor,")) << model;
  EXPECT_NE(model.find("\n1," + ShortestText(fit.model.Resistivity(1)) + ","), std::string::npos) << model;

  const std::string pdf = ReadAll(Path("report.pdf"));
  ASSERT_TRUE(pdf.starts_with("%PDF-"));
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  QProcess process;
  process.start(pdftotext, {"-layout", Path("report.pdf"), "-"});
  ASSERT_TRUE(process.waitForFinished(30000));
  const std::string text = process.readAllStandardOutput().toStdString();
  EXPECT_NE(text.find("Model: last fit, 3 layers"), std::string::npos) << text;
  EXPECT_NE(text.find("Data error: none"), std::string::npos) << "the example carries no errors\n" << text;
  for (int layer = 1; layer <= 3; ++layer)
    EXPECT_NE(text.find(FormatReadable(fit.model.Resistivity(layer), 4)), std::string::npos) << layer << text;
  EXPECT_NE(text.find("RMS " + FormatReadable(fit.rmsPercent, 4) + " %"), std::string::npos) << text;
  EXPECT_NE(text.find("26 points"), std::string::npos) << text;
  EXPECT_NE(text.find(std::string("Kestrava ") + ProgramVersion()), std::string::npos) << text;
}

TEST_F(WindowFiles, AFileDroppedOnTheWindowIsOpenedButNotBeforeAgree) {
  const QString path = Written("ves.csv", kDecimalCommaTable);
  const auto drop = [&path](QWidget& target) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &dropped);
    return enter.isAccepted();
  };
  TForm1 covered;
  EXPECT_FALSE(drop(covered));
  EXPECT_EQ(covered.SoundingData().Count(), 26);
  EXPECT_TRUE(drop(form));
  EXPECT_EQ(form.SoundingData().Count(), 3);
  // On the data text, which takes dropped text itself, a file is opened too.
  PasteAndLoad("1\n10 100 0\n");
  EXPECT_TRUE(drop(*form.Memo1->viewport()));
  EXPECT_EQ(form.SoundingData().Count(), 3);
  EXPECT_EQ(MemoLines(), FormatDataText(form.SoundingData()));
}

// Three soundings of a line, each its own file without a place.
class WindowLine : public WindowFiles {
 protected:
  QStringList LineFiles() {
    return {Written("v1.csv", "AB/2,rhoa\n1,50\n1.5,49\n2,48\n3,45\n4,40\n6,34\n8,30\n12,26\n20,24\n30,25\n50,31\n"),
            Written("v2.csv", "# name: VES 2\nAB/2,rhoa\n1,60\n2,55\n4,41\n8,28\n12,22\n20,20\n30,21\n"),
            Written("v3.csv", "AB/2,rhoa\n1,20\n2,22\n4,30\n8,45\n12,52\n20,60\n")};
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < form.SoundingBox->count(); ++i) names.push_back(form.SoundingBox->itemText(i).toStdString());
    return names;
  }
  // As the user picks a sounding in the selector.
  void Choose(int index) {
    form.SoundingBox->setCurrentIndex(index);
    emit form.SoundingBox->activated(index);
  }
};

TEST_F(WindowLine, SeveralFilesOpenAsSoundingsShownInASelectorThatTakesNoControlsPlace) {
  EXPECT_TRUE(form.SoundingBox->isHidden());
  ASSERT_TRUE(form.OpenFiles(LineFiles()));
  EXPECT_EQ(form.Document().SoundingCount(), 3u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"v1", "VES 2", "v3"}));
  EXPECT_EQ(form.SoundingBox->currentIndex(), 0);
  EXPECT_FALSE(form.SoundingBox->isHidden());
  EXPECT_EQ(form.SoundingData().Count(), 11);
  EXPECT_EQ(Status(), std::string(" Opened 3 files: 3 soundings; v1, 11 points") + kFreshInterpretationText);
  // The page's own controls stay where they are, clear of the selector.
  for (QWidget* control : form.TabSheet2->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control == form.SoundingBox || control == form.SoundingLabel || control->isHidden()) continue;
    SCOPED_TRACE(control->objectName().toStdString());
    EXPECT_FALSE(control->geometry().intersects(form.SoundingBox->geometry()));
    EXPECT_FALSE(control->geometry().intersects(form.SoundingLabel->geometry()));
  }
  // One file opens as it always has: one sounding, no selector.
  ASSERT_TRUE(form.OpenFiles({Path("v2.csv")}));
  EXPECT_EQ(form.Document().SoundingCount(), 1u);
  EXPECT_TRUE(form.SoundingBox->isHidden());
  EXPECT_EQ(Status(), std::string(" Opened v2.csv: 7 points") + kFreshInterpretationText);
}

// Each sounding keeps its data text, layer table, Calculate model and fit
// through switching back and forth; Save writes them all, and the project
// opens again the same.
TEST_F(WindowLine, SwitchingKeepsEachSoundingsOwnWorkAndSaveWritesThemAll) {
  ASSERT_TRUE(form.OpenFiles(LineFiles()));
  // The first: a four-layer table, Calculate, a fit.
  form.TrackBar1->setValue(4);
  form.StringGrid1->SetCells(1, 4, "200");
  form.StringGrid1->SetCells(2, 4, "99999");
  Calculate();
  AutoFit();
  const std::vector<std::string> firstText = MemoLines();
  const QString firstRms = Page().RmsLabel->text();
  const FitResult firstFit = *Page().Result();

  Choose(1);
  EXPECT_EQ(form.Document().SelectedSounding(), 1u);
  EXPECT_TRUE(form.windowTitle().endsWith(QString::fromUtf8("v1.csv — VES 2[*]"))) << form.windowTitle().toStdString();
  EXPECT_EQ(MemoLines(), FormatDataText(form.SoundingData()));
  EXPECT_EQ(form.SoundingData().Count(), 7);
  EXPECT_FALSE(Page().Result() != nullptr);
  EXPECT_EQ(form.Label4->Caption(), "3");
  EXPECT_TRUE(StateOf(form).calculated.empty());
  // The report and the exports are of the sounding chosen.
  EXPECT_EQ(form.CurrentReportSubject().data.Count(), 7);
  EXPECT_EQ(form.CurrentReportSubject().data.Station().name, "VES 2");
  EXPECT_EQ(form.CurrentReportSubject().source, ModelSource::LastCalculate);
  // The second's own edit: a point typed away from its data text.
  Paste("2\n1 60 0\n2 55 0\n");
  Load();
  ASSERT_EQ(form.SoundingData().Count(), 2);

  Choose(0);
  EXPECT_EQ(MemoLines(), firstText);
  EXPECT_EQ(form.Label4->Caption(), "4");
  EXPECT_EQ(form.StringGrid1->Cells(1, 4), "200");
  EXPECT_FALSE(StateOf(form).calculated.empty());
  ASSERT_TRUE(Page().Result() != nullptr);
  EXPECT_EQ(Page().Result()->model, firstFit.model);
  EXPECT_EQ(Page().RmsLabel->text(), firstRms);
  EXPECT_EQ(form.CurrentReportSubject().source, ModelSource::LastFit);
  EXPECT_EQ(form.CurrentReportSubject().model, firstFit.model);
  Choose(1);
  EXPECT_EQ(form.SoundingData().Count(), 2);
  EXPECT_FALSE(Page().Result() != nullptr);

  const QString path = Path("line.kestrava");
  ASSERT_TRUE(form.SaveProject(path));
  const std::string saved = ReadAll(path);
  TForm1 reopened;
  ASSERT_TRUE(reopened.OpenFile(path));
  EXPECT_EQ(reopened.Document().SoundingCount(), 3u);
  EXPECT_EQ(reopened.Document().SelectedSounding(), 1u);
  EXPECT_FALSE(reopened.SoundingBox->isHidden());
  EXPECT_EQ(ProjectFileText(reopened.CurrentProject()), saved);
  ASSERT_TRUE(reopened.SelectSounding(0));
  ASSERT_TRUE(reopened.Interpretation->Result() != nullptr);
  EXPECT_EQ(reopened.Interpretation->RmsLabel->text(), firstRms);
}

// A fit running for one sounding is let go when another is chosen: it lands
// in neither. Work on a sounding not in hand still asks to be saved.
TEST_F(WindowLine, AFitForOneSoundingNeverLandsInAnotherAndAnySoundingsWorkCounts) {
  ASSERT_TRUE(form.OpenFiles(LineFiles()));
  form.PageControl1->setCurrentWidget(form.TabSheet3);
  Press(Page().AutoFitButton);
  ASSERT_TRUE(Page().JobRunning());
  Choose(2);
  EXPECT_FALSE(Page().JobRunning());
  QTest::qWait(200);
  EXPECT_FALSE(Page().Result() != nullptr);
  Choose(0);
  EXPECT_FALSE(Page().Result() != nullptr);

  AutoFit();
  Choose(1);
  questionsAsked = 0;
  answer = QMessageBox::Cancel;
  EXPECT_FALSE(form.OpenFiles({Path("v1.csv")}));
  EXPECT_EQ(questionsAsked, 1);
  EXPECT_EQ(form.Document().SoundingCount(), 3u);
}

// The profile view shows the project's line when it holds several soundings.
TEST_F(WindowLine, TheProfileViewShowsTheProjectsSoundings) {
  ASSERT_TRUE(form.OpenFiles(LineFiles()));
  QAction* sections = nullptr;
  for (QAction* action : form.ExportMenu->actions())
    if (action->text().startsWith("Sections of a line")) sections = action;
  ASSERT_NE(sections, nullptr);
  sections->trigger();
  auto* view = form.findChild<ProfileWindow*>("ProfileWindow", Qt::FindDirectChildrenOnly);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Picture().line.Count(), 3);
  EXPECT_EQ(view->Picture().line.stations[1].name, "VES 2");
  EXPECT_EQ(view->Picture().line.stations[2].distance, 200);
  QDeadlineTimer deadline(60000);
  while (view->Fitting() && !deadline.hasExpired()) QTest::qWait(10);
  EXPECT_FALSE(view->Fitting());
}

}  // namespace
}  // namespace kestrava
