#pragma once
// A plot panel's picture for export: what the panel itself composes, at its
// own resolution or drawn again at a multiple of its size (sharper for print
// and high-resolution screens, not an enlarged copy).
#include <QImage>

#include "plotpanel/plot_panel.h"

namespace kestrava {

// The panel's face inside its bevel (InnerRect) at scale device pixels per
// pixel. At the panel's own device scale that part of its composed picture
// (PlotBMP) as it is; else an off-screen copy of the panel
// (same size, margin, fonts, pen, axes, texts, mark handlers, points and
// the lines joining them) drawn at `scale` device pixels per pixel, so that
// every line and text stands where it stands at 1×.
QImage PlotPicture(const TPlotPanel& panel, int scale);

}  // namespace kestrava
