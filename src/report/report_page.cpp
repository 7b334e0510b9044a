#include "report/report_page.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <vector>

#include "data/number_format.h"
#include "report/curve_painter.h"
#include "report/model_curve.h"
#include "report/model_table.h"

namespace kestrava {

namespace {

constexpr double kMargin = 40;
constexpr double kWidth = kReportPageWidth - 2 * kMargin;
constexpr double kChartFont = 8;
constexpr double kTextFont = 9;
constexpr double kTableFont = 7.5;

QString Text(const std::string& text) { return QString::fromStdString(text); }

std::string ArrayText(const TSoundingData& data) {
  if (data.Array() == ElectrodeArray::Wenner) return "Wenner array";
  return data.HasMN2() ? "Schlumberger array, MN/2 as measured" : "Schlumberger array";
}

std::string PointsText(int count) { return std::to_string(count) + (count == 1 ? " point" : " points"); }

// Writes a line at y and returns the y of the next.
double Line(QPainter& painter, double y, double size, const std::string& text, bool bold = false) {
  painter.setFont(ChartFont(painter, size, bold));
  painter.setPen(Qt::black);
  painter.drawText(QRectF(kMargin, y, kWidth, 1.5 * size), Qt::AlignLeft | Qt::AlignTop, Text(text));
  return y + 1.45 * size;
}

std::string ModelLine(const ReportSubject& subject) {
  const int n = subject.model.LayerCount();
  std::string line = std::string("Model: ") + ModelSourceText(subject.source) + ", " + std::to_string(n) +
                     (n == 1 ? " layer" : " layers");
  if (subject.fit) line += ", " + std::to_string(subject.fit->freeParameters) + " free parameters";
  return line;
}

std::optional<double> Rms(const ReportSubject& subject) {
  return subject.fit ? subject.fit->rmsPercent : ModelRmsPercent(subject.model, subject.data);
}

// How many starts of an automatic fit reached its result; empty for a fit
// from one start.
std::string StartsText(const FitResult& fit) {
  if (fit.startsTried == 0) return {};
  return "best of " + std::to_string(fit.startsTried) + " starts, " + std::to_string(fit.startsReachingBest) +
         " reached it";
}

std::vector<std::string> Figures(const ReportSubject& subject) {
  std::vector<std::string> figures;
  if (const std::optional<double> rms = Rms(subject))
    figures.push_back("RMS " + FormatReadable(*rms, 4) + " % (" +
                      std::string(ForwardEngineName(subject.fit ? subject.fit->forward : ForwardEngine::Accurate)) +
                      " forward model)");
  else if (subject.data.Count() > 0)
    figures.push_back("RMS: not every point can be computed");
  if (const std::optional<double> chi = ReportedChiSquare(subject)) figures.push_back("χ² " + FormatReadable(*chi, 4));
  figures.push_back(PointsText(subject.data.Count()));
  if (subject.fit) {
    const FitResult& fit = *subject.fit;
    figures.push_back(std::to_string(fit.iterations) + (fit.iterations == 1 ? " iteration" : " iterations") +
                      ", stopped:");
    figures.push_back(std::string("  ") + StopReasonText(fit.stopReason));
    if (const std::string starts = StartsText(fit); !starts.empty()) figures.push_back(starts);
  }
  figures.push_back("RMS % = 100·√(mean(((calc − meas)/meas)²))");
  return figures;
}

double PaintTable(QPainter& painter, double y, const ReportSubject& subject) {
  // Column widths in points; they add up to the text width. With the S and
  // T ranges the columns and the font narrow to make room for them; a long
  // range may still reach into the factor column beside it, which is short.
  const std::vector<double> plainWidths{28, 64, 38, 82, 58, 38, 82, 48, 42, 35};
  const std::vector<double> productWidths{24, 42, 28, 64, 42, 28, 64, 34, 34, 64, 34, 57};
  const std::vector<std::vector<std::string>> rows = ModelTableTexts(subject);
  const bool products = rows.front().size() > plainWidths.size();
  const std::vector<double>& widths = products ? productWidths : plainWidths;
  const double font = products ? 7 : kTableFont;
  const double rowHeight = 1.6 * kTableFont;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    painter.setFont(ChartFont(painter, font, r < kModelTableHeadingRows));
    double x = kMargin;
    for (std::size_t c = 0; c < rows[r].size() && c < widths.size(); ++c) {
      painter.drawText(QRectF(x, y, widths[c] - 3, rowHeight), Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip,
                       Text(rows[r][c]));
      x += widths[c];
    }
    y += rowHeight;
    if (r + 1 == kModelTableHeadingRows) {
      painter.setPen(QPen(Qt::black, 0.5));
      painter.drawLine(QPointF(kMargin, y), QPointF(kMargin + kWidth, y));
    }
  }
  y += 0.4 * kTableFont;
  painter.setFont(ChartFont(painter, kTableFont));
  for (const std::string& note : ModelTableNotes(subject)) {
    painter.drawText(QRectF(kMargin, y, kWidth, 2 * rowHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     Text(note));
    y += 2.6 * kTableFont;
  }
  return y;
}

}  // namespace

void PaintReportPage(QPainter& painter, const ReportSubject& subject) {
  painter.save();
  painter.setRenderHint(QPainter::TextAntialiasing);
  double y = kMargin;
  y = Line(painter, y, 15, "Resistivity sounding report", true);
  y += 2;
  y = Line(painter, y, kTextFont,
           "Data: " + subject.fileName + " — " + PointsText(subject.data.Count()) + ", " + ArrayText(subject.data));
  y = Line(painter, y, kTextFont, ModelLine(subject));
  y = Line(painter, y, kTextFont, "Made " + subject.date + " with Kestrava " + ProgramVersion());
  y += 6;

  const std::vector<std::vector<CurvePoint>> curves = ModelCurves(subject.model, subject.data);
  const ChartLayout curve = SoundingChartLayout(QRectF(kMargin, y, kWidth, 330), kChartFont, subject.data, curves);
  PaintSoundingCurve(painter, curve, subject.data, curves, "Sounding curve");
  y += 340;

  const ChartLayout profile = ProfileChartLayout(QRectF(kMargin, y, 250, 210), kChartFont, subject.model);
  PaintProfile(painter, profile, subject.model, "Model profile");
  double figureY = y + 14;
  for (const std::string& figure : Figures(subject)) {
    painter.setFont(ChartFont(painter, kTextFont));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(kMargin + 275, figureY, kWidth - 275, 1.5 * kTextFont), Qt::AlignLeft | Qt::AlignTop,
                     Text(figure));
    figureY += 1.5 * kTextFont;
  }
  y += 220;
  PaintTable(painter, y, subject);
  painter.restore();
}

std::string WriteReportPdf(QIODevice& device, const ReportSubject& subject) {
  QPdfWriter writer(&device);
  writer.setResolution(72);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  writer.setTitle(QString::fromStdString("Resistivity sounding report: " + subject.fileName));
  writer.setCreator(QString("Kestrava ") + ProgramVersion());
  QPainter painter;
  if (!painter.begin(&writer)) return "the PDF could not be started";
  PaintReportPage(painter, subject);
  if (!painter.end()) return "the PDF could not be finished";
  return {};
}

}  // namespace kestrava
