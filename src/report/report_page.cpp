#include "report/report_page.h"

#include <QPageLayout>
#include <QPageSize>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "data/number_format.h"
#include "report/curve_painter.h"
#include "report/data_table.h"
#include "report/model_curve.h"
#include "report/model_table.h"
#include "report/report_figures.h"
#include "lcl/qt_text.h"

namespace kestrava {

namespace {

constexpr double kMargin = 40;
constexpr double kWidth = kReportPageWidth - 2 * kMargin;
constexpr double kChartFont = 8;
constexpr double kTextFont = 9;
constexpr double kTableFont = 7.5;

std::string ArrayText(const TSoundingData& data) {
  if (data.Array() == ElectrodeArray::Wenner) return "Wenner array";
  if (IsFourElectrodeArray(data.Array())) return std::string(ElectrodeArrayName(data.Array())) + " array";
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

// The RMS of each layer count Suggest layers fitted, as bars on a
// logarithmic scale (their RMS often lie decades apart), the suggested
// count's in green, each bar's count under it and its RMS over it.
void PaintLayerScan(QPainter& painter, const QRectF& box, const LayerScan& scan) {
  if (scan.fits.empty()) return;
  painter.save();
  painter.setPen(Qt::black);
  painter.setFont(ChartFont(painter, kTextFont));
  const std::string title = "Suggest layers: " + std::to_string(scan.suggestedLayerCount) + " suggested";
  painter.drawText(QRectF(box.left(), box.top(), box.width(), 1.5 * kTextFont), Qt::AlignLeft | Qt::AlignTop,
                   Text(title));
  const double label = 1.4 * kTableFont;
  const QRectF bars(box.left(), box.top() + 1.5 * kTextFont + label, box.width(),
                    box.height() - 1.5 * kTextFont - 2 * label);
  double low = 0, high = 0;
  bool first = true;
  for (const LayerCountFit& fit : scan.fits) {
    if (!(fit.rmsPercent > 0)) continue;
    const double decade = std::log10(fit.rmsPercent);
    low = first ? decade : std::min(low, decade);
    high = first ? decade : std::max(high, decade);
    first = false;
  }
  // A floor a decade below the smallest RMS, so every bar shows.
  const double floor = std::floor(low) - 1, top = std::max(std::ceil(high), floor + 1);
  painter.setFont(ChartFont(painter, kTableFont));
  painter.drawLine(bars.bottomLeft(), bars.bottomRight());
  const double slot = bars.width() / static_cast<double>(scan.fits.size());
  for (std::size_t i = 0; i < scan.fits.size(); ++i) {
    const LayerCountFit& fit = scan.fits[i];
    const double share = fit.rmsPercent > 0 ? (std::log10(fit.rmsPercent) - floor) / (top - floor) : 0;
    const double x = bars.left() + slot * static_cast<double>(i);
    const QRectF bar(x + 0.25 * slot, bars.bottom() - share * bars.height(), 0.5 * slot, share * bars.height());
    const bool suggested = fit.layerCount == scan.suggestedLayerCount;
    painter.fillRect(bar, QColorOf(suggested ? kSuggestedBarColor : kScanBarColor));
    painter.drawText(QRectF(x, bars.bottom(), slot, label), Qt::AlignHCenter | Qt::AlignTop,
                     Text(std::to_string(fit.layerCount)));
    painter.drawText(QRectF(x, bar.top() - label, slot, label), Qt::AlignHCenter | Qt::AlignBottom,
                     Text(FormatReadable(fit.rmsPercent, 2)));
  }
  painter.restore();
}

// The space right of each of the table's texts, between it and the next.
constexpr double kTableCellGap = 6;
constexpr double kTableRowHeight = 1.6 * kTableFont;

struct TableLayout {
  double font = kTableFont;
  std::vector<double> widths;  // each column's, adding up to the text width
};

// Each column as wide as its widest text and the gap, at the table's font
// or, where the columns would not fit the page so, at the largest smaller
// font they fit at; the width left over is shared out alike. A column of
// small numbers thus never lets a long range beside it run into them.
TableLayout LayOutTable(const QPainter& painter, const std::vector<std::vector<std::string>>& rows) {
  TableLayout layout;
  std::size_t columns = 0;
  for (const std::vector<std::string>& row : rows) columns = std::max(columns, row.size());
  const auto measure = [&](double font) {
    std::vector<double> widths(columns, kTableCellGap);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const QFontMetricsF metrics(ChartFont(painter, font, r < kModelTableHeadingRows), painter.device());
      for (std::size_t c = 0; c < rows[r].size(); ++c)
        widths[c] = std::max(widths[c], metrics.horizontalAdvance(Text(rows[r][c])) + kTableCellGap);
    }
    return widths;
  };
  const auto total = [](const std::vector<double>& widths) {
    double sum = 0;
    for (const double width : widths) sum += width;
    return sum;
  };
  layout.widths = measure(layout.font);
  // Text widths grow with the font, the gaps do not.
  for (int tries = 0; tries < 8 && total(layout.widths) > kWidth; ++tries) {
    const double gaps = kTableCellGap * static_cast<double>(columns);
    layout.font *= 0.98 * (kWidth - gaps) / (total(layout.widths) - gaps);
    layout.widths = measure(layout.font);
  }
  const double spare = (kWidth - total(layout.widths)) / static_cast<double>(std::max<std::size_t>(columns, 1));
  if (spare > 0)
    for (double& width : layout.widths) width += spare;
  return layout;
}

double PaintTable(QPainter& painter, double y, const ReportSubject& subject) {
  const std::vector<std::vector<std::string>> rows = ModelTableTexts(subject);
  const TableLayout layout = LayOutTable(painter, rows);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    painter.setFont(ChartFont(painter, layout.font, r < kModelTableHeadingRows));
    painter.setPen(Qt::black);
    double x = kMargin;
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      painter.drawText(QRectF(x, y, layout.widths[c] - kTableCellGap / 2, kTableRowHeight),
                       Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, Text(rows[r][c]));
      x += layout.widths[c];
    }
    y += kTableRowHeight;
    if (r + 1 == kModelTableHeadingRows) {
      painter.setPen(QPen(Qt::black, 0.5));
      painter.drawLine(QPointF(kMargin, y), QPointF(kMargin + kWidth, y));
    }
  }
  y += 0.4 * kTableFont;
  painter.setFont(ChartFont(painter, kTableFont));
  for (const std::string& note : ModelTableNotes(subject)) {
    painter.drawText(QRectF(kMargin, y, kWidth, 2 * kTableRowHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     Text(note));
    y += 2.6 * kTableFont;
  }
  return y;
}

// The station's set fields in two columns under the heading; its notes and
// the keys the program does not know go with the notes after the data.
double PaintStation(QPainter& painter, double y, const StationDetails& station) {
  StationDetails fields = station;
  fields.notes.clear();
  fields.other.clear();
  const std::vector<std::pair<std::string, std::string>> entries = StationLabelledEntries(fields);
  if (entries.empty()) return y;
  const double rowHeight = 1.45 * kTextFont;
  const double column = kWidth / 2;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const double x = kMargin + static_cast<double>(i % 2) * column;
    const double top = y + static_cast<double>(i / 2) * rowHeight;
    painter.setPen(Qt::black);
    painter.setFont(ChartFont(painter, kTextFont, true));
    const QString label = Text(entries[i].first + ": ");
    const double labelWidth = QFontMetricsF(painter.font()).horizontalAdvance(label);
    painter.drawText(QRectF(x, top, labelWidth, rowHeight), Qt::AlignLeft | Qt::AlignTop, label);
    painter.setFont(ChartFont(painter, kTextFont));
    const QRectF valueBox(x + labelWidth, top, column - labelWidth - 8, rowHeight);
    const QString value = QFontMetricsF(painter.font()).elidedText(Text(entries[i].second), Qt::ElideRight,
                                                                     valueBox.width());
    painter.drawText(valueBox, Qt::AlignLeft | Qt::AlignTop, value);
  }
  return y + static_cast<double>((entries.size() + 1) / 2) * rowHeight + 4;
}

