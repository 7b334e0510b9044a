#include "app/curve_picture.h"

#include "data/point_geometry.h"
#include "data/round_steps.h"
#include "model/spacing_apparent_resistivity.h"

#include <QFont>
#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

namespace kestrava {

namespace {

// The smooth model's curve is drawn with the engine that fitted it.
constexpr ForwardEngine kSmoothCurveEngine = ForwardEngine::Accurate;

constexpr double kMarkRadius = 3.5;
constexpr double kOutlierHalfSide = 6;
constexpr double kHitRadius = 6;
constexpr int kDensePerDecade = 24;

// One MN/2 segment's spacings: its AB/2 range and its MN/2.
struct Segment {
  double first = 0, last = 0;
  double mn2 = 0;
};

// The segments of `data`, by MN/2 (the ideal array and Wenner are one).
std::vector<Segment> SegmentsOf(const TSoundingData& data) {
  std::map<double, Segment> byMn2;
  const bool wenner = data.Array() == ElectrodeArray::Wenner;
  for (int point = 1; point <= data.Count(); ++point) {
    const double key = wenner ? -1.0 : data.MN2(point);
    const double ab2 = data.AB2(point);
    auto [it, fresh] = byMn2.try_emplace(key, Segment{ab2, ab2, data.MN2(point)});
    if (!fresh) {
      it->second.first = std::min(it->second.first, ab2);
      it->second.last = std::max(it->second.last, ab2);
    }
  }
  std::vector<Segment> segments;
  for (const auto& [key, segment] : byMn2) segments.push_back(segment);
  return segments;
}

// A four-electrode sounding's electrodes between its points are not known
// (n and a change together, or in steps): its model curve joins the values at
// the points themselves, one line for each spacing a of a dipole-dipole or
// pole-dipole sounding (its n then grows along the line), one line for the
// others, in the order of the abscissa.
std::vector<CurveLine> PointCurves(const TSoundingData& data, const TLayerModel& model, ForwardEngine engine) {
  std::map<double, std::vector<std::pair<double, double>>> byA;
  const bool bySpacing = data.Array() == ElectrodeArray::DipoleDipole || data.Array() == ElectrodeArray::PoleDipole;
  for (int point = 1; point <= data.Count(); ++point)
    byA[bySpacing ? data.SpacingA(point) : 0.0].emplace_back(data.AB2(point),
                                                             ApparentResistivity(model, data.Spacing(point), engine));
  std::vector<CurveLine> lines;
  for (auto& [a, line] : byA) {
    std::ranges::sort(line);
    CurveLine curve;
    for (const auto& [x, y] : line) curve.emplace_back(x, y);
    lines.push_back(std::move(curve));
  }
  return lines;
}

// The model's curve over each segment; none where a value cannot be
// computed (a curve with a gap would be read as the model's).
std::vector<CurveLine> DenseCurves(const TSoundingData& data, const TLayerModel& model, ForwardEngine engine) {
  const bool wenner = data.Array() == ElectrodeArray::Wenner;
  std::vector<CurveLine> lines;
  try {
    if (IsFourElectrodeArray(data.Array())) return PointCurves(data, model, engine);
    for (const Segment& segment : SegmentsOf(data)) {
      CurveLine line;
      for (const double ab2 : DenseAbscissae(segment.first, segment.last)) {
        // A Wenner spread keeps MN/2 at a third of AB/2 as it grows.
        const ElectrodeSpacing spacing =
            wenner ? ElectrodeSpacing{ab2, WennerMN2AtAB2(ab2)} : ElectrodeSpacing{ab2, segment.mn2};
        const double abscissa = wenner ? WennerSpacingAtAB2(ab2) : ab2;
        line.emplace_back(abscissa, ApparentResistivity(model, spacing, engine));
      }
      lines.push_back(std::move(line));
    }
  } catch (const std::exception&) {
    return {};
  }
  return lines;
}

bool Positive(double value) { return std::isfinite(value) && value > 0; }

QString TickLabel(double value, int decade) {
  if (decade >= -3 && decade <= 5) return QString::number(value, 'f', std::max(0, -decade));
  return QStringLiteral("%1E%2").arg(std::round(value / std::pow(10.0, decade))).arg(decade);
}

// Decades inside [low, high] (log10), with 2 and 5 between where fewer than
// two decades would be labelled.
std::vector<std::pair<double, QString>> Ticks(double low, double high) {
  std::vector<std::pair<double, QString>> ticks;
  const int first = static_cast<int>(std::floor(low)), last = static_cast<int>(std::ceil(high));
  const bool fine = std::floor(high) - std::ceil(low) < 1;
  for (int decade = first; decade <= last; ++decade)
    for (const double step : kRoundSteps) {
      if (step != 1 && !fine) continue;
      const double value = step * std::pow(10.0, decade);
      const double position = std::log10(value);
      if (position >= low - 1e-9 && position <= high + 1e-9) ticks.emplace_back(position, TickLabel(value, decade));
    }
  return ticks;
}

// A range of log10 values padded by a share of its width (at least a tenth
// of a decade in all), so that marks at its ends stay whole.
std::pair<double, double> Padded(double low, double high, double share) {
  if (!(low <= high)) return {0, 3};
  const double pad = std::max((high - low) * share, std::max(0.0, 0.1 - (high - low)) / 2);
  return {low - pad, high + pad};
}

}  // namespace

std::vector<double> DenseAbscissae(double first, double last) {
  if (!(first < last)) return {first};
  const double logFirst = std::log10(first), logLast = std::log10(last);
  const int steps = std::max(2, static_cast<int>(std::ceil((logLast - logFirst) * kDensePerDecade)));
  std::vector<double> values;
  values.reserve(static_cast<std::size_t>(steps) + 1);
  values.push_back(first);
  for (int i = 1; i < steps; ++i) values.push_back(std::pow(10.0, logFirst + (logLast - logFirst) * i / steps));
  values.push_back(last);
  return values;
}

CurveContent CurveContentOf(const TSoundingData& data, const FitResult* result, const SmoothModel* smooth) {
  CurveContent content;
  const bool wenner = GeometryColumnsOf(data) == GeometryColumns::WennerSpacing;
  if (wenner) content.abscissaName = QStringLiteral("a, m");
  if (IsFourElectrodeArray(data.Array())) content.abscissaName = QString::fromUtf8(AbscissaName(data.Array())) + ", m";
  const auto count = static_cast<std::size_t>(std::max(data.Count(), 0));
  const bool fitted = result && result->calculated.size() == count;
  for (int point = 1; point <= data.Count(); ++point) {
    CurvePoint shown;
    shown.number = point;
    shown.spacing = wenner ? WennerSpacingOf(data, point) : data.AB2(point);
    shown.measured = data.Measured(point);
    shown.errorPercent = data.ErrorPercent(point);
    shown.used = data.Used(point);
    if (fitted) {
      shown.outlier = std::ranges::find(result->outliers, point) != result->outliers.end();
      const double factor = SegmentFactorOf(*result, data.MN2(point));
      if (factor != 1) shown.corrected = shown.measured / factor;
      const double calculated = result->calculated[static_cast<std::size_t>(point - 1)];
      shown.misfitPercent = 100 * (factor * calculated - shown.measured) / shown.measured;
    }
    content.points.push_back(shown);
  }
  if (fitted) content.fitted = DenseCurves(data, result->model, result->forward);
  if (smooth) content.smooth = DenseCurves(data, smooth->model, kSmoothCurveEngine);
  return content;
}

CurveGeometry LayOutCurve(const CurveContent& content, QSize size) {
  CurveGeometry geometry;
  geometry.size = size;
  geometry.legend = size.height() >= 220;
  const bool misfit = std::ranges::any_of(content.points, [](const CurvePoint& p) { return p.misfitPercent.has_value(); });

  // The ranges: every point, its error bar and corrected value, and the curves.
  double xLow = INFINITY, xHigh = -INFINITY, yLow = INFINITY, yHigh = -INFINITY;
  auto takeX = [&](double x) {
    if (!Positive(x)) return;
    xLow = std::min(xLow, std::log10(x));
    xHigh = std::max(xHigh, std::log10(x));
  };
  auto takeY = [&](double y) {
    if (!Positive(y)) return;
    yLow = std::min(yLow, std::log10(y));
    yHigh = std::max(yHigh, std::log10(y));
  };
  for (const CurvePoint& point : content.points) {
    takeX(point.spacing);
    takeY(point.measured);
    if (point.errorPercent > 0) {
      takeY(point.measured * std::exp(point.errorPercent / 100));
      takeY(point.measured * std::exp(-point.errorPercent / 100));
    }
    if (point.corrected) takeY(*point.corrected);
  }
  for (const auto* lines : {&content.fitted, &content.smooth})
    for (const CurveLine& line : *lines)
      for (const QPointF& p : line) takeY(p.y());
  std::tie(geometry.logXMin, geometry.logXMax) = Padded(xLow, xHigh, 0.03);
  std::tie(geometry.logYMin, geometry.logYMax) = Padded(yLow, yHigh, 0.08);

  // Labels of the ordinate on the left, of the abscissa along the bottom.
  const double left = 40, right = size.width() - 8.0;
  const double top = geometry.legend ? 20 : 4;
  const double labelHeight = 13;
  const double stripHeight = misfit ? std::max(18.0, std::round(size.height() * 0.2)) : 0;
  const double gap = misfit ? 4 : 0;
  const double bottom = size.height() - labelHeight - stripHeight - gap;
  geometry.plot = QRectF(QPointF(left, top), QPointF(right, std::max(bottom, top + 1)));
  if (misfit) geometry.misfitStrip = QRectF(QPointF(left, bottom + gap), QPointF(right, bottom + gap + stripHeight));

  const QRectF& plot = geometry.plot;
  auto column = [&](double x) {
    return plot.left() + (std::log10(x) - geometry.logXMin) / (geometry.logXMax - geometry.logXMin) * plot.width();
  };
  auto row = [&](double y) {
    return plot.bottom() - (std::log10(y) - geometry.logYMin) / (geometry.logYMax - geometry.logYMin) * plot.height();
  };
  for (const auto& [position, label] : Ticks(geometry.logXMin, geometry.logXMax))
    geometry.xTicks.push_back({column(std::pow(10.0, position)), label});
  for (const auto& [position, label] : Ticks(geometry.logYMin, geometry.logYMax))
    geometry.yTicks.push_back({row(std::pow(10.0, position)), label});

  double largestMisfit = 0;
  for (const CurvePoint& point : content.points)
    if (point.misfitPercent) largestMisfit = std::max(largestMisfit, std::abs(*point.misfitPercent));
  geometry.misfitScalePercent = misfit ? RoundStepAtOrAbove(std::max(largestMisfit, 0.1)) : 0;

  const QRectF& strip = geometry.misfitStrip;
  for (const CurvePoint& point : content.points) {
    if (!Positive(point.spacing) || !Positive(point.measured)) continue;
    CurveMark mark;
    mark.number = point.number;
    mark.centre = QPointF(column(point.spacing), row(point.measured));
    mark.hollow = !point.used;
    mark.outlier = point.outlier;
    if (point.corrected) mark.corrected = QPointF(mark.centre.x(), row(*point.corrected));
    if (point.errorPercent > 0)
      mark.errorBar = std::pair(row(point.measured * std::exp(point.errorPercent / 100)),
                                row(point.measured * std::exp(-point.errorPercent / 100)));
    if (point.misfitPercent) {
      const double zero = strip.center().y();
      const double reach = std::clamp(*point.misfitPercent / geometry.misfitScalePercent, -1.0, 1.0) *
                           (strip.height() / 2 - 1);
      mark.misfitBar = QRectF(QPointF(mark.centre.x() - 1.5, std::min(zero, zero - reach)),
                              QPointF(mark.centre.x() + 1.5, std::max(zero, zero - reach)));
    }
    geometry.marks.push_back(mark);
  }
  for (const auto& [lines, polygons] : {std::pair(&content.fitted, &geometry.fitted),
                                        std::pair(&content.smooth, &geometry.smooth)})
    for (const CurveLine& line : *lines) {
      QPolygonF polygon;
      for (const QPointF& p : line)
        if (Positive(p.x()) && Positive(p.y())) polygon << QPointF(column(p.x()), row(p.y()));
      polygons->push_back(polygon);
    }
  return geometry;
}

std::optional<int> CurvePointAt(const CurveGeometry& geometry, QPointF position) {
  std::optional<int> nearest;
  double best = kHitRadius * kHitRadius;
  for (const CurveMark& mark : geometry.marks) {
    const QPointF d = mark.centre - position;
    const double distance = d.x() * d.x() + d.y() * d.y();
    if (distance <= best) {
      best = distance;
      nearest = mark.number;
    }
  }
  return nearest;
}

void PaintCurve(QPainter& painter, const CurveContent& content, const CurveGeometry& geometry) {
  painter.save();
  painter.fillRect(QRect(QPoint(0, 0), geometry.size), kCurveBackground);
  QFont font = painter.font();
  font.setPixelSize(9);
  painter.setFont(font);
  const QColor grid(225, 225, 225), frame(128, 128, 128), text(0, 0, 0);
  const QRectF& plot = geometry.plot;
  const QRectF& strip = geometry.misfitStrip;
  const double labelTop = (strip.isEmpty() ? plot.bottom() : strip.bottom()) + 1;

  // The grid and the labels of the decades.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(grid);
  for (const CurveTick& tick : geometry.xTicks) {
    painter.drawLine(QPointF(tick.position, plot.top()), QPointF(tick.position, plot.bottom()));
    if (!strip.isEmpty()) painter.drawLine(QPointF(tick.position, strip.top()), QPointF(tick.position, strip.bottom()));
  }
  for (const CurveTick& tick : geometry.yTicks)
    painter.drawLine(QPointF(plot.left(), tick.position), QPointF(plot.right(), tick.position));
  painter.setPen(text);
  for (const CurveTick& tick : geometry.xTicks)
    painter.drawText(QRectF(tick.position - 30, labelTop, 60, 12), Qt::AlignHCenter | Qt::AlignTop, tick.label);
  for (const CurveTick& tick : geometry.yTicks)
    painter.drawText(QRectF(0, tick.position - 6, plot.left() - 3, 12), Qt::AlignRight | Qt::AlignVCenter, tick.label);
  // What the abscissa is, under the ordinate's labels.
  painter.drawText(QRectF(0, labelTop, plot.left() - 3, 12), Qt::AlignRight | Qt::AlignTop, content.abscissaName);
  painter.setPen(frame);
  painter.drawRect(plot);

  // The misfit strip: its zero line, its scale and one bar a point.
  if (!strip.isEmpty()) {
    painter.drawRect(strip);
    painter.drawLine(QPointF(strip.left(), strip.center().y()), QPointF(strip.right(), strip.center().y()));
    painter.setPen(text);
    painter.drawText(QRectF(0, strip.top(), strip.left() - 3, strip.height()), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("±%1 %").arg(geometry.misfitScalePercent));
    for (const CurveMark& mark : geometry.marks) {
      if (!mark.misfitBar) continue;
      const QColor colour = mark.outlier ? kCurveOutlierColour : kCurveMisfitColour;
      painter.setPen(colour);
      painter.setBrush(mark.hollow ? QBrush(Qt::NoBrush) : QBrush(colour));
      painter.drawRect(*mark.misfitBar);
    }
  }

  // The curves, smooth under fitted.
  painter.setClipRect(plot);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kCurveSmoothColour, 1.5));
  for (const QPolygonF& line : geometry.smooth) painter.drawPolyline(line);
  painter.setPen(QPen(kCurveFittedColour, 1.5));
  for (const QPolygonF& line : geometry.fitted) painter.drawPolyline(line);

  // The points: error bars that stop at the mark (a hollow mark stays
  // hollow), the corrected value beside it, then the mark itself.
  for (const CurveMark& mark : geometry.marks) {
    const QPointF c = mark.centre;
    if (mark.errorBar) {
      painter.setPen(QPen(kCurveMeasuredColour, 1));
      const auto [high, low] = *mark.errorBar;
      if (high < c.y() - kMarkRadius) painter.drawLine(QPointF(c.x(), high), QPointF(c.x(), c.y() - kMarkRadius));
      if (low > c.y() + kMarkRadius) painter.drawLine(QPointF(c.x(), c.y() + kMarkRadius), QPointF(c.x(), low));
      painter.drawLine(QPointF(c.x() - 2, high), QPointF(c.x() + 2, high));
      painter.drawLine(QPointF(c.x() - 2, low), QPointF(c.x() + 2, low));
    }
    if (mark.corrected) {
      const QPointF d = *mark.corrected;
      painter.setPen(QPen(kCurveCorrectedColour, 1));
      painter.setBrush(mark.hollow ? QBrush(Qt::NoBrush) : QBrush(kCurveCorrectedColour));
      painter.drawPolygon(QPolygonF({d + QPointF(0, -4), d + QPointF(4, 0), d + QPointF(0, 4), d + QPointF(-4, 0)}));
    }
    painter.setPen(QPen(kCurveMeasuredColour, 1.2));
    painter.setBrush(mark.hollow ? QBrush(Qt::NoBrush) : QBrush(kCurveMeasuredColour));
    painter.drawEllipse(c, kMarkRadius, kMarkRadius);
  }
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kCurveOutlierColour, 1));
  for (const CurveMark& mark : geometry.marks)
    if (mark.outlier)
      painter.drawRect(QRectF(mark.centre.x() - kOutlierHalfSide, mark.centre.y() - kOutlierHalfSide,
                              2 * kOutlierHalfSide, 2 * kOutlierHalfSide));
  painter.setClipping(false);

  if (geometry.legend) {
    painter.setPen(text);
    painter.drawText(QRectF(plot.left(), 2, plot.width(), 14), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromUtf8("red ●: measured (○ left out, with error bars); blue: fitted; orange: smooth; "
                                       "green ◆: corrected for the segment's factor; purple □: outlier. "
                                       "ρa in ohm.m over ") + content.abscissaName);
  }
  painter.restore();
}

}  // namespace kestrava
