// Auto fit, Suggest layers and Smooth on the built-in example through the real
// window: the button pressed, the work on its worker thread, and the page's
// displays updated once it ends, all inside the timed region; and the same
// work called directly, so the cost of the window and the thread shows as a
// ratio.
// Run: QT_QPA_PLATFORM=offscreen ./build/bench/interpretation_page_benchmark

#include "app/error_reporting.h"
#include "app/main_window.h"
#include "inversion/fit.h"
#include "inversion/layer_scan.h"
#include "inversion/smooth_model.h"
#include "agreed_window.h"
#include "benchmark_application.h"

#include <QApplication>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace kestrava;

namespace {

TForm1* theWindow = nullptr;

// Presses the button and runs the event loop until the page's job has
// delivered its result.
void PressAndWait(TForm1& form, QPushButton* button) {
  button->click();
  while (form.Interpretation->JobRunning()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    QThread::usleep(50);
  }
  QCoreApplication::processEvents();
}

void PressInTheWindow(benchmark::State& state, QPushButton* InterpretationPage::*button) {
  TForm1& form = *theWindow;
  form.PageControl1->setCurrentWidget(form.TabSheet3);
  QCoreApplication::processEvents();
  for (auto _ : state) PressAndWait(form, form.Interpretation.get()->*button);
  if (!form.Interpretation->Result() && !form.Interpretation->Smooth()) state.SkipWithError("no result");
}

void BM_AutoFitThroughTheWindow(benchmark::State& state) {
  PressInTheWindow(state, &InterpretationPage::AutoFitButton);
}

void BM_SuggestLayersThroughTheWindow(benchmark::State& state) {
  PressInTheWindow(state, &InterpretationPage::SuggestLayersButton);
}

void BM_SmoothThroughTheWindow(benchmark::State& state) {
  PressInTheWindow(state, &InterpretationPage::SmoothButton);
}

FitRequest ExampleRequest() {
  FitRequest request;
  request.data = theWindow->SoundingData();
  request.start = DefaultLayerModel();
  return request;
}

void BM_AutoFitAlone(benchmark::State& state) {
  const FitRequest request = ExampleRequest();
  for (auto _ : state) benchmark::DoNotOptimize(AutoFit(request).rmsPercent);
}

void BM_SuggestLayersAlone(benchmark::State& state) {
  const TSoundingData data = ExampleRequest().data;
  for (auto _ : state) benchmark::DoNotOptimize(ScanLayerCounts(data).suggestedLayerCount);
}

void BM_SmoothAlone(benchmark::State& state) {
  const TSoundingData data = ExampleRequest().data;
  for (auto _ : state) benchmark::DoNotOptimize(FitSmoothModel(data).rmsPercent);
}

}  // namespace

// Through the window the times are wall-clock (the work runs on a worker
// thread), and a single press can be slowed by whatever else the machine
// does: the median of a few repetitions is the figure to quote.
BENCHMARK(BM_AutoFitThroughTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_AutoFitAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuggestLayersThroughTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_SuggestLayersAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothThroughTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_SmoothAlone)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  kestrava::bench::BenchmarkApplication app(argc, argv);
  if (!app.ArgumentsAccepted(argc, argv)) return 1;
  TForm1 form;
  kestrava::bench::ShowAndAgree(form);
  theWindow = &form;
  return app.RunBenchmarks();
}