// The pages after the first: the data table, its heading repeated on each
// page, then the notes. Laid out without a painter, so the page count is
// known before the first page is drawn.
constexpr double kDataFont = 8;
constexpr double kDataRowHeight = 1.45 * kDataFont;
constexpr double kFooterHeight = 20;
constexpr double kDataPageTop = kMargin + 1.45 * 12 + 6;  // under the page's heading
constexpr double kDataPageBottom = kReportPageHeight - kMargin - kFooterHeight;

enum class LineKind { Heading, Point, NotesHeading, Note };
struct PageLine {
  LineKind kind;
  std::size_t index;  // the row of the data table, or the note
};

std::vector<std::string> NoteLines(const StationDetails& station) {
  std::vector<std::string> notes;
  StationDetails only;
  only.notes = station.notes;
  only.other = station.other;
  for (const auto& [key, value] : StationLabelledEntries(only))
    notes.push_back(key == "Notes" ? value : key + ": " + value);
  return notes;
}

// The headings may take two lines: with every column a fit can add, they
// are narrower than "calculated (ohm·m)" on one line.
constexpr double kDataHeadingLines = 2;
// The heading, the rule under it and the space before the first point.
constexpr double kDataHeadingHeight = (kDataHeadingLines + 1) * kDataRowHeight;

