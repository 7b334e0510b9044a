#include "lcl/font.h"

#include "lcl/set_if_changed.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace lcl {

namespace {

// a·b/c rounded to the nearest integer, halves away from zero: the usual
// rounding of point/pixel conversions. Saturated to ±INT_MAX, so an extreme
// size neither wraps round to the other sign nor overflows when negated.
int MulDiv(int a, int b, int c) {
  const long long num = static_cast<long long>(a) * b;
  const long long half = c / 2;
  const long long quotient = num >= 0 ? (num + half) / c : -((-num + half) / c);
  return static_cast<int>(std::clamp<long long>(quotient, -INT_MAX, INT_MAX));
}

// Qt takes pixel sizes as a positive int; any height, INT_MIN included, maps
// into that range without overflow.
int PixelSize(long long pixels) { return static_cast<int>(std::clamp<long long>(pixels, 1, INT_MAX)); }

bool IsDefaultName(const std::string& name) {
  return name.empty() || QString::fromStdString(name).compare("default", Qt::CaseInsensitive) == 0;
}

int DefaultPixelSize() {
  const QFont app = QGuiApplication::font();
  if (app.pixelSize() > 0) return app.pixelSize();
  return std::max(1, static_cast<int>(std::lround(app.pointSizeF() * kFontPixelsPerInch / 72.0)));
}

}  // namespace

void TFont::SetName(const std::string& value) {
  SetIfChanged(name_, value, [this] { Changed(); });
}

void TFont::SetHeight(int value) {
  SetIfChanged(height_, value, [this] { Changed(); });
}

int TFont::Size() const { return -MulDiv(height_, 72, kFontPixelsPerInch); }

void TFont::SetSize(int value) { SetHeight(-MulDiv(value, kFontPixelsPerInch, 72)); }

void TFont::SetColor(TColor value) {
  SetIfChanged(color_, value, [this] { Changed(); });
}

void TFont::SetStyle(TFontStyles value) {
  SetIfChanged(style_, value, [this] { Changed(); });
}

void TFont::Assign(const TFont& source) {
  name_ = source.name_;
  height_ = source.height_;
  color_ = source.color_;
  style_ = source.style_;
  Changed();
}

QFont ToQFont(const TFont& font) {
  QFont q;
  q.setFamily(IsDefaultName(font.Name()) ? QGuiApplication::font().family()
                                         : QString::fromStdString(font.Name()));
  q.setBold(font.Style() & fsBold);
  q.setItalic(font.Style() & fsItalic);
  q.setUnderline(font.Style() & fsUnderline);
  q.setStrikeOut(font.Style() & fsStrikeOut);
  const int height = font.Height();
  if (height < 0) {
    q.setPixelSize(PixelSize(-static_cast<long long>(height)));
  } else if (height == 0) {
    q.setPixelSize(DefaultPixelSize());
  } else {
    // A cell height: find the em size whose ascent + descent is that height.
    // Both grow in proportion, so one measurement is enough.
    q.setPixelSize(height);
    const QFontMetricsF m(q);
    const qreal cell = m.ascent() + m.descent();
    const qreal em = cell > 0 ? qreal(height) * height / cell : height;
    q.setPixelSize(PixelSize(std::llround(std::min<qreal>(em, INT_MAX))));
  }
  return q;
}

void AssignQFont(TFont& font, const QFont& source, TColor color) {
  TFont copy;
  copy.SetName(source.family().toStdString());
  if (source.pixelSize() > 0) {
    copy.SetHeight(-source.pixelSize());
  } else {
    copy.SetHeight(-static_cast<int>(std::lround(source.pointSizeF() * kFontPixelsPerInch / 72.0)));
  }
  copy.SetColor(color);
  copy.SetStyle((source.bold() ? fsBold : 0u) | (source.italic() ? fsItalic : 0u) |
                (source.underline() ? fsUnderline : 0u) | (source.strikeOut() ? fsStrikeOut : 0u));
  font.Assign(copy);
}

}  // namespace lcl
