#include "lcl/canvas.h"

#include "lcl/line_raster.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace lcl {

namespace {

QRect ImageRect(const QImage& image) { return QRect(0, 0, image.width(), image.height()); }

// QRect from exclusive edges; a too large rectangle is cut to what an int
// can hold, which no image reaches anyway.
QRect ToQRect(const TRect& r) {
  const long long w = static_cast<long long>(r.Right) - r.Left;
  const long long h = static_cast<long long>(r.Bottom) - r.Top;
  if (w <= 0 || h <= 0) return QRect();
  return QRect(r.Left, r.Top, static_cast<int>(std::min<long long>(w, 1 << 30)),
               static_cast<int>(std::min<long long>(h, 1 << 30)));
}

// `area` grown by `by` pixels on every side and cut to `bounds` (which starts
// at 0, 0). Worked out in 64 bits: a pen may be as wide as an int allows.
QRect GrownWithin(const QRect& area, int by, const QRect& bounds) {
  const long long grow = std::max(by, 0);
  const long long left = std::max<long long>(0, area.left() - grow);
  const long long top = std::max<long long>(0, area.top() - grow);
  const long long right = std::min<long long>(bounds.width() - 1LL, area.right() + grow);
  const long long bottom = std::min<long long>(bounds.height() - 1LL, area.bottom() + grow);
  if (left > right || top > bottom) return QRect();
  return QRect(QPoint(static_cast<int>(left), static_cast<int>(top)),
               QPoint(static_cast<int>(right), static_cast<int>(bottom)));
}

Qt::PenStyle ToQtPenStyle(TPenStyle style) {
  switch (style) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    case psSolid: break;
  }
  return Qt::SolidLine;
}

// Which steps of a one-pixel line a pen style paints: Qt's dash patterns at
// width 1 (on, off, on, off ...), so thin and wide dashed lines agree.
bool DashPaints(TPenStyle style, long long step) {
  static constexpr std::array<int, 2> kDash{4, 2};
  static constexpr std::array<int, 2> kDot{1, 2};
  static constexpr std::array<int, 4> kDashDot{4, 2, 1, 2};
  static constexpr std::array<int, 6> kDashDotDot{4, 2, 1, 2, 1, 2};
  auto inPattern = [step](const auto& pattern) {
    int period = 0;
    for (int p : pattern) period += p;
    long long pos = step % period;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      if (pos < pattern[i]) return i % 2 == 0;
      pos -= pattern[i];
    }
    return false;
  };
  switch (style) {
    case psDash: return inPattern(kDash);
    case psDot: return inPattern(kDot);
    case psDashDot: return inPattern(kDashDot);
    case psDashDotDot: return inPattern(kDashDotDot);
    case psClear: return false;
    case psSolid: break;
  }
  return true;
}

}  // namespace

TCanvas::TCanvas(QImage* image) : image_(image) {
  if (image_ == nullptr || (!image_->isNull() && image_->format() != QImage::Format_RGB32))
    throw std::invalid_argument("TCanvas needs a 32-bit RGB image");
}

void TCanvas::Changed(const QRect&) {}

int TCanvas::Scale() const {
  const qreal ratio = image_->devicePixelRatio();
  return ratio > 1 ? static_cast<int>(std::lround(ratio)) : 1;
}

// Both only ever see rectangles already cut to the image, so nothing
// overflows.
QRect TCanvas::ToDevice(const QRect& logical) const {
  const int s = Scale();
  if (logical.isEmpty()) return QRect();
  return QRect(logical.left() * s, logical.top() * s, logical.width() * s, logical.height() * s);
}

QRect TCanvas::ToLogical(const QRect& device) const {
  const int s = Scale();
  if (device.isEmpty()) return QRect();
  return QRect(QPoint(device.left() / s, device.top() / s), QPoint(device.right() / s, device.bottom() / s));
}

