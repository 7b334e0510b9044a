#pragma once
// An off-screen picture: an opaque 32-bit image with a canvas to draw on.
// A new bitmap is empty (0 × 0); freeing it releases the image.

#include "lcl/canvas.h"

#include <QImage>

namespace lcl {

class TBitmap : public TObject {
 public:
  TBitmap();

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Resizing keeps the pixels of the part both sizes share and paints the
  // new part white; setting the size it already has changes nothing.
  void SetWidth(int value) { SetSize(value, Height()); }
  void SetHeight(int value) { SetSize(Width(), value); }
  void SetSize(int width, int height);
  // Device pixels per logical pixel (at least 1). The size stays the
  // logical size; a new scale starts a white picture.
  int Scale() const { return scale_; }
  void SetScale(int value);

  TCanvas& Canvas() { return canvas_; }
  const TCanvas& Canvas() const { return canvas_; }
  const QImage& Image() const { return image_; }

 private:
  // A QImage cannot be 4 × 0, so the size is kept apart from it: while
  // either side is 0 the image is null and drawing does nothing.
  int width_ = 0;
  int height_ = 0;
  int scale_ = 1;
  QImage image_;
  TCanvas canvas_;
};

// A blank opaque image of the given logical size as canvases want it: 32-bit
// RGB, white, and marked 96 dots per inch like the font sizes; with a scale
// above 1 it holds scale × scale pixels per logical pixel and says so in its
// device pixel ratio.
QImage NewCanvasImage(int width, int height, int scale = 1);

}  // namespace lcl
