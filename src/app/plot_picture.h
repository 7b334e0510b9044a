#pragma once
// A plot panel's picture for export: what the panel itself composes, at its
// own size or drawn by the panel again at a multiple of it (sharper for print
// and high-resolution screens, not an enlarged copy).
#include <QImage>

#include "plotpanel/plot_panel.h"

namespace kestrava {

// scale 1: the panel's composed picture (PlotBMP) as it is. scale n > 1: an
// off-screen panel n times as large with n times the margin, fonts, pen and
// bevel, the same axes, texts and mark handlers, and the same points.
QImage PlotPicture(const TPlotPanel& panel, int scale);

}  // namespace kestrava