void TCanvas::FillClipped(const QRect& area, QRgb value) {
  const QRect r = area & ImageRect(*image_);
  if (r.isEmpty()) return;
  uchar* bits = image_->bits();
  const qsizetype stride = image_->bytesPerLine();
  for (int y = r.top(); y <= r.bottom(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
    std::fill_n(row + r.left(), r.width(), value);
  }
}

void TCanvas::FillRect(const TRect& R) {
  const QRect r = ToQRect(R) & LogicalRect();
  if (r.isEmpty()) return;
  FillClipped(ToDevice(r), ToQRgb(brush_.Color()));
  Changed(r);
}

void TCanvas::LineTo(int X, int Y) {
  const TPoint from = penPos_;
  penPos_ = {X, Y};
  if (pen_.Style() == psClear) return;
  if (pen_.Width() > 1)
    WideLine(from.X, from.Y, X, Y);
  else
    ThinLine(from.X, from.Y, X, Y);
}

void TCanvas::ThinLine(int x0, int y0, int x1, int y1) {
  if (image_->isNull()) return;
  const QRgb value = ToQRgb(pen_.Color());
  const TPenStyle style = pen_.Style();
  uchar* bits = image_->bits();
  const qsizetype stride = image_->bytesPerLine();
  const int w = image_->width(), h = image_->height();
  const std::int64_t s = Scale();
  // In device pixels the line is walked at the device resolution and each
  // step paints s pixels across the walk: as wide as one logical pixel,
  // covering exactly the logical pixels a straight line covers at scale 1,
  // while a slanted one steps in device pixels. Dashes keep their logical
  // lengths.
  const bool xMajor = std::abs(std::int64_t{x1} - x0) >= std::abs(std::int64_t{y1} - y0);
  int left = w, top = h, right = -1, bottom = -1;
  auto paint = [&](int x, int y) {
    reinterpret_cast<QRgb*>(bits + y * stride)[x] = value;
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  };
  // Walking towards smaller coordinates starts from the far device pixel of
  // the start pixel, so that each logical step is s whole device steps.
  const std::int64_t ox = xMajor && x1 < x0 ? s - 1 : 0, oy = !xMajor && y1 < y0 ? s - 1 : 0;
  RasterLine(x0 * s + ox, y0 * s + oy, x1 * s + ox, y1 * s + oy, w, h, [&](int x, int y, long long step) {
    if (style != psSolid && !DashPaints(style, step / s)) return;
    for (int k = 0; k < s; ++k) {
      const int px = xMajor ? x : x + k, py = xMajor ? y + k : y;
      if (px < w && py < h) paint(px, py);
    }
  });
  if (right >= left) Changed(ToLogical(QRect(QPoint(left, top), QPoint(right, bottom))));
}

void TCanvas::WideLine(int x0, int y0, int x1, int y1) {
  if (image_->isNull()) return;
  const int w = pen_.Width();
  {
    QPainter p(image_);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(ToQColor(pen_.Color()), w, ToQtPenStyle(pen_.Style()), Qt::RoundCap, Qt::RoundJoin));
    // Through pixel centres, so the stroke is centred on the pixels of the path.
    p.drawLine(QPointF(x0 + 0.5, y0 + 0.5), QPointF(x1 + 0.5, y1 + 0.5));
  }
  const QRect span = QRect(QPoint(std::min(x0, x1), std::min(y0, y1)), QPoint(std::max(x0, x1), std::max(y0, y1)));
  Changed(GrownWithin(span, w, LogicalRect()));
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  const TRect r = Rect(X1, Y1, X2, Y2);
  const QRect area = ToQRect(r) & LogicalRect();
  if (r.IsEmpty() || image_->isNull()) return;
  FillClipped(ToDevice(area), ToQRgb(brush_.Color()));
  if (pen_.Style() == psClear) {
    Changed(area);
    return;
  }
  if (pen_.Width() > 1) {
    WideRectangleOutline(r);
    return;
  }
  if (pen_.Style() == psSolid) {
    const QRgb value = ToQRgb(pen_.Color());
    const QRect all = LogicalRect();
    FillClipped(ToDevice(QRect(X1, Y1, X2 - X1, 1) & all), value);
    FillClipped(ToDevice(QRect(X1, Y2 - 1, X2 - X1, 1) & all), value);
    FillClipped(ToDevice(QRect(X1, Y1, 1, Y2 - Y1) & all), value);
    FillClipped(ToDevice(QRect(X2 - 1, Y1, 1, Y2 - Y1) & all), value);
    Changed(area);
    return;
  }
  // A dashed outline walks the border once, clockwise from the top left
  // corner; each side leaves its end point to the next one.
  if (X2 - X1 == 1) {
    ThinLine(X1, Y1, X1, Y2);  // a one-pixel column
  } else if (Y2 - Y1 == 1) {
    ThinLine(X1, Y1, X2, Y1);  // a one-pixel row
  } else {
    ThinLine(X1, Y1, X2 - 1, Y1);
    ThinLine(X2 - 1, Y1, X2 - 1, Y2 - 1);
    ThinLine(X2 - 1, Y2 - 1, X1, Y2 - 1);
    ThinLine(X1, Y2 - 1, X1, Y1);
  }
  Changed(area);
}

