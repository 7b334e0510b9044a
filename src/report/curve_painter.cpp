#include "report/curve_painter.h"

#include "data/point_geometry.h"

#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "axes/plot_axes.h"
#include "report/model_profile.h"

namespace kestrava {

namespace {

const QColor kProfileColour = QColorOf(kFittedProfileColor);

bool Showable(double value) { return value > 0 && std::isfinite(value); }

// The nearest of 1, 2 or 5 times a power of ten above (up) or below value.
double Round125(double value, bool up) {
  const double decade = Decade(static_cast<int>(std::floor(std::log10(value))));
  const double steps[] = {1, 2, 5, 10};
  if (up) {
    for (const double step : steps)
      if (step * decade >= value) return step * decade;
  }
  double below = decade;
  for (const double step : steps)
    if (step * decade <= value) below = step * decade;
  return below;
}

// The legend at the right end of the title band: a red dot "measured", a
// blue line "model" where there is one.
void PaintLegend(QPainter& painter, const ChartLayout& layout, bool withModel) {
  const double f = layout.FontPixels();
  painter.setFont(ChartFont(painter, f));
  const QFontMetricsF metrics(painter.font(), painter.device());
  double right = layout.Plot().right();
  const double middle = layout.Box().top() + 0.75 * f;
  const auto entry = [&](const QString& text, auto drawSymbol) {
    const double width = metrics.horizontalAdvance(text);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(right - width, middle - 0.7 * f, width + f, 1.4 * f), Qt::AlignLeft | Qt::AlignVCenter,
                     text);
    drawSymbol(right - width - 1.2 * f);
    right -= width + 2.4 * f;
  };
  if (withModel)
    entry("model", [&](double x) {
      painter.setPen(QPen(kModelCurveColour, 0.15 * f));
      painter.drawLine(QPointF(x - 0.5 * f, middle), QPointF(x + 0.7 * f, middle));
    });
  entry("measured", [&](double x) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kMeasuredPointColour);
    painter.drawEllipse(QPointF(x + 0.3 * f, middle), 0.3 * f, 0.3 * f);
  });
}

}  // namespace

ChartLayout SoundingChartLayout(const QRectF& box, double fontUnits, const TSoundingData& data,
                                const std::vector<std::vector<CurvePoint>>& curves) {
  std::vector<double> xs, ys;
  for (int point = 1; point <= data.Count(); ++point) {
    if (!Showable(data.AB2(point)) || !Showable(data.Measured(point))) continue;
    xs.push_back(data.AB2(point));
    ys.push_back(data.Measured(point));
  }
  for (const std::vector<CurvePoint>& curve : curves)
    for (const CurvePoint& p : curve) {
      xs.push_back(p.ab2);
      ys.push_back(p.rho);
    }
  const AxisRange x = DecadesHolding(xs, kAB2Axis);
  const AxisRange y = DecadesHolding(ys, kApparentResistivityAxis);
  return ChartLayout(box, fontUnits, {x.low, x.high, true, false, std::string(AbscissaName(data.Array())) + ", m"},
                     {y.low, y.high, true, false, "apparent resistivity, ohm·m"});
}

