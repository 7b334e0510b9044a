#pragma once
// What every benchmark program with widgets needs around the benchmarks it
// registers: a QApplication on the offscreen platform (it still paints, so
// drawing costs what it costs on screen, without a display) and Google
// Benchmark's set-up and shutdown.
#include <QApplication>
#include <QByteArray>
#include <benchmark/benchmark.h>

namespace kestrava::bench {

class BenchmarkApplication {
 public:
  BenchmarkApplication(int& argc, char** argv) : app_((UseOffscreenUnlessSet(), argc), argv) {
    benchmark::Initialize(&argc, argv);
  }

  // False (after saying why) when an argument was not one of the library's.
  bool ArgumentsAccepted(int argc, char** argv) const { return !benchmark::ReportUnrecognizedArguments(argc, argv); }

  int RunBenchmarks() {
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  }

 private:
  static void UseOffscreenUnlessSet() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  }

  QApplication app_;
};

}  // namespace kestrava::bench
