// TPlotPanel::Replot: the full redraw of margins, background, frame, grid,
// title, marks and labels, the replay of every point, and the copy to the
// screen.

#include "plotpanel/pixel_math.h"
#include "plotpanel/plot_layout.h"
#include "plotpanel/plot_panel.h"

#include <algorithm>
#include <cstdint>

namespace kestrava {

namespace {

using I = std::int64_t;

}  // namespace

void TPlotPanel::Replot(lcl::TObject*) {
  lcl::TCanvas& screen = Canvas();
  // In a designer the axes go straight onto the panel; at run time the
  // picture is composed in PlotBMP.
  lcl::TCanvas& draw = designing_ ? screen : plotBmp_->Canvas();

  const PlotLayout layout = MeasureLayout(screen);
  rightMargin_ = layout.rightMargin;
  topMargin_ = layout.topMargin;
  bottomMargin_ = layout.bottomMargin;
  leftMargin_ = layout.leftMargin;
  UpdateScales();
  PrepareLinearAxes();
  // The pictures behind the screen share its resolution.
  plotBmp_->SetScale(screen.Scale());
  dataBmp_->SetScale(screen.Scale());
  if (!designing_) plotBmp_->SetSize(layout.plotBitmapWidth, layout.plotBitmapHeight);
  dataBmp_->SetSize(Width(), Height());
  innerRect_ = layout.innerRect;
  plotRect_ = layout.plotRect;

  DrawFrame(draw);
  DrawAxesAndTexts(draw);
  if (designing_) {
    chainComplete_ = false;
    return;
  }

  // The empty plot area becomes the ground the points are drawn on; only
  // the plot rectangle comes back, which cuts off whatever a point drew
  // beyond it.
  dataBmp_->Canvas().CopyRect(plotRect_, draw, plotRect_);
  ReplayPoints();
  CopyDataToPlot(plotRect_);
  if (frozen_) {
    chainComplete_ = false;
    return;
  }
  CopyPlotToScreen(innerRect_);
  MarkChainComplete();
}

PlotLayout TPlotPanel::MeasureLayout(lcl::TCanvas& screen) {
  // The texts are measured on the panel's own canvas in whatever font it
  // holds, not in the title or marks fonts.
  PlotLayoutInput in;
  in.width = Width();
  in.height = Height();
  in.bevelWidth = BevelWidth();
  in.margin = margin_;
  in.hasTitle = !title_.empty();
  if (in.hasTitle) in.titleHeight = screen.TextHeight(title_);
  in.xMarks = xMarks_;
  if (xMarks_) in.xMarkHeight = screen.TextHeight("0.00");
  in.hasXLabel = !xLabel_.empty();
  if (in.hasXLabel) in.xLabelHeight = screen.TextHeight(xLabel_);
  in.yMarks = yMarks_;
  if (yMarks_) in.yMarkWidth = screen.TextWidth("0.000");
  in.hasYLabel = !yLabel_.empty();
  if (in.hasYLabel) in.yLabelHeight = screen.TextHeight(yLabel_);
  return ComputePlotLayout(in);
}

void TPlotPanel::DrawFrame(lcl::TCanvas& canvas) {
  // The panel's colour inside the bevel (the bevel itself is the panel's
  // own painting), then the plot area framed one pixel wide in the grid
  // colour; the grid steps go on with this pen.
  canvas.Brush().SetColor(Color());
  canvas.FillRect(innerRect_);
  canvas.Brush().SetColor(backColor_);
  canvas.Pen().SetColor(gridColor_);
  canvas.Pen().SetWidth(1);
  canvas.FillRect(plotRect_);
  canvas.Rectangle(plotRect_);
}

void TPlotPanel::DrawAxesAndTexts(lcl::TCanvas& canvas) {
  // Grid lines run past the frame and so are the tick marks as well.
  if (yScaleLog_)
    DrawYLogGrid(canvas);
  else
    DrawYLinGrid(canvas);
  if (xScaleLog_)
    DrawXLogGrid(canvas);
  else
    DrawXLinGrid(canvas);
  if (!title_.empty()) DrawTitle(canvas);
  if (xMarks_) {
    if (xScaleLog_)
      DrawXLogMarks(canvas);
    else
      DrawXLinMarks(canvas);
  }
  if (!xLabel_.empty()) DrawXLabel(canvas);
  if (yMarks_) {
    if (yScaleLog_)
      DrawYLogMarks(canvas);
    else
      DrawYLinMarks(canvas);
  }
  if (!yLabel_.empty()) DrawYLabel(canvas);
}

// The title and the X label are centred on the whole panel width, not on
// the plot rectangle.
void TPlotPanel::DrawTitle(lcl::TCanvas& canvas) {
  canvas.Brush().SetColor(Color());
  canvas.SetFont(Font());
  canvas.TextOut(ClampPixel((I{Width()} - canvas.TextWidth(title_)) / 2),
                 ClampPixel(I{2} * BevelWidth() + margin_ / 2), title_);
}

void TPlotPanel::DrawXLabel(lcl::TCanvas& canvas) {
  canvas.Brush().SetColor(Color());
  canvas.SetFont(*xMarksFont_);
  canvas.TextOut(ClampPixel((I{Width()} - canvas.TextWidth(xLabel_)) / 2),
                 ClampPixel(I{Height()} - (I{2} * BevelWidth() + canvas.TextHeight(xLabel_) + margin_ / 2)), xLabel_);
}

void TPlotPanel::DrawYLabel(lcl::TCanvas& canvas) {
  // Written upright into a bitmap of its own and copied pixel by pixel a
  // quarter turn anticlockwise: it reads upwards, tops of the letters to the
  // left, on a background of the panel's colour the size of the text.
  canvas.Brush().SetColor(Color());
  canvas.SetFont(*yMarksFont_);
  const I textWidth = canvas.TextWidth(yLabel_), textHeight = canvas.TextHeight(yLabel_);
  const I x0 = I{2} * BevelWidth() + margin_ / 2;
  const I y0 = (I{Height()} - textWidth) / 2;
  // Text pixel (i, j) lands on (x0 + j, y0 + textWidth − i). Only the text
  // columns i and rows j that land on the canvas are rendered, so a very
  // long label costs no more than the canvas it can cover.
  const I iFirst = std::max<I>(0, y0 + textWidth - (canvas.Height() - 1));
  const I iLast = std::min<I>(textWidth - 1, y0 + textWidth);
  const I jFirst = std::max<I>(0, -x0);
  const I jLast = std::min<I>(textHeight - 1, I{canvas.Width()} - 1 - x0);
  if (iFirst > iLast || jFirst > jLast) return;

  // At a device scale s each logical pixel turns as a block of s × s device
  // pixels, so the label keeps the full resolution.
  const I s = canvas.Scale();
  lcl::TBitmap upright;  // released on every way out
  upright.SetScale(static_cast<int>(s));
  upright.Canvas().SetFont(*yMarksFont_);
  upright.SetSize(static_cast<int>(iLast - iFirst + 1), static_cast<int>(jLast + 1));
  upright.Canvas().Brush().SetColor(canvas.Brush().Color());
  upright.Canvas().TextOut(static_cast<int>(-iFirst), 0, yLabel_);
  for (I i = iFirst; i <= iLast; ++i)
    for (I j = jFirst; j <= jLast; ++j)
      for (I u = 0; u < s; ++u)
        for (I v = 0; v < s; ++v)
          canvas.SetDevicePixels(static_cast<int>((x0 + j) * s + v), static_cast<int>((y0 + textWidth - i) * s + s - 1 - u),
                                 upright.Canvas().DevicePixels(static_cast<int>((i - iFirst) * s + u),
                                                               static_cast<int>(j * s + v)));
}

}  // namespace kestrava
