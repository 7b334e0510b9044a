/*
 * Sums the space each side of the plot needs, then derives the rectangles and bitmap size from the
 * results.
 */
#include "plotpanel/plot_layout.h"

#include "plotpanel/pixel_math.h"

#include <cstdint>

namespace kestrava {

PlotLayout ComputePlotLayout(const PlotLayoutInput& in) {
  using I = std::int64_t;
  // This 64-bit operand widens the sums below before they can overflow int.
  const I margin = in.margin;
  // Two pixels keep each text clear of the frame.
  constexpr I kGap = 2;

  I top = in.hasTitle ? in.titleHeight + margin + kGap : margin;
  I bottom = in.xMarks ? in.xMarkHeight + margin + kGap : margin;
  // The label adds its bare height without a second gap: margin 15, marks 14 and label 14 give 15
  // + 14 + 2 + 14 = 45.
  if (in.hasXLabel) bottom += in.xLabelHeight;
  I left = in.yMarks ? in.yMarkWidth + margin + kGap : margin;
  if (in.hasYLabel) left += in.yLabelHeight;

  PlotLayout out;
  out.rightMargin = ClampPixel(margin);
  out.topMargin = ClampPixel(top);
  out.bottomMargin = ClampPixel(bottom);
  out.leftMargin = ClampPixel(left);

  const I w = in.width, h = in.height, bevel2 = I{2} * in.bevelWidth;
  out.plotRect = {out.leftMargin, out.topMargin, ClampPixel(w - out.rightMargin), ClampPixel(h - out.bottomMargin)};
  out.innerRect = {ClampPixel(bevel2), ClampPixel(bevel2), ClampPixel(w - bevel2), ClampPixel(h - bevel2)};
  out.plotBitmapWidth = ClampPixel(w - bevel2);
  out.plotBitmapHeight = ClampPixel(h - bevel2);
  return out;
}

}  // namespace kestrava
