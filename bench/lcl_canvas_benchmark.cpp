// The drawing primitives the plot leans on, against what plain QPainter use
// would cost, and the retained panel canvas against one repaint request per
// draw. Run: ./build/bench/lcl_canvas_bench

#include "lcl/bitmap.h"
#include "lcl/custom_panel.h"
#include "lcl/memo.h"
#include "benchmark_application.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 520, kHeight = 360;

// A 5 × 5 dot, as a plot point with a 5-pixel pen.
void BM_FillRectDot(benchmark::State& state) {
  lcl::TBitmap bitmap;
  bitmap.SetSize(kWidth, kHeight);
  bitmap.Canvas().Brush().SetColor(lcl::clRed);
  int i = 0;
  for (auto _ : state) {
    const int x = (i * 37) % (kWidth - 5), y = (i * 53) % (kHeight - 5);
    bitmap.Canvas().FillRect(x, y, x + 5, y + 5);
    ++i;
  }
  benchmark::DoNotOptimize(bitmap.Image().constBits());
}
BENCHMARK(BM_FillRectDot);

void BM_QPainterFillRectDot(benchmark::State& state) {
  QImage image = lcl::NewCanvasImage(kWidth, kHeight);
  int i = 0;
  for (auto _ : state) {
    const int x = (i * 37) % (kWidth - 5), y = (i * 53) % (kHeight - 5);
    QPainter p(&image);  // a painter per call, as a canvas over QPainter would need
    p.fillRect(QRect(x, y, 5, 5), QColor(Qt::red));
    ++i;
  }
  benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_QPainterFillRectDot);

// A 40-pixel one-pixel segment, as a grid line or a polyline step.
void BM_LineTo(benchmark::State& state) {
  lcl::TBitmap bitmap;
  bitmap.SetSize(kWidth, kHeight);
  int i = 0;
  for (auto _ : state) {
    const int x = (i * 37) % (kWidth - 40), y = (i * 53) % (kHeight - 40);
    bitmap.Canvas().MoveTo(x, y);
    bitmap.Canvas().LineTo(x + 40, y + 17);
    ++i;
  }
  benchmark::DoNotOptimize(bitmap.Image().constBits());
}
BENCHMARK(BM_LineTo);

void BM_QPainterDrawLine(benchmark::State& state) {
  QImage image = lcl::NewCanvasImage(kWidth, kHeight);
  int i = 0;
  for (auto _ : state) {
    const int x = (i * 37) % (kWidth - 40), y = (i * 53) % (kHeight - 40);
    QPainter p(&image);
    p.setPen(QColor(Qt::black));
    p.drawLine(x, y, x + 40, y + 17);
    ++i;
  }
  benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_QPainterDrawLine);

// The plot rectangle travelling between the two bitmaps after each point.
void BM_CopyRect(benchmark::State& state) {
  lcl::TBitmap from, to;
  from.SetSize(kWidth, kHeight);
  to.SetSize(kWidth, kHeight);
  const lcl::TRect plot = lcl::Rect(60, 40, 500, 320);
  for (auto _ : state) to.Canvas().CopyRect(plot, from.Canvas(), plot);
  benchmark::DoNotOptimize(to.Image().constBits());
}
BENCHMARK(BM_CopyRect);

void BM_QPainterDrawImage(benchmark::State& state) {
  QImage from = lcl::NewCanvasImage(kWidth, kHeight), to = lcl::NewCanvasImage(kWidth, kHeight);
  const QRect plot(60, 40, 440, 280);
  for (auto _ : state) {
    QPainter p(&to);
    p.drawImage(plot, from, plot);
  }
  benchmark::DoNotOptimize(to.constBits());
}
BENCHMARK(BM_QPainterDrawImage);

// Small draws on a shown panel's canvas: the changed area is gathered and
// Qt is asked once, against asking Qt for every draw.
class BenchPanel : public lcl::TCustomPanel {
 public:
  using lcl::TCustomPanel::TCustomPanel;
};

void BM_PanelCanvasSmallDraws(benchmark::State& state) {
  BenchPanel panel;
  panel.SetBounds(0, 0, kWidth, kHeight);
  panel.show();
  QApplication::processEvents();
  panel.Canvas().Brush().SetColor(lcl::clBlue);
  int i = 0;
  for (auto _ : state) {
    const int x = 20 + (i * 37) % 400, y = 20 + (i * 53) % 300;
    panel.Canvas().FillRect(x, y, x + 5, y + 5);
    ++i;
  }
  QApplication::processEvents();
}
BENCHMARK(BM_PanelCanvasSmallDraws);

void BM_UpdatePerDraw(benchmark::State& state) {
  QWidget widget;
  widget.resize(kWidth, kHeight);
  widget.show();
  QApplication::processEvents();
  lcl::TBitmap bitmap;
  bitmap.SetSize(kWidth, kHeight);
  bitmap.Canvas().Brush().SetColor(lcl::clBlue);
  int i = 0;
  for (auto _ : state) {
    const int x = 20 + (i * 37) % 400, y = 20 + (i * 53) % 300;
    bitmap.Canvas().FillRect(x, y, x + 5, y + 5);
    widget.update(x, y, 5, 5);
    ++i;
  }
  QApplication::processEvents();
}
BENCHMARK(BM_UpdatePerDraw);

// Writing a data table of state.range(0) lines into a memo.
std::vector<std::string> Table(int n) {
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) lines.push_back("    " + std::to_string(i) + ".0     49.24     48.82 ");
  return lines;
}

void BM_MemoAddLines(benchmark::State& state) {
  const auto lines = Table(static_cast<int>(state.range(0)));
  lcl::TMemo memo;
  for (auto _ : state) {
    memo.Lines().Clear();
    for (const auto& line : lines) memo.Lines().Add(line);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MemoAddLines)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_MemoAssignLines(benchmark::State& state) {
  const auto lines = Table(static_cast<int>(state.range(0)));
  lcl::TMemo memo;
  for (auto _ : state) memo.Lines().Assign(lines);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MemoAssignLines)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  kestrava::bench::BenchmarkApplication app(argc, argv);
  if (!app.ArgumentsAccepted(argc, argv)) return 1;
  return app.RunBenchmarks();
}
