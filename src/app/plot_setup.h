#pragma once
// The plot of apparent resistivity against AB/2 on the first page.

#include "commands/command_ports.h"
#include "plotpanel/plot_panel.h"

#include <QWidget>
#include <array>
#include <limits>
#include <string>

namespace kestrava {

// Creates the plot panel on `owner` (TabSheet1), which owns it, and gives it
// the sounding plot's look: white, 3, 3, 520 x 360 and following the page's
// size, log-log from 1 to 10000 m and 1 to 1000 ohm.m with marks, labels and
// title, dots drawn with a 5 pixel pen. No points yet.
TPlotPanel* CreateSoundingPlot(QWidget* owner);

// The text of a decade's mark on a logarithmic axis: as the panel writes it
// ("0.1", "1", "1000") from above 0.01 up to largestPlain, and in the
// panel's exponent form ("1E-3", "1E5") beyond, where plain digits would be
// unreadable ("0" for 0.001) or wider than the margin beside the axis' end.
std::string DecadeMarkText(long double decade, long double largestPlain);

// A mark handler that writes DecadeMarkText for the marks of an axis.
TWriteAxisEvt DecadeMarks(long double largestPlain);

// The value to give a logarithmic axis that is to start at `decade`. Below
// 1 a decade has no exact binary value, and the panel reaches it by powers
// and divisions in extended precision, which may land an ulp below the
// value given and so leave the decade on the frame without its mark; a
// bound a hair lower (1e-15 relative: far below a pixel) always gets it.
long double LogAxisLowerBound(double decade);

// The sounding plot's point layers as the commands see them. A point outside
// the axes would not be drawn at all, so the axes always hold every point:
// the standard ranges (kAB2Axis, kApparentResistivityAxis) while the points
// lie within them, whole decades widened outward where they do not. Points
// a logarithmic axis cannot show (not above 0) do not move the axes.
class SoundingPlotAdapter final : public PlotPort {
 public:
  explicit SoundingPlotAdapter(TPlotPanel& panel) : panel_(panel) {}
  void ClearData(int layer) override;
  void AddXY(long double x, long double y, std::uint32_t color, int layer) override;
  // Joins only points already added or about to be: the axes follow the points.
  void JoinXY(long double x1, long double y1, long double x2, long double y2, std::uint32_t color,
              int layer) override;

 private:
  // The smallest and largest showable value of one axis in one layer.
  struct Extent {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    void Add(double value);
  };
  void FitAxes();

  TPlotPanel& panel_;
  std::array<Extent, kLayerCount> x_;
  std::array<Extent, kLayerCount> y_;
};

}  // namespace kestrava
