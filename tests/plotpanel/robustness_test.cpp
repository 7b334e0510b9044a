// Arbitrary sequences of property writes, points and joins, clears, freezes, resizes
// and redraws with extreme values: the panel must neither fault nor hang,
// and every layer's count must keep matching its array.

#include "plot_test_support.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <random>
#include <thread>

namespace {

using namespace kestrava;

// A hang must fail the run quickly instead of waiting for the test timeout.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit)
      : thread_([this, limit] {
          std::unique_lock lock(mutex_);
          if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
            std::fprintf(stderr, "watchdog: no progress within %lld s\n", static_cast<long long>(limit.count()));
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    done_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

using L = std::numeric_limits<long double>;
const long double kValues[] = {0,          -0.0L,         1,         -1,          0.1L,        1e-50L,
                               1e-300L,    1e300L,        -1e300L,   1e4000L,     -1e4000L,    L::max(),
                               -L::max(),  L::denorm_min(), L::infinity(), -L::infinity(), L::quiet_NaN(), 1e30L,
                               100,        10000,         3.5L,      -7.25L,      1e-4000L,    2e-16L};
const int kInts[] = {0, 1, -1, 2, 5, 7, 8, -9, 40, 100, INT_MAX, INT_MIN, 1 << 22, -(1 << 22)};
const int kSizes[] = {0, 1, 20, 120, 300, 520};

TEST(Robustness, ArbitrarySequencesNeverFaultOrHangAndKeepTheCounts) {
  const Watchdog watchdog(std::chrono::seconds(240));
  plot_test::PanelHost host;
  TPlotPanel& panel = host.panel();
  panel.SetOnYMarksWrite([](lcl::TCustomPanel*, long double value, std::string& text, lcl::TFont& font, bool& handled) {
    if (value > 50) {
      text = "y";
      font.SetColor(lcl::clRed);
      handled = true;
    }
  });
  std::mt19937_64 random(20240611);
  auto pick = [&](const auto& table) { return table[random() % std::size(table)]; };
  auto flag = [&] { return random() % 2 == 0; };

  for (int step = 0; step < 1500; ++step) {
    switch (random() % 24) {
      case 0: panel.SetXMin(pick(kValues)); break;
      case 1: panel.SetXMax(pick(kValues)); break;
      case 2: panel.SetYMin(pick(kValues)); break;
      case 3: panel.SetYMax(pick(kValues)); break;
      case 4: panel.SetXInterval(pick(kValues)); break;
      case 5: panel.SetYInterval(pick(kValues)); break;
      case 6: panel.SetXScaleLog(flag()); break;
      case 7: panel.SetYScaleLog(flag()); break;
      case 8: panel.SetYInverted(flag()); break;
      case 9: panel.SetXMarks(flag()); break;
      case 10: panel.SetYMarks(flag()); break;
      case 11: panel.SetPlotMode(static_cast<TPlotMode>(random() % 3)); break;
      case 12: panel.PlotPen().SetWidth(pick(kInts)); break;
      case 13: panel.SetMargin(pick(kInts)); break;
      case 14: panel.SetTitle(flag() ? "" : std::string(random() % 300, 'T')); break;
      case 15: panel.SetYLabel(flag() ? "" : std::string(random() % 300, 'Y')); break;
      case 16: panel.SetXLabel(flag() ? "" : "AB/2"); break;
      case 17: panel.ClearData(pick(kInts)); break;
      case 18: panel.RefreshLayer(pick(kInts)); break;
      case 19: panel.Freeze(flag()); break;
      case 20: panel.SetBounds(0, 0, pick(kSizes), pick(kSizes)); break;
      case 21: if (random() % 8 == 0) panel.ClearAllData(); break;
      default:
        for (int i = 0; i < 5; ++i) panel.AddXY(pick(kValues), pick(kValues), lcl::clBlue, pick(kInts));
        panel.JoinXY(pick(kValues), pick(kValues), pick(kValues), pick(kValues), lcl::clRed, pick(kInts));
        break;
    }
    for (int layer = 0; layer < kLayerCount; ++layer)
      ASSERT_EQ(static_cast<std::size_t>(panel.PointCount(layer)), panel.LayerPoints(layer).size())
          << "step " << step << ", layer " << layer;
  }
  panel.Freeze(false);
  panel.Replot();
}

}  // namespace
