#include "report/chart.h"

#include <cmath>

#include "axes/plot_axes.h"
#include "data/number_format.h"
#include "data/round_steps.h"
#include "lcl/qt_text.h"

namespace kestrava {

namespace {

const QColor kGrid(0xB0, 0xB0, 0xB0);
const QColor kMinorGrid(0xE4, 0xE4, 0xE4);

double Transformed(const ChartAxis& axis, double value) { return axis.log ? std::log10(value) : value; }

enum GridLine { kMinor, kMarkedMinor, kMajor };

// Calls mark(value, line) for every grid value of the axis.
template <typename Mark>
void ForEachGridValue(const ChartAxis& axis, Mark mark) {
  if (!axis.log) {
    const double step = LinearStep(axis.high - axis.low);
    for (double v = std::ceil(axis.low / step) * step; v <= axis.high * (1 + 1e-12); v += step) mark(v, kMajor);
    return;
  }
  const int first = static_cast<int>(std::floor(std::log10(axis.low) + 1e-9));
  const int last = static_cast<int>(std::ceil(std::log10(axis.high) - 1e-9));
  // Many decades would crowd the minor lines into grey; over a few, 2 and 5
  // get marks of their own.
  const bool minor = last - first <= 8;
  const bool marked25 = last - first <= 2;
  for (int e = first; e <= last; ++e) {
    const double decade = Decade(e);
    if (decade >= axis.low * (1 - 1e-12) && decade <= axis.high * (1 + 1e-12)) mark(decade, kMajor);
    if (!minor) continue;
    for (int k = 2; k <= 9; ++k) {
      const double v = k * decade;
      if (v > axis.low && v < axis.high) mark(v, marked25 && (k == 2 || k == 5) ? kMarkedMinor : kMinor);
    }
  }
}

}  // namespace

ChartLayout::ChartLayout(const QRectF& box, double fontPixels, ChartAxis x, ChartAxis y)
    : box_(box), fontPixels_(fontPixels), x_(std::move(x)), y_(std::move(y)) {
  const double f = fontPixels;
  // Left: the widest marks ("0.001", "10000") and the vertical label;
  // below: the marks and the label; above: the title.
  plot_ = box.adjusted(4.2 * f, 1.8 * f, -1.4 * f, -2.9 * f);
}

double ChartLayout::Column(double x) const {
  const double low = Transformed(x_, x_.low), high = Transformed(x_, x_.high);
  return plot_.left() + (Transformed(x_, x) - low) / (high - low) * plot_.width();
}

double ChartLayout::Row(double y) const {
  const double low = Transformed(y_, y_.low), high = Transformed(y_, y_.high);
  const double share = (Transformed(y_, y) - low) / (high - low);
  return y_.downward ? plot_.top() + share * plot_.height() : plot_.bottom() - share * plot_.height();
}

void PaintChartFrame(QPainter& painter, const ChartLayout& layout, const std::string& title) {
  painter.save();
  const QRectF plot = layout.Plot();
  const double f = layout.FontPixels();
  painter.setFont(ChartFont(painter, f));
  const auto line = [&painter](const QColor& colour, QPointF a, QPointF b) {
    painter.setPen(QPen(colour, 0));
    painter.drawLine(a, b);
  };
  ForEachGridValue(layout.X(), [&](double v, GridLine kind) {
    const double column = layout.Column(v);
    line(kind == kMajor ? kGrid : kMinorGrid, {column, plot.top()}, {column, plot.bottom()});
    if (kind == kMinor) return;
    painter.setPen(Qt::black);
    painter.drawText(QRectF(column - 3 * f, plot.bottom() + 0.2 * f, 6 * f, 1.2 * f), Qt::AlignHCenter | Qt::AlignTop,
                     Text(MarkText(v)));
  });
  ForEachGridValue(layout.Y(), [&](double v, GridLine kind) {
    const double row = layout.Row(v);
    line(kind == kMajor ? kGrid : kMinorGrid, {plot.left(), row}, {plot.right(), row});
    if (kind == kMinor) return;
    painter.setPen(Qt::black);
    painter.drawText(QRectF(plot.left() - 3.3 * f, row - 0.6 * f, 3.1 * f, 1.2 * f), Qt::AlignRight | Qt::AlignVCenter,
                     Text(MarkText(v)));
  });
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(plot);
  painter.drawText(QRectF(plot.left(), plot.bottom() + 1.5 * f, plot.width(), 1.3 * f), Qt::AlignHCenter | Qt::AlignTop,
                   Text(layout.X().label));
  painter.save();
  painter.translate(layout.Box().left() + 0.1 * f, plot.center().y());
  painter.rotate(-90);
  painter.drawText(QRectF(-plot.height() / 2, 0, plot.height(), 1.3 * f), Qt::AlignHCenter | Qt::AlignTop,
                   Text(layout.Y().label));
  painter.restore();
  painter.setFont(ChartFont(painter, 1.1 * f, true));
  painter.drawText(QRectF(plot.left(), layout.Box().top(), plot.width(), 1.6 * f), Qt::AlignLeft | Qt::AlignTop,
                   Text(title));
  painter.restore();
}

QFont ChartFont(const QPainter& painter, double units, bool bold) {
  QFont font("Liberation Sans");
  font.setStyleHint(QFont::SansSerif);
  const int dpi = painter.device() != nullptr ? painter.device()->logicalDpiY() : 72;
  font.setPointSizeF(units * 72.0 / dpi);
  font.setBold(bold);
  return font;
}

std::string MarkText(double value) { return FormatReadable(value, 4); }

double LinearStep(double high) {
  if (!(high > 0)) return 1;
  return RoundStepAtOrAbove(high / 5);
}

}  // namespace kestrava
