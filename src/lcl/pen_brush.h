#pragma once
// The pen lines and outlines are drawn with, and the brush areas are filled with.

#include "lcl/colors.h"
#include "lcl/graphics_object.h"

namespace lcl {

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
using enum TPenStyle;

class TPen : public TGraphicsObject {
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  // Pixels across the line; 0 and 1 both draw the exact one-pixel line.
  int Width() const { return width_; }
  void SetWidth(int value);
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle value);

  // Copies every attribute of `source`, then raises this pen's OnChange once;
  // the source's notification is not raised.
  void Assign(const TPen& source);

 private:
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
};

class TBrush : public TGraphicsObject {
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  void Assign(const TBrush& source);

 private:
  TColor color_ = clWhite;
};

}  // namespace lcl
