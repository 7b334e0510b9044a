#include "app/plot_setup.h"

namespace kestrava {

// Kept in this order: the panel repairs bounds as they are written (a bound
// not beyond the other moves the other), so the order decides the values on
// the way; and what happens inside Freeze reaches the screen only once.
TPlotPanel* CreateSoundingPlot(QWidget* owner) {
  auto* panel = new TPlotPanel(owner);
  TPlotPanel& p = *panel;
  p.SetBackColor(0xFFFFFF);
  p.SetTop(3);
  p.SetLeft(3);
  p.SetWidth(520);
  p.SetHeight(360);
  p.SetMargin(20);
  p.SetAnchors(lcl::akTop | lcl::akLeft | lcl::akRight | lcl::akBottom);
  p.PlotPen().SetWidth(5);
  p.SetGridColor(0x808080);
  p.SetXLabel("AB/2, meter");
  p.SetYLabel("apparent resistivity, ohm.m");
  p.SetXMarks(true);
  p.SetYMarks(true);
  p.SetXScaleLog(true);
  p.SetYScaleLog(true);
  p.SetXMin(1);
  p.SetXMax(10000);
  p.SetYMin(1);
  p.SetYMax(1000);
  p.SetVisible(true);
  p.Freeze(true);
  p.ClearAllData();
  p.SetXInterval(100);
  p.SetYInterval(100);
  p.PlotPen().SetColor(0xFF0000);
  p.SetPlotMode(pmDot);
  p.RefreshLayer(1);
  p.RefreshLayer(2);
  p.XMarksFont().SetName("Times New Roman");
  p.XMarksFont().SetSize(9);
  p.YMarksFont().SetName("Times New Roman");
  p.YMarksFont().SetSize(9);
  p.SetTitle("Plot of apparent resistivity as a function of AB/2");
  p.Freeze(false);
  return panel;
}

}  // namespace kestrava