std::vector<std::vector<PageLine>> FollowingPages(std::size_t dataRows, std::size_t notes) {
  std::vector<std::vector<PageLine>> pages;
  double y = kDataPageBottom;  // full: the first line starts a page
  const auto add = [&](PageLine line, double height) {
    if (y + height > kDataPageBottom) {
      pages.emplace_back();
      y = kDataPageTop;
      if (line.kind == LineKind::Point) {
        pages.back().push_back({LineKind::Heading, 0});
        y += kDataHeadingHeight;
      }
    }
    pages.back().push_back(line);
    y += height;
  };
  for (std::size_t row = 1; row < dataRows; ++row) add({LineKind::Point, row}, kDataRowHeight);
  if (notes > 0) {
    // The heading stays with its first note.
    if (y + 3 * kDataRowHeight > kDataPageBottom) y = kDataPageBottom;
    add({LineKind::NotesHeading, 0}, 2 * kDataRowHeight);
    for (std::size_t note = 0; note < notes; ++note) add({LineKind::Note, note}, kDataRowHeight);
  }
  return pages;
}

// Column widths for the data table's columns, wide where the headings are.
std::vector<double> DataColumnWidths(const std::vector<std::string>& heading) {
  std::vector<double> widths;
  for (const std::string& name : heading) {
    if (name == "point") widths.push_back(36);
    else if (name == "mark") widths.push_back(80);
    else if (name == "error %" || name == "misfit %" || name == "weight") widths.push_back(52);
    else if (name == "segment factor") widths.push_back(64);
    else widths.push_back(80);
  }
  // A fit with shifted segments and robust weights adds columns: all of
  // them narrow alike rather than run off the page.
  double total = 0;
  for (const double width : widths) total += width;
  if (total > kWidth)
    for (double& width : widths) width *= kWidth / total;
  return widths;
}

