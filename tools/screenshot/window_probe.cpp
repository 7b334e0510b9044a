// Tells the real-window check where things are in Kestrava's window, by
// building the same window off screen and asking it.
//
//   window_probe centre <control>...  each control's centre: "x y", one line each
//   window_probe plot <phase>         checks for check_colour_regions
//   window_probe tab <index>          the centre of a page's tab: "x y"
//
// Positions are in the window's client coordinates. <control> is a control's
// layout name (Button1 ...), looked up with the disclaimer accepted; a
// hidden control (the disclaimer's buttons) keeps its place. <phase>:
//   measured    after Agree: the first page's free area in the form's sky
//               blue, the plot mostly white, no blue in it, and a red dot at
//               every example point;
//   calculated  after Calculate with the default model: a blue dot at every
//               calculated point.
//   autofit     after Auto fit on the Interpretation page: the fitted model's
//               line (green) and the start model's (blue) in the profile,
//               and text in the first row of the results;
//   suggested   after Suggest layers as well: the suggested count's bar
//               (green) in the scan plot.
// A dot's check is its own square, of which 60 % must have the colour: a
// window placed a pixel differently still passes, a missing dot does not.

#include "data/example_data.h"
#include "app/error_reporting.h"
#include "app/main_window.h"
#include "plotpanel/point_mapping.h"

#include <QApplication>
#include <QTabBar>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace kestrava;

namespace {

using kestrava::TForm1;
using kestrava::TPlotPanel;

QRect ClientRect(const TForm1& form, const QWidget& widget, const QRect& area) {
  return area.translated(widget.mapTo(&form, QPoint(0, 0)));
}

void PrintCheck(const std::string& name, const QRect& r, const char* colour, const char* limit) {
  std::printf("%s:%d,%d,%d,%d:%s:%s\n", name.c_str(), r.x(), r.y(), r.width(), r.height(), colour, limit);
}

// The dots of one layer as the panel draws them, clipped to the plot rectangle.
void PrintDots(const TForm1& form, const TPlotPanel& panel, int layer, const char* colour, const char* name) {
  const kestrava::PointMapping map = panel.Mapping();
  const auto& points = panel.LayerPoints(layer);
  const lcl::TRect plot = panel.PlotRect();
  const QRect plotArea(plot.Left, plot.Top, plot.Width(), plot.Height());
  for (std::size_t i = 1; i < points.size(); ++i) {
    const lcl::TRect dot = kestrava::DotRect(map, points[i].X, points[i].Y, panel.PlotPen().Width(), layer == 2);
    const QRect area = QRect(dot.Left, dot.Top, dot.Width(), dot.Height()).intersected(plotArea);
    PrintCheck(std::string(name) + " " + std::to_string(i), ClientRect(form, panel, area), colour, ">=0.6");
  }
}

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s centre <control>... | tab <index> | plot measured|calculated|autofit|suggested|equivalence|smooth\n",
               program);
  return 2;
}

