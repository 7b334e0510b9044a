// The profile view as a user meets it: opened from the main window, a line
// read and fitted in the background, its sections shown and exported, and a
// file that cannot be read changing nothing.
#include "app/profile_window.h"
#include "files/project_file.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "app/main_window.h"
#include "inversion/job_control.h"

namespace kestrava {
namespace {

constexpr const char* kLine =
    "station,x,z,AB/2,rhoa\n"
    "A,0,100,1,50\nA,0,100,3,40\nA,0,100,10,30\nA,0,100,30,60\nA,0,100,100,150\n"
    "B,80,98,1,55\nB,80,98,3,42\nB,80,98,10,28\nB,80,98,30,50\nB,80,98,100,140\n";

QString Write(const QTemporaryDir& dir, const char* name, const std::string& text) {
  const QString path = dir.filePath(name);
  std::ofstream(path.toStdString()) << text;
  return path;
}

bool WaitForFit(const ProfileWindow& window) {
  return QTest::qWaitFor([&] { return !window.Fitting(); }, 30000);
}

TEST(ProfileWindow, OpensFromTheMainWindowAndResizes) {
  TForm1 form;
  QAction* open = nullptr;
  for (QAction* action : form.ExportMenu->actions())
    if (action->text().startsWith("Sections of a line")) open = action;
  ASSERT_NE(open, nullptr);
  open->trigger();
  auto* view = dynamic_cast<ProfileWindow*>(form.findChild<QWidget*>("ProfileWindow"));
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isWindow());
  EXPECT_TRUE(view->isVisible());
  const QSize before = form.size();
  view->resize(1300, 900);
  EXPECT_EQ(view->size(), QSize(1300, 900));
  EXPECT_EQ(form.size(), before);
  open->trigger();  // asked again: the same view
  EXPECT_EQ(form.findChildren<QWidget*>("ProfileWindow").size(), 1);
}

// The sections view of the main window's project, opened from its menu.
ProfileWindow* OpenSections(TForm1& form) {
  for (QAction* action : form.ExportMenu->actions())
    if (action->text().startsWith("Sections of a line")) action->trigger();
  return dynamic_cast<ProfileWindow*>(form.findChild<QWidget*>("ProfileWindow"));
}

// What the sections view finds for the project's line is kept with the
// project, each sounding's part with it though the line orders them by
// place; opened again, the sections show it at once, without fitting again;
// new data of a sounding end it.
TEST(ProfileWindow, AProjectsLineKeepsWhatItsSectionsFoundAndShowsThemAgain) {
  QTemporaryDir dir;
  std::vector<ProjectSounding> soundings(3);
  const double x[] = {160, 0, 80};
  for (std::size_t i = 0; i < soundings.size(); ++i) {
    // Enough points for the view's three layers.
    soundings[i].data = TSoundingData({0, 1, 2, 3, 5, 10, 20, 30, 100},
                                      {0, 50, 46, 40 + static_cast<double>(i), 35, 30, 40, 60, 150});
    soundings[i].sourceFile = "s" + std::to_string(i) + ".csv";
    soundings[i].layerTable = {3, {"50", "10", "80"}, {"9", "45", "99999"}};
    soundings[i].x = x[i];
  }
  TForm1 form;
  form.Button3Click();
  ASSERT_TRUE(form.OpenFile(Write(dir, "line.kestrava", ProjectFileText(Project(soundings, 0)))));
  ProfileWindow* view = OpenSections(form);
  ASSERT_NE(view, nullptr);
  view->SmoothBox->setChecked(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view->Smoothing() && !view->Fitting(); }, 60000));
  ASSERT_EQ(view->Picture().models.size(), 3u) << view->StatusText().toStdString();
  ASSERT_EQ(view->Picture().smooth.size(), 3u) << view->StatusText().toStdString();
  const SectionPicture found = view->Picture();
  const QString status = view->StatusText();
  EXPECT_TRUE(form.isWindowModified());
  const Project kept = form.CurrentProject();
  ASSERT_TRUE(kept.lineFit.has_value());
  ASSERT_TRUE(kept.lineSmooth.has_value());
  // s0 stands last on the line, s1 first.
  EXPECT_EQ(kept.lineFit->result.soundings[0].fit.model, found.models[2].model);
  EXPECT_EQ(kept.lineFit->result.soundings[1].fit.model, found.models[0].model);
  EXPECT_EQ(kept.lineSmooth->models[0], found.smooth[2].model);
  const QString path = dir.filePath("kept.kestrava");
  ASSERT_TRUE(form.SaveProject(path));

  TForm1 reopened;
  reopened.Button3Click();
  ASSERT_TRUE(reopened.OpenFile(path));
  ProfileWindow* again = OpenSections(reopened);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->Fitting());
  EXPECT_FALSE(again->Smoothing());
  ASSERT_EQ(again->Picture().models.size(), 3u);
  ASSERT_EQ(again->Picture().smooth.size(), 3u);
  for (std::size_t s = 0; s < 3; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(again->Picture().line.stations[s].name, found.line.stations[s].name);
    EXPECT_EQ(again->Picture().models[s].model, found.models[s].model);
    EXPECT_EQ(again->Picture().smooth[s].model, found.smooth[s].model);
  }
  EXPECT_EQ(again->Picture().fit, found.fit);
  EXPECT_EQ(again->StatusText().mid(again->StatusText().indexOf(": ")), status.mid(status.indexOf(": ")));
  EXPECT_FALSE(reopened.isWindowModified());

  reopened.Interpretation->SetPointUsed(2, false);
  EXPECT_FALSE(reopened.CurrentProject().lineFit.has_value());
  EXPECT_FALSE(reopened.CurrentProject().lineSmooth.has_value());
}