void PaintDataRow(QPainter& painter, double y, const std::vector<std::string>& row, const std::vector<double>& widths,
                  bool bold) {
  painter.setFont(ChartFont(painter, kDataFont, bold));
  painter.setPen(Qt::black);
  double x = kMargin;
  // A heading wraps within its column, its last line level with the others'.
  const double height = bold ? kDataHeadingLines * kDataRowHeight : kDataRowHeight;
  const int flags = bold ? Qt::AlignBottom | Qt::TextWordWrap : Qt::AlignVCenter;
  for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) {
    const bool last = c + 1 == row.size();
    const int align = (last ? Qt::AlignLeft : Qt::AlignRight) | flags;
    const QRectF box = last ? QRectF(x + 8, y, widths[c] - 8, height) : QRectF(x, y, widths[c] - 6, height);
    painter.drawText(box, align, Text(row[c]));
    x += widths[c];
  }
}

void PaintFollowingPage(QPainter& painter, const ReportSubject& subject, const std::vector<PageLine>& lines,
                        const std::vector<std::vector<std::string>>& table, const std::vector<std::string>& notes) {
  Line(painter, kMargin, 12, "Data: " + subject.fileName, true);
  const std::vector<double> widths = DataColumnWidths(table.front());
  double y = kDataPageTop;
  for (const PageLine& line : lines) {
    switch (line.kind) {
      case LineKind::Heading:
        PaintDataRow(painter, y, table.front(), widths, true);
        y += (kDataHeadingLines + 0.5) * kDataRowHeight;
        painter.setPen(QPen(Qt::black, 0.5));
        painter.drawLine(QPointF(kMargin, y - 0.25 * kDataRowHeight), QPointF(kMargin + kWidth, y - 0.25 * kDataRowHeight));
        y += 0.5 * kDataRowHeight;
        break;
      case LineKind::Point:
        PaintDataRow(painter, y, table[line.index], widths, false);
        y += kDataRowHeight;
        break;
      case LineKind::NotesHeading:
        y += 0.6 * kDataRowHeight;
        painter.setFont(ChartFont(painter, kTextFont, true));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(kMargin, y, kWidth, kDataRowHeight), Qt::AlignLeft | Qt::AlignVCenter, "Notes");
        y += 1.4 * kDataRowHeight;
        break;
      case LineKind::Note: {
        painter.setFont(ChartFont(painter, kDataFont));
        painter.setPen(Qt::black);
        const QString note = QFontMetricsF(painter.font()).elidedText(Text(notes[line.index]), Qt::ElideRight, kWidth);
        painter.drawText(QRectF(kMargin, y, kWidth, kDataRowHeight), Qt::AlignLeft | Qt::AlignVCenter, note);
        y += kDataRowHeight;
        break;
      }
    }
  }
}

void PaintFooter(QPainter& painter, int page, int pages) {
  if (pages < 2) return;
  painter.setFont(ChartFont(painter, kDataFont));
  painter.setPen(Qt::black);
  painter.drawText(QRectF(kMargin, kReportPageHeight - kMargin - kDataFont * 1.5, kWidth, kDataFont * 1.5),
                   Qt::AlignRight | Qt::AlignBottom,
                   Text("page " + std::to_string(page + 1) + " of " + std::to_string(pages)));
}

