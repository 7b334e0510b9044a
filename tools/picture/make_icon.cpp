// Draws Kestrava's 256 x 256 desktop icon: a sounding curve on log-log
// paper, measured points in red and the calculated curve in blue, as the
// program plots them.
//
//   make_icon <output.png>
//
// The icon is committed (src/app/resources/kestrava.png); run this again when
// the drawing changes.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kSize = 256;
constexpr QRectF kPaper(36, 36, 184, 184);

// A three-layer curve, apparent resistivity against AB/2, both as fractions
// of the paper: high at small spacings, a minimum, rising again.
double Curve(double x) {
  const double low = std::exp(-std::pow((x - 0.45) / 0.2, 2));
  return 0.62 + 0.26 * x - 0.5 * low;
}

QPointF OnPaper(double x, double y) {
  return {kPaper.left() + x * kPaper.width(), kPaper.bottom() - y * kPaper.height()};
}

void DrawPaper(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(34, 74, 120));
  p.drawRoundedRect(QRectF(8, 8, kSize - 16, kSize - 16), 36, 36);
  p.setBrush(Qt::white);
  p.drawRect(kPaper);
  // Two decades each way, with the logarithmic steps between the decades.
  p.setPen(QPen(QColor(170, 170, 170), 1.5));
  for (int decade = 0; decade < 2; ++decade)
    for (int step = 1; step <= 10; ++step) {
      const double f = (decade + std::log10(step)) / 2.0;
      p.drawLine(OnPaper(f, 0), OnPaper(f, 1));
      p.drawLine(OnPaper(0, f), OnPaper(1, f));
    }
  p.setPen(QPen(QColor(90, 90, 90), 3));
  p.setBrush(Qt::NoBrush);
  p.drawRect(kPaper);
}

void DrawCurves(QPainter& p) {
  QPainterPath calculated;
  for (int i = 0; i <= 100; ++i) {
    const double x = i / 100.0;
    if (i == 0)
      calculated.moveTo(OnPaper(x, Curve(x)));
    else
      calculated.lineTo(OnPaper(x, Curve(x)));
  }
  p.setPen(QPen(QColor(0, 0, 255), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(calculated);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 0, 0));
  for (int i = 0; i <= 8; ++i) {
    const double x = 0.06 + i * 0.11;
    p.drawEllipse(OnPaper(x, Curve(x) + 0.03 * std::sin(i * 2.1)), 9, 9);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  QImage icon(kSize, kSize, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  QPainter p(&icon);
  p.setRenderHint(QPainter::Antialiasing);
  DrawPaper(p);
  DrawCurves(p);
  p.end();
  return icon.save(argv[1]) ? 0 : 1;
}
