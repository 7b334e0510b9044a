#pragma once
// The one-page report of a sounding: what was measured, the model it was
// compared with and how well it fits, for printing and filing.
#include <QIODevice>
#include <QPainter>
#include <string>

#include "report/report_subject.h"

namespace kestrava {

// An A4 page in points (1/72 inch), portrait.
inline constexpr double kReportPageWidth = 595.0;
inline constexpr double kReportPageHeight = 842.0;

// Paints the page onto painter, whose coordinates are points from the
// page's top left corner: the heading (file, points, date, program
// version), which model is shown, the sounding curve (the measured points
// and the model's curve computed on dense spacings with the data's MN/2),
// the model's profile, the figures (RMS, chi-square where known, points,
// iterations) and the model table with factors and equivalence ranges.
// Throws FloatingPointError where the model cannot be computed.
void PaintReportPage(QPainter& painter, const ReportSubject& subject);

// The page as a one-page PDF onto device. Returns an empty text, or why the
// PDF could not be made.
std::string WriteReportPdf(QIODevice& device, const ReportSubject& subject);

}  // namespace kestrava