void PressAndWait(TForm1& form, QPushButton* button) {
  button->click();
  while (form.Interpretation->JobRunning()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  QCoreApplication::processEvents();
}

QRect PlotArea(const TForm1& form, const TPlotPanel& panel) {
  const lcl::TRect plot = panel.PlotRect();
  return ClientRect(form, panel, QRect(plot.Left, plot.Top, plot.Width(), plot.Height()));
}

// What the Interpretation page shows after Auto fit (and Suggest layers).
int PrintInterpretationChecks(TForm1& form, bool suggested) {
  form.PageControl1->setCurrentWidget(form.TabSheet3);
  QCoreApplication::processEvents();
  InterpretationPage& page = *form.Interpretation;
  PressAndWait(form, page.AutoFitButton);
  if (suggested) PressAndWait(form, page.SuggestLayersButton);
  if (!page.Result()) {
    std::fprintf(stderr, "the page shows no result\n");
    return 1;
  }
  PrintCheck("fitted profile line", PlotArea(form, *page.ProfilePlot), "008000", ">=0.004");
  PrintCheck("start profile line", PlotArea(form, *page.ProfilePlot), "0000FF", ">=0.004");
  // The first result row's texts: dark pixels on the white cells.
  QTableWidget& results = *page.ResultsTable;
  const QRect row = results.visualItemRect(results.item(0, 0)).united(results.visualItemRect(results.item(0, 2)));
  const QRect cells = QRect(results.viewport()->mapTo(&form, row.topLeft()), row.size()).adjusted(2, 2, -2, -2);
  PrintCheck("result texts", cells, "FFFFFF", "<=0.97");
  if (suggested) PrintCheck("suggested bar", PlotArea(form, *page.ScanPlot), "008000", ">=0.005");
  return 0;
}

// The first result row's S cell, its range after Equivalence: dark text on white.
int PrintEquivalenceChecks(TForm1& form) {
  form.PageControl1->setCurrentWidget(form.TabSheet3);
  QCoreApplication::processEvents();
  InterpretationPage& page = *form.Interpretation;
  PressAndWait(form, page.SuggestLayersButton);
  PressAndWait(form, page.EquivalenceButton);
  QTableWidget& results = *page.ResultsTable;
  if (page.Products().empty() || results.item(0, 9) == nullptr) {
    std::fprintf(stderr, "the page shows no S range\n");
    return 1;
  }
  const QRect cell = results.visualItemRect(results.item(0, 9));
  const QRect area = QRect(results.viewport()->mapTo(&form, cell.topLeft()), cell.size()).adjusted(2, 2, -2, -2);
  PrintCheck("S range text", area, "FFFFFF", "<=0.97");
  return 0;
}

// The smooth model's line in the profile.
int PrintSmoothChecks(TForm1& form) {
  form.PageControl1->setCurrentWidget(form.TabSheet3);
  QCoreApplication::processEvents();
  InterpretationPage& page = *form.Interpretation;
  PressAndWait(form, page.SmoothButton);
  if (!page.Smooth()) {
    std::fprintf(stderr, "the page shows no smooth model\n");
    return 1;
  }
  PrintCheck("smooth profile line", PlotArea(form, *page.ProfilePlot), "FF8000", ">=0.004");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage(argv[0]);
  // The window is measured, never shown.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  kestrava::SetErrorReporter([](const std::string& message) { std::fprintf(stderr, "error: %s\n", message.c_str()); });
  TForm1 form;
  form.show();
  form.Button3->click();  // Agree
  QCoreApplication::processEvents();
  TPlotPanel& panel = form.PlotPanel();

  if (std::strcmp(argv[1], "centre") == 0) {
    for (int i = 2; i < argc; ++i) {
      const QWidget* control = form.findChild<QWidget*>(QString::fromLocal8Bit(argv[i]));
      if (control == nullptr) {
        std::fprintf(stderr, "no control named %s\n", argv[i]);
        return 2;
      }
      const QPoint centre = control->mapTo(&form, control->rect().center());
      std::printf("%d %d\n", centre.x(), centre.y());
    }
    return 0;
  }
  if (argc != 3) return Usage(argv[0]);
  if (std::strcmp(argv[1], "tab") == 0) {
    const QTabBar& tabs = *form.PageControl1->tabBar();
    const QPoint centre = tabs.mapTo(&form, tabs.tabRect(std::atoi(argv[2])).center());
    std::printf("%d %d\n", centre.x(), centre.y());
    return 0;
  }
  if (std::strcmp(argv[1], "plot") != 0) return Usage(argv[0]);
  if (std::strcmp(argv[2], "autofit") == 0) return PrintInterpretationChecks(form, false);
  if (std::strcmp(argv[2], "suggested") == 0) return PrintInterpretationChecks(form, true);
  if (std::strcmp(argv[2], "equivalence") == 0) return PrintEquivalenceChecks(form);
  if (std::strcmp(argv[2], "smooth") == 0) return PrintSmoothChecks(form);
  if (std::strcmp(argv[2], "measured") == 0) {
    const lcl::TRect plot = panel.PlotRect();
    const QRect plotArea = ClientRect(form, panel, QRect(plot.Left, plot.Top, plot.Width(), plot.Height()));
    // Beside the plot's top, left of the track bar and the texts: only the
    // page, which shows the form's colour.
    PrintCheck("page on the form's colour", ClientRect(form, *form.TabSheet1, QRect(526, 5, 18, 140)), "A6CAF0",
               ">=0.98");
    // White between the grid lines and the dots.
    PrintCheck("plot white", plotArea, "FFFFFF", ">=0.6");
    PrintCheck("no blue in the plot", ClientRect(form, panel, panel.rect()), "0000FF", "<=0");
    PrintDots(form, panel, 1, "FF0000", "red dot");
    return 0;
  }
  if (std::strcmp(argv[2], "calculated") == 0) {
    form.Button1->click();  // Calculate
    if (panel.PointCount(2) != kExampleCount + 1) {
      std::fprintf(stderr, "Calculate drew %d points\n", panel.PointCount(2) - 1);
      return 1;
    }
    PrintDots(form, panel, 2, "0000FF", "blue dot");
    return 0;
  }
  return Usage(argv[0]);
}