// A job whose thread has returned still runs for the window's callers until
// its result is shown: a wait for the end of a fit or of the smooth models
// never sees the line without what it waited for.
TEST(ProfileWindow, AJobRunsUntilItsResultIsShown) {
  QTemporaryDir dir;
  ProfileWindow window;
  window.LayersBox->setValue(2);
  ASSERT_TRUE(window.OpenFiles({Write(dir, "line.csv", kLine)}));
  window.SmoothBox->setChecked(true);
  // Both threads return; their results wait in the event queue.
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_TRUE(window.Fitting());
  EXPECT_TRUE(window.Smoothing());
  EXPECT_TRUE(window.Picture().models.empty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Fitting() && !window.Smoothing(); }, 60000));
  EXPECT_EQ(window.Picture().models.size(), 2u) << window.StatusText().toStdString();
  EXPECT_EQ(window.Picture().smooth.size(), 2u) << window.StatusText().toStdString();
}

TEST(ProfileWindow, ReadsFitsAndExportsALine) {
  QTemporaryDir dir;
  ProfileWindow window;
  window.LayersBox->setValue(2);
  ASSERT_TRUE(window.OpenFiles({Write(dir, "line.csv", kLine)}));
  EXPECT_EQ(window.Picture().line.Count(), 2);
  ASSERT_TRUE(WaitForFit(window));
  ASSERT_EQ(window.Picture().models.size(), 2u) << window.StatusText().toStdString();
  EXPECT_EQ(window.Picture().models[0].model.LayerCount(), 2);
  EXPECT_TRUE(window.StatusText().contains("line RMS")) << window.StatusText().toStdString();

  // The smooth section is found once asked for, and shown beneath the others.
  EXPECT_EQ(SectionPanels(window.Picture()).size(), 2u);
  window.SmoothBox->setChecked(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Smoothing(); }, 60000));
  ASSERT_EQ(window.Picture().smooth.size(), 2u) << window.StatusText().toStdString();
  EXPECT_GT(window.Picture().smooth[0].model.LayerCount(), 10);
  EXPECT_EQ(SectionPanels(window.Picture()).back(), SectionPanel::Smooth);
  EXPECT_TRUE(window.StatusText().contains("line RMS")) << window.StatusText().toStdString();
  window.SmoothBox->setChecked(false);
  EXPECT_EQ(SectionPanels(window.Picture()).size(), 2u);
  window.SmoothBox->setChecked(true);
  EXPECT_FALSE(window.Smoothing());  // found before: shown again at once
  EXPECT_EQ(SectionPanels(window.Picture()).size(), 3u);

  EXPECT_TRUE(window.ExportPng(dir.filePath("s.png")));
  EXPECT_FALSE(QImage(dir.filePath("s.png")).isNull());
  EXPECT_TRUE(window.ExportPdf(dir.filePath("s.pdf")));
  EXPECT_FALSE(window.ExportPdf(dir.filePath("no/such/folder/s.pdf")));
  EXPECT_TRUE(window.StatusText().contains("cannot be written"));

  // A file that cannot be read leaves the line and its models as they were.
  EXPECT_FALSE(window.OpenFiles({Write(dir, "bad.csv", "station,x,AB/2,rhoa\nA,0,1,50\nA,0,3,x\n")}));
  EXPECT_EQ(window.StatusText().toStdString(), "bad.csv:3: the rhoa column holds 'x', expected a number above 0");
  EXPECT_EQ(window.Picture().line.Count(), 2);
  EXPECT_EQ(window.Picture().models.size(), 2u);
  // So does a line with no room for a sounding in its sections.
  EXPECT_FALSE(window.OpenFiles({Write(dir, "one.csv", "station,x,AB/2,rhoa\nA,5,1,50\nA,5,3,40\nB,5,1,55\n")}));
  EXPECT_EQ(window.StatusText().toStdString(),
            "soundings stand at one place, 5 m along the line (A, B): a section needs each sounding at a place of its "
            "own");
  EXPECT_EQ(window.Picture().line.Count(), 2);

  // A project of the line's soundings is read as the line; mixed with other
  // files it is refused.
  std::vector<ProjectSounding> soundings(3);
  for (std::size_t i = 0; i < soundings.size(); ++i) {
    soundings[i].data = TSoundingData({0, 1, 3, 10}, {0, 50, 45 - 5.0 * static_cast<double>(i), 80});
    soundings[i].sourceFile = "s" + std::to_string(i) + ".csv";
    soundings[i].layerTable = {3, {"50", "10", "80"}, {"9", "45", "99999"}};
  }
  const QString project = Write(dir, "line.kestrava", ProjectFileText(Project(soundings, 0)));
  EXPECT_FALSE(window.OpenFiles({project, dir.filePath("line.csv")}));
  EXPECT_EQ(window.StatusText().toStdString(), "line.kestrava: a project holds its line itself: open it alone");
  ASSERT_TRUE(window.OpenFiles({project}));
  ASSERT_EQ(window.Picture().line.Count(), 3);
  EXPECT_EQ(window.Picture().line.stations[2].name, "s2");
  EXPECT_EQ(window.Picture().line.stations[2].distance, 200);
  ASSERT_TRUE(WaitForFit(window));

  // Another line brings its own smooth models, never the line's before.
  ASSERT_TRUE(window.OpenFiles({Write(dir, "line3.csv", std::string(kLine) + "C,160,97,1,60\nC,160,97,3,45\n"
                                                                       "C,160,97,10,30\nC,160,97,30,45\nC,160,97,100,120\n")}));
  EXPECT_TRUE(window.Picture().smooth.empty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Smoothing() && !window.Fitting(); }, 60000));
  EXPECT_EQ(window.Picture().smooth.size(), 3u);
  window.SmoothBox->setChecked(false);

  window.LateralEdit->setText("20%");
  window.Fit();
  EXPECT_FALSE(window.Fitting());
  EXPECT_TRUE(window.StatusText().contains("is not PCT/DIST"));
}

