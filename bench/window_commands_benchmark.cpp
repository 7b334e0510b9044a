// Load and Calculate of large tables through the real window, shown on the
// offscreen platform, with the event loop's work afterwards (the repaint of
// the memo or the plot) inside the timed region; pasting such a table and
// turning to it after Calculate; and
// the same two commands over do-nothing ports for comparison, so the cost of
// the window itself shows as a ratio.
// Run: QT_QPA_PLATFORM=offscreen ./build/bench/window_commands_bench

#include "data/data_line.h"
#include "data/data_text.h"
#include "commands/load_command.h"
#include "app/error_reporting.h"
#include "app/main_window.h"
#include "commands/calculate_command.h"
#include "agreed_window.h"
#include "benchmark_application.h"
#include "null_window.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace kestrava;

namespace {

using kestrava::TForm1;

// A pasted sounding of n points: AB/2 from 1 to 10000 m, resistivities
// between 20 and 100 ohm.m, as "%9.1f %9.2f %9.2f " lines.
std::string PastedTable(int n) {
  std::string text = DataCountLine(n) + "\n";
  for (int i = 0; i < n; ++i) {
    const double ab2 = std::pow(10.0, (i % 400) / 100.0);
    text += FormatDataLine(ab2, 60 + 40 * std::sin(i * 0.01), 0.0) + "\n";
  }
  return text;
}

// One shown window for the whole run, past the disclaimer (building it is
// not what is measured); main() makes it after the application object.
TForm1* theWindow = nullptr;

TForm1& Window() { return *theWindow; }

void ShowPage(TForm1& form, QWidget* page) {
  form.PageControl1->setCurrentWidget(page);
  QCoreApplication::processEvents();
}

void BM_PasteIntoMemo1(benchmark::State& state) {
  TForm1& form = Window();
  ShowPage(form, form.TabSheet2);
  const QString text = QString::fromStdString(PastedTable(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    form.Memo1->setPlainText(text);
    QCoreApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoadThroughTheWindow(benchmark::State& state) {
  TForm1& form = Window();
  ShowPage(form, form.TabSheet2);
  form.Memo1->setPlainText(QString::fromStdString(PastedTable(static_cast<int>(state.range(0)))));
  QCoreApplication::processEvents();
  for (auto _ : state) {
    form.Button2->click();
    QCoreApplication::processEvents();
  }
  if (form.SoundingData().Count() != state.range(0)) state.SkipWithError("Load failed");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CalculateThroughTheWindow(benchmark::State& state) {
  TForm1& form = Window();
  ShowPage(form, form.TabSheet2);
  form.Memo1->setPlainText(QString::fromStdString(PastedTable(static_cast<int>(state.range(0)))));
  form.Button2->click();
  ShowPage(form, form.TabSheet1);
  for (auto _ : state) {
    form.Button1->click();
    QCoreApplication::processEvents();
  }
  if (form.PlotPanel().PointCount(2) != state.range(0) + 1) state.SkipWithError("Calculate failed");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// After Calculate the user turns to the data page: its first paint of the
// rewritten text. Few iterations: each needs an untimed Calculate first.
void BM_ShowDataPageAfterCalculate(benchmark::State& state) {
  TForm1& form = Window();
  ShowPage(form, form.TabSheet2);
  form.Memo1->setPlainText(QString::fromStdString(PastedTable(static_cast<int>(state.range(0)))));
  form.Button2->click();
  for (auto _ : state) {
    state.PauseTiming();
    ShowPage(form, form.TabSheet1);
    form.Button1->click();
    QCoreApplication::processEvents();
    state.ResumeTiming();
    ShowPage(form, form.TabSheet2);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

using bench::NullWindow;

std::vector<std::string> TableLines(int n) {
  std::vector<std::string> lines;
  std::string text = PastedTable(n);
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

void BM_LoadLogicAlone(benchmark::State& state) {
  NullWindow window;
  window.memo = TableLines(static_cast<int>(state.range(0)));
  TSoundingData data;
  for (auto _ : state) {
    RunLoad(window, window, window, data);
    benchmark::DoNotOptimize(data.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CalculateLogicAlone(benchmark::State& state) {
  NullWindow window;
  window.memo = TableLines(static_cast<int>(state.range(0)));
  TSoundingData data;
  RunLoad(window, window, window, data);
  TLayerModel model = DefaultLayerModel();
  for (auto _ : state) {
    RunCalculate(window, window, window, window, window, model, data);
    benchmark::DoNotOptimize(window.memo.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_PasteIntoMemo1)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadThroughTheWindow)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLogicAlone)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculateThroughTheWindow)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowDataPageAfterCalculate)->Arg(10'000)->Arg(100'000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculateLogicAlone)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  kestrava::bench::BenchmarkApplication app(argc, argv);
  if (!app.ArgumentsAccepted(argc, argv)) return 1;
  TForm1 form;
  kestrava::bench::ShowAndAgree(form);
  theWindow = &form;
  return app.RunBenchmarks();
}
