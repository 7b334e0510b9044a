#pragma once
// A drawing surface over a 32-bit RGB image, with the pixel rules the plot is
// written against:
//   - rectangles include their left and top edges and exclude their right
//     and bottom edges (FillRect, Rectangle, CopyRect);
//   - LineTo does not paint its end point and leaves the pen position there;
//   - TextOut anchors the text at its top left corner on an opaque background
//     of exactly TextWidth × TextHeight in the brush colour.
// The one-pixel primitives, pixel access and equal-size copies work on the
// image memory directly: exact and cheap. Text and pens wider than one pixel
// go through a short-lived QPainter with antialiasing off (glyphs keep Qt's
// usual antialiasing). Everything is clipped to the image.
//
// Coordinates are logical pixels. An image whose device pixel ratio is an
// integer s > 1 holds s × s device pixels per logical pixel: the rules above
// hold for the logical pixels exactly, while lines step and text is drawn at
// the device resolution, so a high-density screen shows the picture sharp
// rather than enlarged. At ratio 1 the two kinds of pixel are the same.

#include "lcl/colors.h"
#include "lcl/font.h"
#include "lcl/geometry.h"
#include "lcl/pen_brush.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <cstdint>
#include <optional>
#include <string>

namespace lcl {

class TCanvas : public TObject {
 public:
  // Draws on `image`, which must be of format QImage::Format_RGB32 and
  // outlive the canvas; it may be resized or replaced in place.
  explicit TCanvas(QImage* image);

  TPen& Pen() { return pen_; }
  TBrush& Brush() { return brush_; }
  TFont& Font() { return font_; }
  const TPen& Pen() const { return pen_; }
  const TBrush& Brush() const { return brush_; }
  const TFont& Font() const { return font_; }
  // Assigning copies the attributes into the canvas's own objects.
  void SetPen(const TPen& value) { pen_.Assign(value); }
  void SetBrush(const TBrush& value) { brush_.Assign(value); }
  void SetFont(const TFont& value) { font_.Assign(value); }

  TPoint PenPos() const { return penPos_; }
  void SetPenPos(TPoint value) { penPos_ = value; }

  // The logical size, and the device pixels per logical pixel (at least 1).
  int Width() const { return image_->width() / Scale(); }
  int Height() const { return image_->height() / Scale(); }
  int Scale() const;

  void MoveTo(int X, int Y) { penPos_ = {X, Y}; }
  // A line with the pen from the pen position to (X, Y), end point not
  // painted; a wider pen draws a line of its width centred on that path.
  void LineTo(int X, int Y);
  // Fills with the brush colour; nothing for an empty rectangle.
  void FillRect(const TRect& R);
  void FillRect(int X1, int Y1, int X2, int Y2) { FillRect(Rect(X1, Y1, X2, Y2)); }
  // Interior in the brush, outline in the pen on the rectangle's own border
  // pixels (X2 and Y2 exclusive); nothing for an empty rectangle.
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }

  void TextOut(int X, int Y, const std::string& Text);
  int TextWidth(const std::string& Text);
  int TextHeight(const std::string& Text);  // ascent + descent of the font

  // Outside the image a read answers clNone and a write does nothing. A
  // logical pixel reads as its top left device pixel and is written whole.
  TColor Pixels(int X, int Y) const;
  void SetPixels(int X, int Y, TColor Value);
  // The same for one device pixel, for work that moves pixels about at the
  // full resolution (a text turned on its side).
  TColor DevicePixels(int X, int Y) const;
  void SetDevicePixels(int X, int Y, TColor Value);

  // Copies the Source rectangle of `Canvas` onto Dest of this canvas (the two
  // may be the same canvas). Equal sizes at equal scales copy pixel for
  // pixel, clipped to both images; anything else scales. Nothing when either
  // is empty.
  void CopyRect(const TRect& Dest, const TCanvas& Canvas, const TRect& Source);

  const QImage& Image() const { return *image_; }

 protected:
  // Told the area (already clipped to the image) that an operation may have
  // changed; a canvas on screen schedules its repaint from it.
  virtual void Changed(const QRect& area);

 private:
  QRect LogicalRect() const { return QRect(0, 0, Width(), Height()); }
  QRect ToDevice(const QRect& logical) const;
  QRect ToLogical(const QRect& device) const;
  // Works in device pixels.
  void FillClipped(const QRect& area, QRgb value);
  void ThinLine(int x0, int y0, int x1, int y1);
  void WideLine(int x0, int y0, int x1, int y1);
  void WideRectangleOutline(const TRect& r);
  void CopyScaled(const TRect& dest, const TCanvas& source, const TRect& src);
  const QFont& ResolvedFont();
  const QFontMetrics& Metrics();

  QImage* image_;
  TPen pen_;
  TBrush brush_;
  TFont font_;
  TPoint penPos_;
  // The Qt font and its metrics, rebuilt when the font's revision moves on.
  std::uint64_t resolvedRevision_ = ~std::uint64_t{0};
  QFont resolvedFont_;
  std::optional<QFontMetrics> metrics_;
};

}  // namespace lcl
