#pragma once
// The report of a sounding: what was measured, where and for whom, the model
// it was compared with and how well it fits, for printing and filing. The
// first page holds the station, the curve, the profile, the figures and the
// model table; the pages after it the data table, point by point, and the
// station's notes, as many pages as they need.
#include <QIODevice>
#include <QPainter>
#include <QRectF>
#include <string>
#include <vector>

#include "report/report_subject.h"

namespace kestrava {

// An A4 page in points (1/72 inch), portrait.
inline constexpr double kReportPageWidth = 595.0;
inline constexpr double kReportPageHeight = 842.0;

// How many pages the report takes: the first, and those of the data table
// and the notes.
int ReportPageCount(const ReportSubject& subject);

// Paints page (0 ... ReportPageCount() - 1) onto painter, whose coordinates
// are points from the page's top left corner. The first: the heading, the
// station details, the file, points, date and program version, which model
// is shown, the sounding curve (the measured points and the model's curve
// computed on dense spacings with the data's MN/2), the model's profile, the
// figures (RMS, chi-square where known, the data error, points, iterations)
// and the model table with factors and equivalence ranges. The others: the
// data table (DataTableTexts) with its heading on every page, then the
// station's notes. Throws FloatingPointError where the model cannot be
// computed.
void PaintReportPage(QPainter& painter, const ReportSubject& subject, int page = 0);

// Where the texts of the first page's model table land on painter's device,
// row by row (the heading's two rows first), from the table's top: each
// text's extent as drawn, so that none runs into its neighbour.
std::vector<std::vector<QRectF>> ModelTableTextBoxes(const QPainter& painter, const ReportSubject& subject);

// Every page as a PDF onto device. Returns an empty text, or why the PDF
// could not be made.
std::string WriteReportPdf(QIODevice& device, const ReportSubject& subject);

}  // namespace kestrava
