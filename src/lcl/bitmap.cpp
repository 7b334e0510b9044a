#include "lcl/bitmap.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

namespace lcl {

QImage NewCanvasImage(int width, int height) {
  QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
  if (image.isNull()) return QImage();
  image.fill(0xFFFFFFFFu);
  constexpr int kDotsPerMeter = 3780;  // 96 dots per inch
  image.setDotsPerMeterX(kDotsPerMeter);
  image.setDotsPerMeterY(kDotsPerMeter);
  return image;
}

TBitmap::TBitmap() : canvas_(&image_) {}

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == Width() && height == Height()) return;
  QImage next = NewCanvasImage(width, height);
  // With a side of 0 the new image is null: nothing to keep.
  const int w = next.isNull() ? 0 : std::min(width, image_.width());
  const int h = next.isNull() ? 0 : std::min(height, image_.height());
  for (int y = 0; y < h; ++y)
    std::memcpy(next.scanLine(y), image_.constScanLine(y), static_cast<std::size_t>(w) * sizeof(QRgb));
  image_ = std::move(next);
  width_ = width;
  height_ = height;
}

}  // namespace lcl
