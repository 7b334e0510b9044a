// The plot panel driven by any sequence of what a program can do to it:
// property writes (values from a table of hostile ones or raw bytes),
// points, clears, layer refreshes, freezes, resizes, paints and redraws.
//
// Invariants, after every operation:
// - every layer's PointCount equals the length of its array;
// - Frozen is what the last Freeze said and LayerOption reads false;
// - while not frozen, and once a redraw has followed the last resize, the
//   screen shows PlotBMP inside the bevel and PlotBMP shows DataBMP inside
//   the plot rectangle (no point lost or half copied by the partial copies).
// Each input's work is bounded: at most kMaxOperations operations on a panel
// of at most 640 × 480 pixels, axis bounds within 1e±60 and a budget of
// logarithmic decades drawn, so a slow input is a finding (-timeout).
#include <QApplication>
#include <QFont>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "fuzz_check.h"
#include "plotpanel/plot_panel.h"

namespace {

using kestrava::TPlotPanel;
using L = std::numeric_limits<long double>;

constexpr int kMaxOperations = 48;
constexpr long long kDecadeBudget = 2000;

const long double kValues[] = {0,        -0.0L,     1,         -1,          0.1L,        1e-50L,       1e-300L,
                               1e300L,   -1e300L,   1e4000L,   -1e4000L,    L::max(),    -L::max(),    L::min(),
                               L::denorm_min(), L::infinity(), -L::infinity(), L::quiet_NaN(), 1e30L, 100,
                               10000,    1000,      3.5L,      -7.25L,      1e-4000L,    2e-16L,       1e19L,
                               1e-19L,   5,         1580,      49.24L,      0.00005L,    1e-21L,       1e21L};
const int kInts[] = {0, 1, -1, 2, 3, 5, 7, 8, 9, -9, 15, 40, 100, 1000, 100000, INT_MAX, INT_MIN, 1 << 22, -(1 << 22)};
const int kFontSizes[] = {0, 1, 9, -9, 72, -200, 500, 100000, -100000, INT_MAX, INT_MIN, INT_MAX / 96, INT_MIN / 96};

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return pos_ >= size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  bool Flag() { return Byte() & 1; }
  std::uint32_t Word() {
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w = w << 8 | Byte();
    return w;
  }
  template <typename T, std::size_t N>
  const T& Pick(const T (&table)[N]) {
    return table[Byte() % N];
  }
  // From the table, or the raw 80-bit pattern of the next ten bytes (which
  // may be one the x87 itself calls invalid).
  long double Value() {
    const std::uint8_t pick = Byte();
    if (pick < std::size(kValues)) return kValues[pick];
    long double value = 0;
    unsigned char raw[10];
    for (unsigned char& b : raw) b = Byte();
    std::memcpy(&value, raw, sizeof raw);
    return value;
  }
  // An axis bound: a value as above, but within 1e±60 in magnitude (0 and
  // NaN stay). A logarithmic axis writes one mark per decade and extended
  // bounds span thousands, which takes seconds per redraw by design; the
  // plot panel's tests cover those bounds, here they would only slow the
  // search down.
  long double Bound() {
    const long double value = Value();
    constexpr long double kLargest = 1e60L, kSmallest = 1e-60L;
    if (std::isnan(value) || value == 0) return value;
    const long double magnitude = std::clamp(std::fabs(value), kSmallest, kLargest);
    return std::signbit(value) ? -magnitude : magnitude;
  }
  int Int() {
    const std::uint8_t pick = Byte();
    if (pick < std::size(kInts)) return kInts[pick];
    return static_cast<int>(Word());
  }
  std::string Text() {
    const std::size_t length = Byte() % 80;
    std::string text;
    for (std::size_t i = 0; i < length && !Empty(); ++i) text += static_cast<char>(Byte());
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

bool SameArea(const QImage& a, const QImage& b, QRect area) {
  area &= a.rect() & b.rect();
  if (area.isEmpty()) return true;
  for (int y = area.top(); y <= area.bottom(); ++y)
    if (std::memcmp(a.constScanLine(y) + area.left() * 4, b.constScanLine(y) + area.left() * 4,
                    static_cast<std::size_t>(area.width()) * 4) != 0)
      return false;
  return true;
}

// An inverted rectangle (margins wider than the panel) holds no pixel.
QRect ToQRect(const lcl::TRect& r) {
  return r.IsEmpty() ? QRect() : QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
}

class Harness {
 public:
  Harness() {
    parent_.resize(800, 600);
    QFont font("Times New Roman");
    font.setPixelSize(15);
    parent_.setFont(font);
    panel_ = std::make_unique<TPlotPanel>(&parent_);
  }

  void Run(Bytes& bytes) {
    // KESTRAVA_FUZZ_TRACE=1 lists the operations, to read a finding by.
    static const bool trace = !qEnvironmentVariableIsEmpty("KESTRAVA_FUZZ_TRACE");
    long long decadesDrawn = 0;
    for (int step = 0; step < kMaxOperations && !bytes.Empty(); ++step) {
      const int operation = Operate(bytes);
      if (trace) Trace(step, operation);
      Check(step);
      // Each redraw writes a mark per decade of a logarithmic axis; with the
      // bounds limited that is at most some 240 per redraw, and an input
      // gets a bounded number of them in all.
      decadesDrawn += DecadesPerRedraw();
      if (decadesDrawn > kDecadeBudget) break;
    }
  }

 private:
  // Runs one operation and returns its number.
  int Operate(Bytes& bytes) {
    TPlotPanel& p = *panel_;
    bool redraws = true;  // most operations end in a full redraw
    const int operation = bytes.Byte() % 34;
    switch (operation) {
      case 0: p.SetXMin(bytes.Bound()); break;
      case 1: p.SetXMax(bytes.Bound()); break;
      case 2: p.SetYMin(bytes.Bound()); break;
      case 3: p.SetYMax(bytes.Bound()); break;
      case 4: p.SetXInterval(bytes.Value()); break;
      case 5: p.SetYInterval(bytes.Value()); break;
      case 6: p.SetXScaleLog(bytes.Flag()); break;
      case 7: p.SetYScaleLog(bytes.Flag()); break;
      case 8: p.SetYInverted(bytes.Flag()); break;
      case 9: p.SetXMarks(bytes.Flag()); break;
      case 10: p.SetYMarks(bytes.Flag()); break;
      case 11: p.SetPlotMode(static_cast<kestrava::TPlotMode>(bytes.Byte() % 3)); break;
      case 12: {
        lcl::TPen pen;
        pen.SetWidth(bytes.Int());
        p.SetPlotPen(pen);
        break;
      }
      case 13: p.PlotPen().SetStyle(static_cast<lcl::TPenStyle>(bytes.Byte() % 6)); redraws = false; break;
      case 14: p.SetMargin(bytes.Int()); break;
      case 15: p.SetTitle(bytes.Text()); break;
      case 16: p.SetXLabel(bytes.Text()); break;
      case 17: p.SetYLabel(bytes.Text()); break;
      case 18: p.SetGridColor(bytes.Word()); break;
      case 19: p.SetBackColor(bytes.Word()); break;
      case 20: p.ClearData(bytes.Int()); break;
      case 21: p.RefreshLayer(bytes.Int()); break;
      case 22: p.ClearAllData(); break;
      case 23:
        frozen_ = bytes.Flag();
        p.Freeze(frozen_);
        redraws = false;  // Freeze(false) copies; it does not lay out again after a resize
        break;
      case 24: {
        const QSize before = p.size();
        p.SetBounds(bytes.Byte() % 8, bytes.Byte() % 8, bytes.Word() % 641, bytes.Word() % 481);
        redraws = false;
        if (p.size() != before) resized_ = true;
        break;
      }
      case 25: p.Replot(); break;
      case 26: p.grab(); break;  // a real paint: the face, then a redraw
      case 27: XFont(bytes); break;
      case 28: p.YMarksFont().SetSize(bytes.Pick(kFontSizes)); break;
      case 29: p.SetBevelWidth(bytes.Byte() % 40); redraws = false; break;
      case 30: p.SetColor(bytes.Word()); redraws = false; break;
      case 31: MarkHandler(bytes); redraws = false; break;
      case 32: p.SetLayerOption(bytes.Flag()); redraws = false; break;
      default: {
        // A burst of points, on any layer, in any colour.
        const int points = 1 + bytes.Byte() % 8;
        for (int i = 0; i < points; ++i) p.AddXY(bytes.Value(), bytes.Value(), bytes.Word(), bytes.Int());
        redraws = false;
        break;
      }
    }
    if (redraws) resized_ = false;
    return operation;
  }

  long long DecadesPerRedraw() const {
    const TPlotPanel& p = *panel_;
    auto decades = [](bool log, long double min, long double max) -> long long {
      if (!log) return 0;
      const long double span = std::log10(max) - std::log10(min);
      return std::isfinite(span) ? static_cast<long long>(std::min<long double>(std::fabs(span), 10000)) : 10000;
    };
    return decades(p.XScaleLog(), p.XMin(), p.XMax()) + decades(p.YScaleLog(), p.YMin(), p.YMax());
  }

  void Trace(int step, int operation) const {
    const TPlotPanel& p = *panel_;
    std::fprintf(stderr,
                 "step %d: operation %d; %dx%d frozen %d margin %d pen %d mode %d x %Lg..%Lg%s y %Lg..%Lg%s "
                 "plot (%d,%d)-(%d,%d) points",
                 step, operation, p.Width(), p.Height(), p.Frozen(), p.Margin(), p.PlotPen().Width(),
                 static_cast<int>(p.PlotMode()), p.XMin(), p.XMax(), p.XScaleLog() ? " log" : "", p.YMin(), p.YMax(),
                 p.YScaleLog() ? " log" : "", p.PlotRect().Left, p.PlotRect().Top, p.PlotRect().Right,
                 p.PlotRect().Bottom);
    for (int layer = 0; layer < kestrava::kLayerCount; ++layer) std::fprintf(stderr, " %d", p.PointCount(layer) - 1);
    std::fputc('\n', stderr);
  }

  void XFont(Bytes& bytes) {
    lcl::TFont font;
    font.SetName(bytes.Flag() ? "Times New Roman" : bytes.Text());
    font.SetSize(bytes.Pick(kFontSizes));
    font.SetStyle(bytes.Byte() & 15);
    font.SetColor(bytes.Word());
    panel_->SetXMarksFont(font);
  }

  // A handler that rewrites some marks and grows their font as it goes.
  void MarkHandler(Bytes& bytes) {
    const std::string text = bytes.Text();
    const int size = bytes.Pick(kFontSizes);
    const long double above = bytes.Value();
    auto handler = [text, size, above](lcl::TCustomPanel*, long double value, std::string& axisText,
                                       lcl::TFont& font, bool& handled) {
      if (!(value > above)) return;
      axisText = text;
      font.SetSize(size);
      handled = true;
    };
    if (bytes.Flag())
      panel_->SetOnXMarksWrite(handler);
    else
      panel_->SetOnYMarksWrite(handler);
  }

  void Check(int step) {
    const TPlotPanel& p = *panel_;
    for (int layer = 0; layer < kestrava::kLayerCount; ++layer)
      FUZZ_CHECK(static_cast<std::size_t>(p.PointCount(layer)) == p.LayerPoints(layer).size(),
                 "step %d: layer %d counts %d points, holds %zu", step, layer, p.PointCount(layer),
                 p.LayerPoints(layer).size());
    FUZZ_CHECK(p.Frozen() == frozen_, "step %d: Frozen reads %d", step, p.Frozen());
    FUZZ_CHECK(!p.LayerOption(), "step %d: LayerOption reads true", step);
    if (frozen_ || resized_) return;
    FUZZ_CHECK(SameArea(p.PlotBMP().Image(), p.DataBMP().Image(), ToQRect(p.PlotRect())),
               "step %d: PlotBMP differs from DataBMP inside the plot rectangle", step);
    FUZZ_CHECK(SameArea(const_cast<TPlotPanel&>(p).Canvas().Image(), p.PlotBMP().Image(), ToQRect(p.InnerRect())),
               "step %d: the screen differs from PlotBMP inside the bevel", step);
  }

  QWidget parent_;
  std::unique_ptr<TPlotPanel> panel_;
  bool frozen_ = false;
  bool resized_ = false;  // resized since the last full redraw: the rectangles are stale
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // No display in CI: the offscreen platform, as for the widget tests.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication keeps the argument count by reference for its whole life.
  static int qtArgc = 1;
  static char* qtArgv[] = {(*argv)[0], nullptr};
  (void)argc;
  new QApplication(qtArgc, qtArgv);  // lives as long as the process
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes bytes(data, size);
  Harness harness;
  harness.Run(bytes);
  return 0;
}
