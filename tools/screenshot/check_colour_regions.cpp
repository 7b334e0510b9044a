// Checks how much of each rectangle of a screenshot has a given colour.
//
//   check_colour_regions <image.png> <left> <top> <check>...
//
// left, top: where the checked window's client area starts in the image.
// Each check is  name:x,y,width,height:RRGGBB:>=fraction  (or <=fraction),
// with the rectangle in window coordinates; a pixel counts when each of its
// channels is within 2 of the colour. Prints one line per check and exits
// with 0 when all of them hold, 1 when one does not, 2 on bad arguments.

#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

struct Check {
  QString name;
  QRect area;
  QRgb colour = 0;
  bool atLeast = true;
  double fraction = 0;
};

std::optional<Check> ParseCheck(const QString& text) {
  const QStringList parts = text.split(':');
  if (parts.size() != 4) return std::nullopt;
  const QStringList rect = parts[1].split(',');
  bool ok = rect.size() == 4;
  int r[4] = {};
  for (int i = 0; ok && i < 4; ++i) r[i] = rect[i].toInt(&ok);
  Check check;
  check.name = parts[0];
  check.area = QRect(r[0], r[1], r[2], r[3]);
  bool colourOk = false;
  check.colour = parts[2].toUInt(&colourOk, 16);
  colourOk = colourOk && parts[2].size() == 6;
  const QString& limit = parts[3];
  check.atLeast = limit.startsWith(">=");
  bool fractionOk = check.atLeast || limit.startsWith("<=");
  if (fractionOk) check.fraction = limit.mid(2).toDouble(&fractionOk);
  if (!ok || !colourOk || !fractionOk || check.area.isEmpty()) return std::nullopt;
  return check;
}

bool Near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
         std::abs(qBlue(a) - qBlue(b)) <= 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s <image.png> <left> <top> name:x,y,w,h:RRGGBB:>=fraction...\n", argv[0]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QImage image = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
  const QPoint origin(std::atoi(argv[2]), std::atoi(argv[3]));
  if (image.isNull()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  bool allHold = true;
  for (int i = 4; i < argc; ++i) {
    const std::optional<Check> check = ParseCheck(QString::fromLocal8Bit(argv[i]));
    if (!check) {
      std::fprintf(stderr, "bad check: %s\n", argv[i]);
      return 2;
    }
    const QRect area = check->area.translated(origin);
    if (!image.rect().contains(area)) {
      std::fprintf(stderr, "%s: the area lies outside the image\n", qPrintable(check->name));
      return 2;
    }
    long matching = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) matching += Near(image.pixel(x, y), check->colour);
    const double fraction = double(matching) / (double(area.width()) * area.height());
    const bool holds = check->atLeast ? fraction >= check->fraction : fraction <= check->fraction;
    allHold = allHold && holds;
    std::printf("%-4s %s: %.4f of the area is #%06X (wanted %s%.4f)\n", holds ? "ok" : "FAIL",
                qPrintable(check->name), fraction, check->colour & 0xFFFFFFu, check->atLeast ? ">=" : "<=",
                check->fraction);
  }
  return allHold ? 0 : 1;
}
