#pragma once
// Where the plot area lies on the panel: the four effective margins, grown
// from the base margin by the texts around the plot, and the rectangles the
// redraw works with. The text extents are measured by the caller (on the
// panel's own canvas) and passed in, so the arithmetic stands alone.

#include "lcl/geometry.h"

namespace kestrava {

struct PlotLayoutInput {
  int width = 0;   // the panel's Width and Height
  int height = 0;
  int bevelWidth = 0;
  int margin = 0;              // the base margin
  int titleHeight = 0;         // TextHeight(Title), 0 when there is no title
  bool hasTitle = false;
  bool xMarks = false;
  int xMarkHeight = 0;         // TextHeight("0.00")
  bool hasXLabel = false;
  int xLabelHeight = 0;        // TextHeight(XLabel)
  bool yMarks = false;
  int yMarkWidth = 0;          // TextWidth("0.000")
  bool hasYLabel = false;
  int yLabelHeight = 0;        // TextHeight(YLabel): the label is turned upright
};

struct PlotLayout {
  int topMargin = 0;
  int leftMargin = 0;
  int rightMargin = 0;
  int bottomMargin = 0;
  lcl::TRect plotRect;   // (LeftMargin, TopMargin, Width − RightMargin, Height − BottomMargin)
  lcl::TRect innerRect;  // the panel inside its bevel: inset by 2 · BevelWidth
  int plotBitmapWidth = 0;   // Width − 2 · BevelWidth, and likewise the height
  int plotBitmapHeight = 0;
};

// Every value is computed in 64 bits and clamped to the safe pixel range, so
// absurd margins or bevel widths cannot overflow.
PlotLayout ComputePlotLayout(const PlotLayoutInput& in);

}  // namespace kestrava