// A fit that runs until it is told to stop, or a long while has passed.
struct HeldWork {
  std::atomic<bool> started{false};
  std::atomic<bool> stopped{false};  // it ended because it was told to

  LineWork Work(std::shared_ptr<HeldWork> self) {
    LineWork work;
    work.fit = [self](const SoundingLine&, const LineRequest&, const JobControl& control) -> LineFit {
      self->started = true;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!control.stop.stop_requested() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      self->stopped = control.stop.stop_requested();
      throw FitCancelled();
    };
    return work;
  }
};

// Closing the window while its line is fitted does not wait for the fit's
// end: the fit is told to stop, and what it would deliver reaches no window.
TEST(ProfileWindow, ClosesWithoutWaitingForItsFit) {
  QTemporaryDir dir;
  auto held = std::make_shared<HeldWork>();
  auto* window = new ProfileWindow(nullptr, held->Work(held));
  ASSERT_TRUE(window->OpenFiles({Write(dir, "line.csv", kLine)}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return held->started.load(); }, 10000));
  delete window;
  EXPECT_TRUE(held->stopped) << "the window waited for the fit's own end";
  QTest::qWait(20);  // its end, delivered to nothing
}

// Work that runs until it is told to stop.
LineWork UntilCancelled() {
  LineWork work;
  work.fit = [](const SoundingLine&, const LineRequest&, const JobControl& control) -> LineFit {
    while (!control.stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    throw FitCancelled();
  };
  work.smooth = [](const SoundingLine&, const JobControl& control) -> LineSmooth {
    while (!control.stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    throw FitCancelled();
  };
  return work;
}

// Cancel stops the fit and the smooth models; the window is free again.
TEST(ProfileWindow, CancelStopsTheFitAndTheSmoothModels) {
  QTemporaryDir dir;
  ProfileWindow window(nullptr, UntilCancelled());
  ASSERT_TRUE(window.OpenFiles({Write(dir, "line.csv", kLine)}));
  window.SmoothBox->setChecked(true);
  EXPECT_TRUE(window.Fitting());
  EXPECT_TRUE(window.Smoothing());
  EXPECT_TRUE(window.CancelButton->isEnabled());
  EXPECT_FALSE(window.FitButton->isEnabled());
  window.CancelButton->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Fitting() && !window.Smoothing(); }, 10000));
  EXPECT_TRUE(window.Picture().models.empty());
  EXPECT_TRUE(window.Picture().smooth.empty());
  EXPECT_FALSE(window.CancelButton->isEnabled());
  EXPECT_TRUE(window.FitButton->isEnabled());
  EXPECT_EQ(window.StatusText().toStdString(), "Fit of the line and smooth models cancelled");
}

