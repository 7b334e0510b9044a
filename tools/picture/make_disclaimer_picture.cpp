// Draws the 384 x 288 picture of the disclaimer panel: a Schlumberger sounding
// in the field, the layered earth below it in section, and the contact address
// lettered in white in the lower right corner.
//
//   make_disclaimer_picture <output.png>
//
// The picture is committed (src/app/resources/disclaimer.png); run this again
// when the address or the scene changes.

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>

#include "app/signature.h"

namespace {

constexpr int kWidth = 384;
constexpr int kHeight = 288;
constexpr int kGround = 118;  // surface row; above it the field, below it the section

// Electrode positions along the line: A and B outside, M and N near the centre.
constexpr double kCentre = 192;
constexpr double kHalfAB = 150;
constexpr double kHalfMN = 22;

void DrawSky(QPainter& p) {
  QLinearGradient sky(0, 0, 0, kGround);
  sky.setColorAt(0.0, QColor(96, 152, 214));
  sky.setColorAt(1.0, QColor(214, 232, 246));
  p.fillRect(QRect(0, 0, kWidth, kGround), sky);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 236, 160));
  p.drawEllipse(QPointF(318, 30), 15, 15);
  p.setBrush(QColor(255, 255, 255, 210));
  for (auto [x, y, r] : {std::tuple{60.0, 28.0, 11.0}, {76.0, 24.0, 14.0}, {94.0, 29.0, 10.0},
                         {214.0, 46.0, 8.0}, {226.0, 42.0, 11.0}, {240.0, 47.0, 8.0}})
    p.drawEllipse(QPointF(x, y), r * 1.5, r);
}

void DrawHills(QPainter& p) {
  const struct { QColor colour; double base, amplitude, wavelength, phase; } hills[] = {
      {QColor(120, 158, 128), 84, 16, 140, 0.6},
      {QColor(86, 140, 78), 98, 12, 95, 2.1},
      {QColor(104, 164, 74), 110, 6, 60, 4.0},
  };
  p.setPen(Qt::NoPen);
  for (const auto& h : hills) {
    QPainterPath path(QPointF(0, kGround));
    for (int x = 0; x <= kWidth; x += 4)
      path.lineTo(x, h.base - h.amplitude * std::sin(x / h.wavelength * 6.2832 / 2 + h.phase));
    path.lineTo(kWidth, kGround);
    path.closeSubpath();
    p.setBrush(h.colour);
    p.drawPath(path);
  }
}

// The default three-layer model of the program: a resistive cover, a
// conductive clay and a resistive basement.
void DrawSection(QPainter& p) {
  const struct { int top, bottom; QColor colour; const char* label; } layers[] = {
      {kGround, 150, QColor(176, 134, 84), "50 ohm.m"},
      {150, 214, QColor(112, 128, 146), "10 ohm.m"},
      {214, kHeight, QColor(66, 60, 70), "80 ohm.m"},
  };
  QFont font("Times New Roman");
  font.setPixelSize(11);
  font.setItalic(true);
  p.setFont(font);
  for (const auto& l : layers) {
    p.fillRect(QRect(0, l.top, kWidth, l.bottom - l.top), l.colour);
    p.setPen(QColor(255, 255, 255, 170));
    p.drawText(QPoint(8, l.top + 14), l.label);
  }
  // Speckle so the strata read as rock and soil, not flat paint.
  p.setPen(Qt::NoPen);
  unsigned seed = 12345;
  for (int i = 0; i < 900; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int x = (seed >> 8) % kWidth;
    seed = seed * 1103515245u + 12345u;
    const int y = kGround + 2 + (seed >> 8) % (kHeight - kGround - 2);
    p.setBrush(QColor(0, 0, 0, 28 + (seed & 31)));
    p.drawEllipse(QPointF(x, y), 1.3, 0.9);
  }
  p.setPen(QPen(QColor(62, 110, 40), 3));
  p.drawLine(0, kGround, kWidth, kGround);
}

// Current lines from A to B, deeper the further out they start, bent where
// they cross into the conductive layer.
void DrawCurrentLines(QPainter& p) {
  p.setBrush(Qt::NoBrush);
  for (int k = 1; k <= 4; ++k) {
    const double depth = 22.0 * k + 6;
    QPainterPath path(QPointF(kCentre - kHalfAB, kGround));
    path.cubicTo(kCentre - kHalfAB + 10, kGround + depth * 1.3, kCentre + kHalfAB - 10,
                 kGround + depth * 1.3, kCentre + kHalfAB, kGround);
    p.setPen(QPen(QColor(255, 214, 90, 200), 1.2, Qt::DashLine));
    p.drawPath(path);
  }
}

void DrawElectrodes(QPainter& p) {
  QFont font("Times New Roman");
  font.setPixelSize(12);
  font.setBold(true);
  p.setFont(font);
  const struct { double x; const char* name; } stakes[] = {
      {kCentre - kHalfAB, "A"}, {kCentre - kHalfMN, "M"},
      {kCentre + kHalfMN, "N"}, {kCentre + kHalfAB, "B"}};
  // Cables to the instrument between M and N.
  p.setPen(QPen(QColor(200, 40, 40), 1.4));
  for (const auto& s : stakes)
    p.drawLine(QPointF(s.x, kGround - 12), QPointF(kCentre, kGround - 22));
  for (const auto& s : stakes) {
    p.setPen(QPen(QColor(70, 70, 70), 2));
    p.drawLine(QPointF(s.x, kGround - 14), QPointF(s.x, kGround + 7));
    p.setPen(QColor(30, 30, 30));
    p.drawText(QPointF(s.x - 4, kGround - 17), s.name);
  }
  p.setPen(QPen(QColor(30, 30, 30), 1));
  p.setBrush(QColor(236, 196, 40));
  p.drawRoundedRect(QRectF(kCentre - 13, kGround - 31, 26, 17), 3, 3);
  p.setBrush(QColor(40, 60, 40));
  p.drawRect(QRectF(kCentre - 8, kGround - 28, 16, 7));
}

void DrawAddress(QPainter& p) {
  QFont font("Times New Roman");
  font.setPixelSize(14);
  font.setBold(true);
  p.setFont(font);
  const QString address = QString::fromUtf8(kestrava::kContactAddress.data(),
                                            int(kestrava::kContactAddress.size()));
  const QRect box(0, 0, kWidth - 8, kHeight - 6);
  p.setPen(QColor(0, 0, 0, 140));
  p.drawText(box.translated(1, 1), Qt::AlignRight | Qt::AlignBottom, address);
  p.setPen(Qt::white);
  p.drawText(box, Qt::AlignRight | Qt::AlignBottom, address);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  QImage picture(kWidth, kHeight, QImage::Format_RGB888);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  DrawSky(p);
  DrawHills(p);
  DrawSection(p);
  DrawCurrentLines(p);
  DrawElectrodes(p);
  DrawAddress(p);
  p.end();
  return picture.save(argv[1]) ? 0 : 1;
}
