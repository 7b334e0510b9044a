#pragma once
// The plot of apparent resistivity against AB/2 on the first page.

#include "plotpanel/plot_panel.h"

#include <QWidget>

namespace kestrava {

// Creates the plot panel on `owner` (TabSheet1), which owns it, and gives it
// the sounding plot's look: white, 3, 3, 520 x 360 and following the page's
// size, log-log from 1 to 10000 m and 1 to 1000 ohm.m with marks, labels and
// title, dots drawn with a 5 pixel pen. No points yet.
TPlotPanel* CreateSoundingPlot(QWidget* owner);

}  // namespace kestrava