// A line opened while the line before is fitted is fitted itself: the fit of
// the line before is let go.
TEST(ProfileWindow, ALineOpenedWhileAFitRunsIsFitted) {
  QTemporaryDir dir;
  ProfileWindow window;
  window.LayersBox->setValue(2);
  ASSERT_TRUE(window.OpenFiles({Write(dir, "line.csv", kLine)}));
  ASSERT_TRUE(window.Fitting());
  ASSERT_TRUE(window.OpenFiles({Write(dir, "line3.csv", std::string(kLine) + "C,160,97,1,60\nC,160,97,3,45\n"
                                                                       "C,160,97,10,30\nC,160,97,30,45\nC,160,97,100,120\n")}));
  ASSERT_TRUE(WaitForFit(window));
  EXPECT_EQ(window.Picture().models.size(), 3u) << window.StatusText().toStdString();
  EXPECT_TRUE(window.StatusText().startsWith("line3.csv, 3 soundings: line RMS")) << window.StatusText().toStdString();
}

// The window's sections are the line document's, as the section command
// draws them: for each request, the same models and the same account of
// the fit.
TEST(ProfileWindow, ShowsTheSectionsTheLineDocumentMakes) {
  QTemporaryDir dir;
  ProfileWindow window;
  ASSERT_TRUE(window.OpenFiles({Write(dir, "line.csv", kLine)}));
  ASSERT_TRUE(WaitForFit(window));
  struct Case {
    int layers;
    const char* lateral;
    LineRequest request;
    const char* fitText;
  };
  const Case cases[] = {
      {2, "20/100", {2, LateralConstraint{0.2, 100}}, "2 layers, laterally constrained 20 % per 100 m, χ² "},
      {2, " none ", {2, std::nullopt}, "2 layers, each fitted alone, χ² "},
      {3, "5/50", {3, LateralConstraint{0.05, 50}}, "3 layers, laterally constrained 5 % per 50 m, χ² "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lateral);
    window.LayersBox->setValue(c.layers);
    window.LateralEdit->setText(c.lateral);
    window.Fit();
    ASSERT_TRUE(WaitForFit(window));
    LineDocument document;
    document.SetLine(window.Picture().line, "line.csv");
    ASSERT_TRUE(document.SetFit(document.Generation(), FitLine(document.Line(), c.request)));
    const LineSections sections = document.Sections();
    EXPECT_EQ(window.Picture().fit, sections.fit);
    EXPECT_EQ(sections.fit.rfind(c.fitText, 0), 0u) << sections.fit;
    ASSERT_EQ(window.Picture().models.size(), sections.models.size());
    for (std::size_t s = 0; s < sections.models.size(); ++s)
      EXPECT_EQ(window.Picture().models[s].model, sections.models[s].model);
  }
}

}  // namespace
}  // namespace kestrava
