#include "lcl/bitmap.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <limits>

namespace lcl {

QImage NewCanvasImage(int width, int height, int scale) {
  scale = std::max(scale, 1);
  const long long w = static_cast<long long>(std::max(width, 0)) * scale;
  const long long h = static_cast<long long>(std::max(height, 0)) * scale;
  if (w > std::numeric_limits<int>::max() || h > std::numeric_limits<int>::max()) return QImage();
  QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB32);
  if (image.isNull()) return QImage();
  image.fill(0xFFFFFFFFu);
  constexpr int kDotsPerMeter = 3780;  // 96 dots per inch
  image.setDotsPerMeterX(kDotsPerMeter);
  image.setDotsPerMeterY(kDotsPerMeter);
  image.setDevicePixelRatio(scale);
  return image;
}

TBitmap::TBitmap() : canvas_(&image_) {}

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == Width() && height == Height()) return;
  QImage next = NewCanvasImage(width, height, scale_);
  // With a side of 0 the new image is null: nothing to keep.
  const int w = next.isNull() ? 0 : std::min(next.width(), image_.width());
  const int h = next.isNull() ? 0 : std::min(next.height(), image_.height());
  for (int y = 0; y < h; ++y)
    std::memcpy(next.scanLine(y), image_.constScanLine(y), static_cast<std::size_t>(w) * sizeof(QRgb));
  image_ = std::move(next);
  width_ = width;
  height_ = height;
}

void TBitmap::SetScale(int value) {
  value = std::max(value, 1);
  if (value == scale_) return;
  scale_ = value;
  image_ = NewCanvasImage(width_, height_, scale_);
}

}  // namespace lcl
