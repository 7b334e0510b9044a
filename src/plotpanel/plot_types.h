#pragma once
// The plot panel's own vocabulary: how points are drawn, what a stored point
// holds, and the callback through which a program rewrites axis mark texts.

#include "lcl/colors.h"
#include "lcl/custom_panel.h"
#include "lcl/font.h"

#include <functional>
#include <string>

namespace kestrava {

// Eight layers of points, 0 to 7; an index is reduced to its low three bits.
inline constexpr int kLayerCount = 8;
constexpr int LayerIndex(int layer) { return layer & (kLayerCount - 1); }

// The one layer the panel treats apart: its dots are one pixel smaller on
// every side. A program that draws a calculated curve in this layer over
// measured dots in another (the main window uses layers 2 and 1) keeps every
// measured dot visible as a rim around the calculated one on top of it.
inline constexpr int kShrunkDotLayer = 2;

enum class TPlotMode { pmDot, pmLine, pmBar };
using enum TPlotMode;

// One stored point. X and Y are kept as they were transformed when the point
// was added (decimal logarithms on a logarithmic axis), so a later change of
// the axis type replays them unchanged.
struct Txyc {
  long double X = 0;
  long double Y = 0;
  lcl::TColor Color = lcl::clBlack;
};

// A thin line between two stored values (transformed as points are), kept
// with a layer and drawn beneath its points: it joins points that belong
// together, such as the measured points of one segment of a sounding.
struct PointJoin {
  long double X1 = 0;
  long double Y1 = 0;
  long double X2 = 0;
  long double Y2 = 0;
  lcl::TColor Color = lcl::clBlack;
};

// Raised once per axis mark before its text is formed. Value is the mark's
// value (a decade itself on a logarithmic axis). A handler that sets
// EventHandled has its AxisText written instead of the panel's own text;
// what it changes in AxisFont stays for the following marks of that axis.
using TWriteAxisEvt = std::function<void(lcl::TCustomPanel* Sender, long double Value, std::string& AxisText,
                                         lcl::TFont& AxisFont, bool& EventHandled)>;

}  // namespace kestrava