void TCanvas::WideRectangleOutline(const TRect& r) {
  const int w = pen_.Width();
  {
    QPainter p(image_);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(ToQColor(pen_.Color()), w, ToQtPenStyle(pen_.Style()), Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    // The outline is centred on the rectangle's border pixels.
    p.drawRect(QRectF(r.Left + 0.5, r.Top + 0.5, r.Width() - 1, r.Height() - 1));
  }
  Changed(GrownWithin(ToQRect(r), w, LogicalRect()));
}

const QFont& TCanvas::ResolvedFont() {
  if (resolvedRevision_ != font_.Revision()) {
    resolvedFont_ = ToQFont(font_);
    metrics_.emplace(resolvedFont_);
    resolvedRevision_ = font_.Revision();
  }
  return resolvedFont_;
}

const QFontMetrics& TCanvas::Metrics() {
  ResolvedFont();
  return *metrics_;
}

int TCanvas::TextWidth(const std::string& Text) {
  return Metrics().horizontalAdvance(QString::fromStdString(Text));
}

int TCanvas::TextHeight(const std::string&) {
  const QFontMetrics& m = Metrics();
  return m.ascent() + m.descent();
}

void TCanvas::TextOut(int X, int Y, const std::string& Text) {
  if (image_->isNull()) return;
  const QString text = QString::fromStdString(Text);
  const QFontMetrics& m = Metrics();
  const QRect background(X, Y, m.horizontalAdvance(text), m.ascent() + m.descent());
  FillClipped(ToDevice(background & LogicalRect()), ToQRgb(brush_.Color()));
  {
    QPainter p(image_);
    p.setFont(resolvedFont_);
    p.setPen(ToQColor(font_.Color()));
    p.drawText(X, Y + m.ascent(), text);
  }
  // Glyphs may overhang their advance (italics, some serifs).
  const QRect ink = m.boundingRect(text).translated(X, Y + m.ascent());
  Changed((background | ink) & LogicalRect());
}

TColor TCanvas::Pixels(int X, int Y) const {
  if (X < 0 || Y < 0 || X >= Width() || Y >= Height()) return clNone;
  return DevicePixels(X * Scale(), Y * Scale());
}

void TCanvas::SetPixels(int X, int Y, TColor Value) {
  if (X < 0 || Y < 0 || X >= Width() || Y >= Height() || Value == clNone) return;
  FillClipped(ToDevice(QRect(X, Y, 1, 1)), ToQRgb(Value));
  Changed(QRect(X, Y, 1, 1));
}

TColor TCanvas::DevicePixels(int X, int Y) const {
  if (X < 0 || Y < 0 || X >= image_->width() || Y >= image_->height()) return clNone;
  return FromQRgb(reinterpret_cast<const QRgb*>(image_->constScanLine(Y))[X]);
}

void TCanvas::SetDevicePixels(int X, int Y, TColor Value) {
  if (X < 0 || Y < 0 || X >= image_->width() || Y >= image_->height() || Value == clNone) return;
  reinterpret_cast<QRgb*>(image_->scanLine(Y))[X] = ToQRgb(Value);
  Changed(ToLogical(QRect(X, Y, 1, 1)));
}

void TCanvas::CopyRect(const TRect& Dest, const TCanvas& Canvas, const TRect& Source) {
  if (Dest.IsEmpty() || Source.IsEmpty()) return;
  if (Dest.Width() != Source.Width() || Dest.Height() != Source.Height() || Scale() != Canvas.Scale()) {
    CopyScaled(Dest, Canvas, Source);
    return;
  }
  // Cut the source rectangle to the part that lies in the source image and
  // whose destination lies in this image.
  const QImage& src = *Canvas.image_;
  const QPoint shift(Dest.Left - Source.Left, Dest.Top - Source.Top);
  const QRect logicalFrom = ToQRect(Source) & Canvas.LogicalRect() & LogicalRect().translated(-shift);
  if (logicalFrom.isEmpty()) return;
  const QRect logicalTo = logicalFrom.translated(shift);
  const QRect from = ToDevice(logicalFrom);
  const QRect to = ToDevice(logicalTo);

  const uchar* srcBits = src.constBits();
  const qsizetype srcStride = src.bytesPerLine();
  uchar* dstBits = image_->bits();
  const qsizetype dstStride = image_->bytesPerLine();
  if (image_ == Canvas.image_) srcBits = dstBits;  // bits() may have detached
  const std::size_t rowBytes = static_cast<std::size_t>(from.width()) * sizeof(QRgb);
  // Within one image, copy the rows in the order that never reads a row
  // already overwritten; memmove takes care of overlap inside a row.
  const bool bottomUp = image_ == Canvas.image_ && shift.y() > 0;
  for (int k = 0; k < from.height(); ++k) {
    const int i = bottomUp ? from.height() - 1 - k : k;
    const uchar* s = srcBits + (from.top() + i) * srcStride + from.left() * sizeof(QRgb);
    uchar* d = dstBits + (to.top() + i) * dstStride + to.left() * sizeof(QRgb);
    std::memmove(d, s, rowBytes);
  }
  Changed(logicalTo);
}

void TCanvas::CopyScaled(const TRect& dest, const TCanvas& source, const TRect& src) {
  if (image_->isNull() || source.image_->isNull()) return;
  // Scaling from the same image would read pixels already written.
  const QImage from = source.image_ == image_ ? image_->copy() : *source.image_;
  {
    QPainter p(image_);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The target is logical, the source in the source's own device pixels.
    const qreal s = source.Scale();
    const QRect r = ToQRect(src);
    p.drawImage(QRectF(ToQRect(dest)), from, QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s));
  }
  Changed(ToQRect(dest) & LogicalRect());
}

}  // namespace lcl