void PaintFirstPage(QPainter& painter, const ReportSubject& subject) {
  double y = kMargin;
  y = Line(painter, y, 15, "Resistivity sounding report", true);
  y += 2;
  y = PaintStation(painter, y, subject.data.Station());
  y = Line(painter, y, kTextFont,
           "Data: " + subject.fileName + " — " + PointsText(subject.data.Count()) + ", " + ArrayText(subject.data));
  y = Line(painter, y, kTextFont, ModelLine(subject));
  y = Line(painter, y, kTextFont, "Made " + subject.date + " with Kestrava " + ProgramVersion());
  y += 6;

  // The station's lines come out of the curve's height, so the page keeps
  // its table.
  const double curveHeight = std::max(240.0, 330 - (y - (kMargin + 17 + 3 * 1.45 * kTextFont + 6)));
  const std::vector<std::vector<CurvePoint>> curves = ModelCurves(subject.model, subject.data);
  const ChartLayout curve =
      SoundingChartLayout(QRectF(kMargin, y, kWidth, curveHeight), kChartFont, subject.data, curves);
  PaintSoundingCurve(painter, curve, subject.data, curves, "Sounding curve", subject.fit ? &*subject.fit : nullptr);
  y += curveHeight + 10;

  const TLayerModel* smooth = subject.smooth ? &subject.smooth->model : nullptr;
  std::optional<double> doi;
  if (subject.smooth && subject.smooth->depthOfInvestigation) doi = subject.smooth->depthOfInvestigation->depth;
  const ChartLayout profile = ProfileChartLayout(QRectF(kMargin, y, 250, 210), kChartFont, subject.model, smooth, doi);
  PaintProfile(painter, profile, subject.model, "Model profile", smooth, doi);
  double figureY = y + 14;
  const std::vector<std::string> figures = ReportFigures(subject);
  // Every decision stated can make a long list: it closes up, and its font
  // shrinks, rather than run into the model table under it.
  const double step = std::min(1.5 * kTextFont, 200 / static_cast<double>(std::max<std::size_t>(figures.size(), 1)));
  const double font = std::min(kTextFont, step / 1.3);
  for (const std::string& figure : figures) {
    painter.setFont(ChartFont(painter, font));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(kMargin + 275, figureY, kWidth - 275, step), Qt::AlignLeft | Qt::AlignTop, Text(figure));
    figureY += step;
  }
  // The bars take what the figures leave of the profile's height.
  if (subject.scan && y + 214 - figureY >= 50)
    PaintLayerScan(painter, QRectF(kMargin + 275, figureY + 4, kWidth - 275, y + 214 - figureY - 4), *subject.scan);
  y += 220;
  PaintTable(painter, y, subject);
}

}  // namespace

std::vector<std::vector<QRectF>> ModelTableTextBoxes(const QPainter& painter, const ReportSubject& subject) {
  const std::vector<std::vector<std::string>> rows = ModelTableTexts(subject);
  const TableLayout layout = LayOutTable(painter, rows);
  std::vector<std::vector<QRectF>> boxes;
  double y = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const QFontMetricsF metrics(ChartFont(painter, layout.font, r < kModelTableHeadingRows), painter.device());
    boxes.emplace_back();
    double x = kMargin;
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const double right = x + layout.widths[c] - kTableCellGap / 2;
      const double width = metrics.horizontalAdvance(Text(rows[r][c]));
      boxes.back().emplace_back(right - width, y, width, kTableRowHeight);
      x += layout.widths[c];
    }
    y += kTableRowHeight;
  }
  return boxes;
}

int ReportPageCount(const ReportSubject& subject) {
  return 1 + static_cast<int>(
                 FollowingPages(static_cast<std::size_t>(subject.data.Count()) + 1, NoteLines(subject.data.Station()).size())
                     .size());
}

void PaintReportPage(QPainter& painter, const ReportSubject& subject, int page) {
  painter.save();
  painter.setRenderHint(QPainter::TextAntialiasing);
  const int pages = ReportPageCount(subject);
  if (page == 0) {
    PaintFirstPage(painter, subject);
  } else {
    const std::vector<std::vector<std::string>> table = DataTableTexts(subject);
    const std::vector<std::string> notes = NoteLines(subject.data.Station());
    const std::vector<std::vector<PageLine>> following = FollowingPages(table.size(), notes.size());
    PaintFollowingPage(painter, subject, following.at(static_cast<std::size_t>(page - 1)), table, notes);
  }
  PaintFooter(painter, page, pages);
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
  const int pages = ReportPageCount(subject);
  for (int page = 0; page < pages; ++page) {
    if (page > 0 && !writer.newPage()) return "the PDF could not take another page";
    PaintReportPage(painter, subject, page);
  }
  if (!painter.end()) return "the PDF could not be finished";
  return {};
}

}  // namespace kestrava
