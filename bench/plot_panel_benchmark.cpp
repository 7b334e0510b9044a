// The plot panel at the main window's configuration (520 × 360, log–log):
// a full redraw with 52 points, one added point against the panel's size,
// and 100 000 points added unfrozen against frozen.
// Run: ./build/bench/plot_panel_bench

#include "app/plot_setup.h"
#include "plotpanel/plot_panel.h"
#include "benchmark_application.h"

#include <QApplication>
#include <QFont>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

using kestrava::TPlotPanel;

struct Point {
  long double x, y;
};

// Points spread over the plot like a sounding curve: AB/2 from 1.5 to 8000
// on a log scale, apparent resistivity between 20 and 600.
std::vector<Point> SoundingPoints(int count) {
  std::vector<Point> points;
  for (int i = 0; i < count; ++i) {
    const long double t = (i % 997) / 997.0L;
    const long double x = 1.5L * std::pow(8000 / 1.5L, t);
    points.push_back({x, 100 + 80 * std::sin(7 * t) + 400 * t * t});
  }
  return points;
}

// A parent with the main window's font, and the panel the main window creates.
struct MainWindowPanel {
  QWidget parent;
  TPlotPanel* panel;  // owned by parent

  explicit MainWindowPanel(bool shown) {
    parent.resize(760, 419);
    QFont font("Times New Roman");
    font.setPixelSize(15);
    parent.setFont(font);
    panel = kestrava::CreateSoundingPlot(&parent);
    if (shown) {
      parent.show();
      QApplication::processEvents();
    }
  }
};

void BM_ReplotMainWindow(benchmark::State& state) {
  MainWindowPanel w(false);
  const auto points = SoundingPoints(26);
  for (const Point& p : points) w.panel->AddXY(p.x, p.y, 0x0000FF, 1);
  for (const Point& p : points) w.panel->AddXY(p.x, p.y * 0.9L, 0xFF0000, 2);
  for (auto _ : state) {
    w.panel->Replot();
    benchmark::DoNotOptimize(w.panel->PlotBMP().Image().constBits());
  }
}
BENCHMARK(BM_ReplotMainWindow)->Unit(benchmark::kMicrosecond);

// One AddXY on a showing panel that already holds state.range(0) points.
void BM_AddXY(benchmark::State& state) {
  MainWindowPanel w(false);
  const auto points = SoundingPoints(100000);
  for (int i = 0; i < state.range(0); ++i) w.panel->AddXY(points[i].x, points[i].y, 0x0000FF, 1);
  std::size_t i = 0;
  for (auto _ : state) {
    const Point& p = points[i++ % points.size()];
    w.panel->AddXY(p.x, p.y, 0xFF0000, 2);
  }
  benchmark::DoNotOptimize(w.panel->PlotBMP().Image().constBits());
}
BENCHMARK(BM_AddXY)->Arg(0)->Arg(10000)->Arg(100000);

// What a point would cost if it copied the whole plot area: the two full
// copies Freeze(false) makes.
void BM_FullCopies(benchmark::State& state) {
  MainWindowPanel w(false);
  for (auto _ : state) w.panel->Freeze(false);
  benchmark::DoNotOptimize(w.panel->PlotBMP().Image().constBits());
}
BENCHMARK(BM_FullCopies);

// 100 000 points into an emptied panel: arg 0 unfrozen, 1 frozen; arg 1
// says whether the panel is shown (Qt then gathers the repaint requests).
void BM_Add100000Points(benchmark::State& state) {
  MainWindowPanel w(state.range(1) != 0);
  const auto points = SoundingPoints(100000);
  for (auto _ : state) {
    state.PauseTiming();
    w.panel->Freeze(false);
    w.panel->ClearAllData();
    w.panel->Freeze(state.range(0) != 0);
    state.ResumeTiming();
    for (const Point& p : points) w.panel->AddXY(p.x, p.y, 0x0000FF, 1);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(points.size()));
  QApplication::processEvents();
}
BENCHMARK(BM_Add100000Points)
    ->ArgNames({"frozen", "shown"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  kestrava::bench::BenchmarkApplication app(argc, argv);
  if (!app.ArgumentsAccepted(argc, argv)) return 1;
  return app.RunBenchmarks();
}