void PaintSoundingCurve(QPainter& painter, const ChartLayout& layout, const TSoundingData& data,
                        const std::vector<std::vector<CurvePoint>>& curves, const std::string& title,
                        const FitResult* fit) {
  PaintChartFrame(painter, layout, title);
  PaintLegend(painter, layout, !curves.empty());
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setClipRect(layout.Plot());
  const double f = layout.FontPixels();
  painter.setPen(QPen(kModelCurveColour, 0.12 * f, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  for (const std::vector<CurvePoint>& curve : curves) {
    if (curve.size() == 1) {
      painter.drawPoint(layout.Map(curve.front().ab2, curve.front().rho));
      continue;
    }
    QPainterPath path(layout.Map(curve.front().ab2, curve.front().rho));
    for (std::size_t i = 1; i < curve.size(); ++i) path.lineTo(layout.Map(curve[i].ab2, curve[i].rho));
    painter.drawPath(path);
  }
  const double radius = 0.28 * f;
  // A hollow mark keeps its outline: the reader sees the point was measured
  // and that the fits did not take it.
  const double outline = 0.08 * f;
  const auto mark = [&](const QColor& colour, bool used) {
    painter.setPen(used ? QPen(Qt::NoPen) : QPen(colour, outline));
    painter.setBrush(used ? QBrush(colour) : QBrush(Qt::NoBrush));
  };
  for (int point = 1; point <= data.Count(); ++point) {
    if (!Showable(data.AB2(point)) || !Showable(data.Measured(point))) continue;
    // What the fit compared with its curve: the value its segment's factor
    // corrected, beside the value as measured.
    const double factor = fit != nullptr ? SegmentFactorOf(*fit, data.MN2(point)) : 1.0;
    if (factor != 1 && Showable(factor)) {
      const QPointF d = layout.Map(data.AB2(point), data.Measured(point) / factor);
      mark(kCorrectedPointColour, data.Used(point));
      painter.drawPolygon(QPolygonF({d + QPointF(0, -1.3 * radius), d + QPointF(1.3 * radius, 0),
                                     d + QPointF(0, 1.3 * radius), d + QPointF(-1.3 * radius, 0)}));
    }
    mark(kMeasuredPointColour, data.Used(point));
    const double r = data.Used(point) ? radius : radius - outline / 2;
    painter.drawEllipse(layout.Map(data.AB2(point), data.Measured(point)), r, r);
  }
  if (fit != nullptr) {
    painter.setPen(QPen(kOutlierMarkColour, outline));
    painter.setBrush(Qt::NoBrush);
    const double side = 2.2 * radius;
    for (const int point : fit->outliers) {
      if (point < 1 || point > data.Count() || !Showable(data.AB2(point)) || !Showable(data.Measured(point))) continue;
      const QPointF c = layout.Map(data.AB2(point), data.Measured(point));
      painter.drawRect(QRectF(c.x() - side, c.y() - side, 2 * side, 2 * side));
    }
  }
  painter.restore();
}

ChartLayout SoundingCurveImageLayout(const TSoundingData& data, const std::vector<std::vector<CurvePoint>>& curves,
                                     QSize size) {
  // Texts grow with the picture, so a large one reads like a small one enlarged.
  const double font = std::max(10.0, size.height() / 36.0);
  return SoundingChartLayout(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(font, font, -font, -font), font, data,
                             curves);
}

QImage SoundingCurveImage(const TSoundingData& data, const std::vector<std::vector<CurvePoint>>& curves,
                          const std::string& title, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  PaintSoundingCurve(painter, SoundingCurveImageLayout(data, curves, size), data, curves, title);
  return image;
}

ChartLayout ProfileChartLayout(const QRectF& box, double fontUnits, const TLayerModel& model,
                               const TLayerModel* smooth, std::optional<double> depthOfInvestigation) {
  std::vector<double> resistivities;
  for (const TLayerModel* m : {&model, smooth})
    if (m != nullptr)
      for (int layer = 1; layer <= m->LayerCount(); ++layer) resistivities.push_back(m->Resistivity(layer));
  // A layer on the axis' end would hide in the frame: the axis leaves room
  // either side, ending on 1, 2 or 5 times a power of ten.
  const AxisRange decades = DecadesHolding(resistivities, {1, 1000});
  double low = decades.high, high = decades.low;
  for (const double rho : resistivities) {
    if (!Showable(rho)) continue;
    low = std::min(low, Round125(rho / 1.3, false));
    high = std::max(high, Round125(rho * 1.3, true));
  }
  if (!(low < high)) low = decades.low, high = decades.high;
  double bottom = ProfileBottom({&model});
  // The line of the depth of investigation shows above the axis' end.
  if (depthOfInvestigation && Showable(*depthOfInvestigation))
    bottom = std::max(bottom, Round125(1.2 * *depthOfInvestigation, true));
  return ChartLayout(box, fontUnits, {low, high, true, false, "resistivity, ohm·m"},
                     {0, bottom, false, true, "depth, m"});
}

void PaintProfile(QPainter& painter, const ChartLayout& layout, const TLayerModel& model, const std::string& title,
                  const TLayerModel* smooth, std::optional<double> depthOfInvestigation) {
  PaintChartFrame(painter, layout, title);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setClipRect(layout.Plot());
  painter.setBrush(Qt::NoBrush);
  // The smooth model first: the layered one stays readable where they meet.
  const std::pair<const TLayerModel*, QColor> lines[] = {{smooth, kSmoothProfileColour}, {&model, kProfileColour}};
  for (const auto& [line, colour] : lines) {
    if (line == nullptr) continue;
    painter.setPen(QPen(colour, 0.15 * layout.FontPixels(), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    const std::vector<std::pair<double, double>> steps = ProfileSteps(*line, layout.Y().high);
    QPainterPath path(layout.Map(steps.front().first, std::min(steps.front().second, layout.Y().high)));
    for (std::size_t i = 1; i < steps.size(); ++i)
      path.lineTo(layout.Map(steps[i].first, std::min(steps[i].second, layout.Y().high)));
    painter.drawPath(path);
  }
  if (depthOfInvestigation && Showable(*depthOfInvestigation) && *depthOfInvestigation <= layout.Y().high) {
    const double f = layout.FontPixels();
    const double row = layout.Row(*depthOfInvestigation);
    painter.setPen(QPen(kDepthOfInvestigationColour, 0.1 * f, Qt::DashLine, Qt::FlatCap));
    painter.drawLine(QPointF(layout.Plot().left(), row), QPointF(layout.Plot().right(), row));
    painter.setPen(kDepthOfInvestigationColour);
    painter.setFont(ChartFont(painter, 0.9 * f));
    painter.drawText(QRectF(layout.Plot().left(), row - 1.3 * f, layout.Plot().width() - 0.3 * f, 1.2 * f),
                     Qt::AlignRight | Qt::AlignBottom, "DOI");
  }
  painter.restore();
}

}  // namespace kestrava
