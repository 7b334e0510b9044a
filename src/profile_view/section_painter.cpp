/*
 * Draws a line of soundings as up to three stacked panels through a QPainter, whether that paints
 * an image or a PDF page. PaintSections settles what the panels share, one colour scale and one
 * text height, then gives each panel its own box and painter. Each panel painter asks a layout
 * function for its chart and colour bar, fills the plot under a clip, and draws the outline,
 * station marks and colour bar on top. The layout functions and the painters work out the section
 * geometry separately from the same picture, so both must use the same arguments. No state is kept
 * between calls apart from what the painter holds.
 */
#include "profile_view/section_painter.h"

#include <QFontMetricsF>
#include <QPdfWriter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "data/number_format.h"
#include "data/station_details.h"
#include "report/report_subject.h"
#include "lcl/qt_text.h"

namespace kestrava {

namespace {

// Room right of the chart for the colour bar and its marks, in font units.
constexpr double kColourBarRoom = 6.5;
constexpr double kColourBarWidth = 1.2;
constexpr double kStationRow = 1.4;
// Columns of the interpreted section take this share of their station's stretch.
constexpr double kColumnShare = 0.5;
constexpr double kPageFont = 9;
// How far neighbouring fills reach over each other, in units of the device.
constexpr double kSeamOverlap = 0.5;

QColor Colour(const LogColourScale& scale, double value) {
  const Rgb rgb = scale.Colour(value);
  return {rgb.red, rgb.green, rgb.blue};
}

std::vector<StationSpan> Spans(const SoundingLine& line) {
  std::vector<double> distances;
  for (const LineStation& station : line.stations) distances.push_back(station.distance);
  return StationSpans(distances);
}

// Taken from the outer edges of the first and last spans, so the end stations keep their whole
// stretch. The panels all use this axis and so cover the same distances. The line must have at
// least one station, as one from MakeSoundingLine does. The two flags are the log scale and the
// downward direction.
ChartAxis DistanceAxis(const SoundingLine& line) {
  const std::vector<StationSpan> spans = Spans(line);
  return {spans.front().left, spans.back().right, false, false, "distance along the line (m)"};
}

// Below the title, a row for the station names; right, the colour bar.
QRectF ChartBox(const QRectF& box, double fontPixels) {
  return box.adjusted(0, kStationRow * fontPixels, -kColourBarRoom * fontPixels, 0);
}

void PaintTitle(QPainter& painter, const QRectF& box, const ChartLayout& chart, const std::string& title) {
  const double f = chart.FontPixels();
  painter.setPen(Qt::black);
  const QRectF room(chart.Plot().left(), box.top(), box.right() - chart.Plot().left(), 1.6 * f);
  // A long title (the fit and its χ² with their weights) takes a smaller
  // font rather than lose its end; only beyond that is it cut short.
  double size = 1.1 * f;
  // Measured on the painter's own device, so the width holds for its resolution. With f = 10 the
  // title starts at size 11; one 1.25 times too wide shrinks to 8.8, and the floor is 6.5, below
  // which the text is elided instead.
  const double width = QFontMetricsF(ChartFont(painter, size, true), painter.device()).horizontalAdvance(Text(title));
  if (width > room.width()) size = std::max(0.65 * f, size * room.width() / width);
  painter.setFont(ChartFont(painter, size, true));
  const QString shown =
      QFontMetricsF(painter.font(), painter.device()).elidedText(Text(title), Qt::ElideRight, room.width());
  painter.drawText(room, Qt::AlignLeft | Qt::AlignTop, shown);
}

// Placed from the plot rectangle rather than the box, so the bar lines up with the plot's top and
// bottom whatever room the axis labels take.
QRectF ColourBarRect(const ChartLayout& chart, double fontPixels) {
  const QRectF plot = chart.Plot();
  return {plot.right() + 1.5 * fontPixels, plot.top(), kColourBarWidth * fontPixels, plot.height()};
}

void PaintColourBar(QPainter& painter, const QRectF& bar, const LogColourScale& scale, double f,
                    const std::string& label) {
  constexpr int kSteps = 64;
  for (int i = 0; i < kSteps; ++i) {
    // Low values at the bottom, as the eye reads "more" upward.
    const double t = (i + 0.5) / kSteps;
    // Strips are painted upward, and each reaches half a unit down over the one before it, which
    // hides the seam between them.
    const QRectF step(bar.left(), bar.bottom() - (i + 1) * bar.height() / kSteps, bar.width(),
                      bar.height() / kSteps + 0.5);
    // Equal steps of t are equal ratios of the value, which matches a log scale. From 10 to 1000
    // the lowest strip has t = 0.0078 and shows the colour of about 10.4; halfway up the bar the
    // value is 100, not 505.
    painter.fillRect(step, Colour(scale, scale.Low() * std::pow(scale.High() / scale.Low(), t)));
  }
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(bar);
  painter.setFont(ChartFont(painter, f));
  for (const double value : scale.Ticks()) {
    // Position is used as a share of the bar's height counted from the bottom, so it has to run
    // the same way as the strips above.
    const double row = bar.bottom() - scale.Position(value) * bar.height();
    painter.drawLine(QPointF(bar.right(), row), QPointF(bar.right() + 0.3 * f, row));
    painter.drawText(QRectF(bar.right() + 0.4 * f, row - 0.6 * f, 4 * f, 1.2 * f), Qt::AlignLeft | Qt::AlignVCenter,
                     Text(MarkText(value)));
  }
  painter.drawText(QRectF(bar.left() - 1.5 * f, bar.top() - 1.5 * f, 6 * f, 1.3 * f), Qt::AlignLeft | Qt::AlignBottom,
                   QString::fromUtf8(label.c_str()));
}

// The stations as small triangles on the plot's top edge, named where there is room.
void PaintStations(QPainter& painter, const ChartLayout& chart, const SoundingLine& line) {
  const double f = chart.FontPixels();
  painter.setFont(ChartFont(painter, 0.8 * f));
  const QFontMetricsF metrics(painter.font());
  // Minus infinity lets the first station's name through whatever its column.
  double lastNameRight = -HUGE_VAL;
  for (const LineStation& station : line.stations) {
    const double column = chart.Column(station.distance);
    const double top = chart.Plot().top();
    const QPolygonF mark({QPointF(column - 0.35 * f, top - 0.6 * f), QPointF(column + 0.35 * f, top - 0.6 * f),
                          QPointF(column, top)});
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::black);
    painter.drawPolygon(mark);
    const QString name = Text(station.name);
    const double width = metrics.horizontalAdvance(name);
    // Names are taken greedily from left to right, which relies on the stations being in order of
    // distance. With f = 10 and names 40 wide at columns 100, 130 and 160, the first ends at 120,
    // the second would start at 110 and is skipped, and the third starts at 140 and is drawn. The
    // triangle is drawn in either case.
    if (column - width / 2 > lastNameRight + 0.3 * f) {
      painter.drawText(QRectF(column - width / 2 - 1, top - 1.6 * f, width + 2, f), Qt::AlignCenter, name);
      lastNameRight = column + width / 2;
    }
  }
  // The triangles leave a black brush on the shared painter; without this reset a rectangle drawn
  // next could come out filled.
  painter.setBrush(Qt::NoBrush);
}

void PaintPseudoSection(QPainter& painter, const QRectF& box, double f, const SectionPicture& picture,
                        const LogColourScale& scale) {
  const SectionPanelLayout layout = PseudoSectionLayout(box, f, picture);
  // The frame gets an empty title because PaintTitle draws it, with a font that can shrink to fit.
  PaintChartFrame(painter, layout.chart, "");
  PaintTitle(painter, box, layout.chart, "Pseudo-section: " + picture.title);
  painter.save();
  // The tiles reach past their edges, so without the clip the outer ones would spill over the
  // axes. The clip ends with the restore below.
  painter.setClipRect(layout.chart.Plot());
  for (const PseudoSectionCell& cell : PseudoSectionCells(picture.line)) {
    const QRectF tile(QPointF(layout.chart.Column(cell.left), layout.chart.Row(cell.ab2Top)),
                      QPointF(layout.chart.Column(cell.right), layout.chart.Row(cell.ab2Bottom)));
    // Half a pixel over each edge, so neighbouring tiles leave no hairline.
    painter.fillRect(tile.adjusted(-0.5, -0.5, 0.5, 0.5), Colour(scale, cell.rhoa));
  }
  painter.restore();
  // The outline is drawn again because the tiles have covered the inner part of the frame's edge.
  painter.setPen(QPen(Qt::black, 0));
  painter.drawRect(layout.chart.Plot());
  PaintStations(painter, layout.chart, picture.line);
  PaintColourBar(painter, layout.colourBar, scale, f, "\u03C1a (\u03A9m)");
}

void PaintInterpretedSection(QPainter& painter, const QRectF& box, double f, const SectionPicture& picture,
                             const LogColourScale& scale) {
  const SectionPanelLayout layout = InterpretedSectionLayout(box, f, picture);
  const ChartLayout& chart = layout.chart;
  PaintChartFrame(painter, chart, "");
  PaintTitle(painter, box, chart,
             "Interpreted section: " + picture.title + (picture.fit.empty() ? "" : ", " + picture.fit));
  // The same call with the same arguments as in InterpretedSectionLayout. If the two differed, the
  // shapes would no longer fit the axis range chosen there.
  const InterpretedSection section =
      MakeInterpretedSection(picture.models, kColumnShare, SectionDepth(picture.models));
  painter.save();
  painter.setClipRect(chart.Plot());
  painter.setPen(Qt::NoPen);
  // Each band and column reaches half a unit of the device over its edges:
  // fills that only meet leave a hairline seam wherever the edge falls
  // between pixels, on a screen or in a PDF viewer's smoothing.
  const QPointF over(kSeamOverlap, 0);
  // Bands go first and columns after them, so where the two overlap the column's colour wins and
  // each column keeps its straight sides.
  for (const SectionBand& band : section.bands) {
    painter.setBrush(Colour(scale, band.resistivity));
    // The overlap here is sideways only. The corners run clockwise from the top left, which lets
    // the top and bottom edges slope between two stations.
    painter.drawPolygon(QPolygonF({chart.Map(band.left, band.topLeft) - over, chart.Map(band.right, band.topRight) + over,
                                   chart.Map(band.right, band.bottomRight) + over,
                                   chart.Map(band.left, band.bottomLeft) - over}));
  }
  for (const SectionBlock& block : section.blocks) {
    const QRectF rect(QPointF(chart.Column(block.left), chart.Row(block.top)),
                      QPointF(chart.Column(block.right), chart.Row(block.bottom)));
    painter.fillRect(rect.adjusted(-kSeamOverlap, -kSeamOverlap, kSeamOverlap, kSeamOverlap),
                     Colour(scale, block.resistivity));
  }
  // The boundaries: across each column and on to the next where they are joined.
  painter.setPen(QPen(QColor(20, 20, 20), std::max(1.0, 0.08 * f)));
  // A boundary is drawn as the top of the layer beneath it. The top of layer 1 is left out because
  // it is the ground, not a boundary between layers.
  for (const SectionBlock& block : section.blocks)
    if (block.layer > 1)
      painter.drawLine(chart.Map(block.left, block.top), chart.Map(block.right, block.top));
  for (const SectionBand& band : section.bands)
    if (band.layer > 1) painter.drawLine(chart.Map(band.left, band.topLeft), chart.Map(band.right, band.topRight));
  // The ground line over the columns.
  if (section.byElevation) {
    QPolygonF ground;
    // The dereference requires each model to have an elevation whenever the section is by
    // elevation.
    for (const StationModel& station : picture.models) ground << chart.Map(station.distance, *station.elevation);
    painter.setPen(QPen(QColor(90, 60, 30), std::max(1.0, 0.12 * f)));
    painter.drawPolyline(ground);
  }
  painter.restore();
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(chart.Plot());
  PaintStations(painter, chart, picture.line);
  PaintColourBar(painter, layout.colourBar, scale, f, "\u03C1 (\u03A9m)");
}

// The smooth models as one continuous section, painted in cells of a few
// pixels, on the levels of the interpreted section where there is one;
// blank where the data see no deeper.
void PaintSmoothSection(QPainter& painter, const QRectF& box, double f, const SectionPicture& picture,
                        const LogColourScale& scale) {
  // A copy, because the layout takes its levels from models. Where there are no layered models the
  // smooth ones stand in, so that the axis has a range; the caller's picture stays as it was.
  SectionPicture levels = picture;
  if (levels.models.empty()) levels.models = picture.smooth;
  const SectionPanelLayout layout = InterpretedSectionLayout(box, f, levels);
  const ChartLayout& chart = layout.chart;
  PaintChartFrame(painter, chart, "");
  PaintTitle(painter, box, chart, "Smooth section: " + picture.title);
  // Decides whether the levels read off the axis are passed on as elevations or as depths; one
  // smooth model without an elevation makes them depths.
  const bool byElevation = std::ranges::all_of(picture.smooth, [](const StationModel& s) { return s.elevation.has_value(); });
  const QRectF plot = chart.Plot();
  const double left = chart.X().low, right = chart.X().high;
  // Between 2.7 and 4.8 device units for fonts from 9 to 16. Smaller cells look finer but cost
  // more, as each one evaluates the models anew.
  const double cell = std::max(2.0, 0.3 * f);
  // The inverse of the chart's vertical mapping, valid because neither axis of this layout is
  // logarithmic. In a plot from row 100 to 500, row 200 is a share of 0.25: on a depth axis from 0
  // to 40 that is 10, on an elevation axis over the same range it is 30.
  const auto levelAt = [&](double row) {
    const double share = (row - plot.top()) / plot.height();
    return chart.Y().downward ? chart.Y().low + share * (chart.Y().high - chart.Y().low)
                              : chart.Y().high - share * (chart.Y().high - chart.Y().low);
  };
  painter.save();
  painter.setClipRect(plot);
  for (double column = plot.left(); column < plot.right(); column += cell) {
    // The colour is sampled at the middle of the cell. In the last column the middle may lie past
    // the plot's edge, which SmoothSectionResistivity accepts.
    const double x = left + (column + cell / 2 - plot.left()) / plot.width() * (right - left);
    // A cell without a value is not painted, so the background shows through. The extra half unit
    // to the right and below closes the seams, and the clip trims what passes the plot.
    for (double row = plot.top(); row < plot.bottom(); row += cell)
      if (const std::optional<double> rho =
              SmoothSectionResistivity(picture.smooth, picture.smoothDepths, byElevation, x, levelAt(row + cell / 2)))
        painter.fillRect(QRectF(column, row, cell + 0.5, cell + 0.5), Colour(scale, *rho));
  }
  painter.restore();
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(plot);
  PaintStations(painter, chart, picture.line);
  PaintColourBar(painter, layout.colourBar, scale, f, "\u03C1 (\u03A9m)");
}

// ln rho of a smooth model at depth, interpolated linearly in depth between
// the middles of its thin layers (the half-space's at its top): the model
// is a sampled curve, and drawn layer by layer it would show steps the data
// never resolved.
double SmoothLogResistivityAt(const TLayerModel& model, double depth) {
  // The count includes the half-space, which has no thickness, so the loop stops one layer short
  // of it. For layers of 2 m and 4 m the middles are at 1 m and 4 m and the half-space starts at 6
  // m. A depth of 2.5 m is halfway between the middles, so resistivities of 10 and 1000 give ln
  // 100.
  const int count = model.LayerCount();
  double top = 0, lastMiddle = 0;
  for (int layer = 1; layer < count; ++layer) {
    const double middle = top + model.Thickness(layer) / 2;
    if (depth <= middle) {
      // Above the first middle there is nothing to interpolate from, so the top layer's value
      // holds up to the ground.
      if (layer == 1) return std::log(model.Resistivity(1));
      const double share = (depth - lastMiddle) / (middle - lastMiddle);
      return (1 - share) * std::log(model.Resistivity(layer - 1)) + share * std::log(model.Resistivity(layer));
    }
    lastMiddle = middle;
    top += model.Thickness(layer);
  }
  // Covers the stretch from the last thin layer's middle down to the half-space, which the loop
  // does not reach. In the example above a depth of 5 m lies halfway between layer 2 and the
  // half-space. Deeper than that, or with a single layer, the last resistivity holds.
  if (count > 1 && depth < top) {
    const double share = (depth - lastMiddle) / (top - lastMiddle);
    return (1 - share) * std::log(model.Resistivity(count - 1)) + share * std::log(model.Resistivity(count));
  }
  return std::log(model.Resistivity(count));
}

// Every distinct non-empty value of a station detail, in the line's order.
std::vector<std::string> Distinct(const SoundingLine& line, std::string StationDetails::* member) {
  std::vector<std::string> values;
  for (const LineStation& station : line.stations) {
    const std::string& value = station.data.Station().*member;
    if (!value.empty() && std::ranges::find(values, value) == values.end()) values.push_back(value);
  }
  return values;
}

// One value, or the first and last where the stations differ.
std::string Spanned(const std::vector<std::string>& values) {
  // First and last mean the order along the line, not sorted order. Stations with A, B, A give "A
  // – B", because Distinct has already dropped the repeat.
  if (values.size() < 2) return values.empty() ? std::string() : values.front();
  return values.front() + " – " + values.back();
}

}  // namespace

std::vector<std::string> SectionTitleBlock(const SectionPicture& picture) {
  const std::vector<std::string> names = Distinct(picture.line, &StationDetails::line);
  // This first entry is there whatever the picture holds, so WriteSectionPdf can take the block's
  // front without a check.
  std::vector<std::string> block{
      "Line: " + (!names.empty() ? Spanned(names) : !picture.source.empty() ? picture.source : picture.title)};
  if (const std::string client = Spanned(Distinct(picture.line, &StationDetails::client)); !client.empty())
    block.push_back("Client: " + client);
  if (const std::string date = Spanned(Distinct(picture.line, &StationDetails::date)); !date.empty())
    block.push_back("Survey date: " + date);
  if (!picture.date.empty()) block.push_back("Made " + picture.date + " with Kestrava " + ProgramVersion());
  return block;
}

std::optional<double> SmoothSectionResistivity(const std::vector<StationModel>& smooth,
                                               const std::vector<std::optional<double>>& depths, bool byElevation,
                                               double x, double level) {
  if (smooth.empty()) return std::nullopt;
  std::size_t right = 0;
  while (right < smooth.size() && smooth[right].distance < x) ++right;
  // The search stops at the first station at or past x, so the stations must be in order of
  // distance. Before the first station and past the last, left and right become the same station
  // and its model carries on unchanged to the edge of the plot.
  const std::size_t left = right == 0 ? 0 : right - 1;
  right = std::min(right, smooth.size() - 1);
  const double gap = smooth[right].distance - smooth[left].distance;
  // A zero gap means a single station is in play, and testing for it avoids dividing by zero. For
  // stations at 0 and 100, x = 25 gives w = 0.25, the weight of the right one.
  const double w = gap > 0 ? std::clamp((x - smooth[left].distance) / gap, 0.0, 1.0) : 0.0;
  const auto ground = [&](const StationModel& s) { return byElevation ? s.elevation.value_or(0.0) : 0.0; };
  // With ground at 100 and 120 and w = 0.25 the surface is at 105, so a level of 95 is 10 deep.
  // Both models are then read at that same depth, which makes the picture follow the slope of the
  // ground.
  const double surface = (1 - w) * ground(smooth[left]) + w * ground(smooth[right]);
  const double depth = byElevation ? surface - level : level;
  if (depth < 0) return std::nullopt;
  // The limit needs one entry per model and a value on both sides; otherwise the section is not
  // cut off here. Depths of 40 and 80 with w = 0.25 blank everything below 50.
  if (depths.size() == smooth.size() && depths[left] && depths[right] &&
      depth > (1 - w) * *depths[left] + w * *depths[right])
    return std::nullopt;
  // Mixing logarithms gives a weighted geometric mean: 10 and 1000 with w = 0.25 come to about
  // 31.6, where a plain mean would give 257.5.
  return std::exp((1 - w) * SmoothLogResistivityAt(smooth[left].model, depth) +
                  w * SmoothLogResistivityAt(smooth[right].model, depth));
}

// The picture's choice is not consulted, so a colour keeps its meaning when other panels of the
// same picture are chosen. Points and layers are both numbered from 1.
LogColourScale SectionColourScale(const SectionPicture& picture) {
  std::vector<double> values;
  for (const LineStation& station : picture.line.stations)
    for (int k = 1; k <= station.data.Count(); ++k) values.push_back(station.data.Measured(k));
  for (const auto* models : {&picture.models, &picture.smooth})
    for (const StationModel& station : *models)
      for (int layer = 1; layer <= station.model.LayerCount(); ++layer)
        values.push_back(station.model.Resistivity(layer));
  return LogColourScale::Around(values);
}

SectionPanelLayout PseudoSectionLayout(const QRectF& box, double fontPixels, const SectionPicture& picture) {
  // The starting values lose to the first cell: infinity for the minimum, and 0 for the maximum
  // because AB/2 is positive, as the log axis needs.
  double top = HUGE_VAL;
  double bottom = 0;
  for (const PseudoSectionCell& cell : PseudoSectionCells(picture.line)) {
    top = std::min(top, cell.ab2Top);
    bottom = std::max(bottom, cell.ab2Bottom);
  }
  ChartLayout chart(ChartBox(box, fontPixels), fontPixels, DistanceAxis(picture.line),
                    {top, bottom, true, true, "AB/2 (m)"});
  return {chart, ColourBarRect(chart, fontPixels)};
}

SectionPanelLayout InterpretedSectionLayout(const QRectF& box, double fontPixels, const SectionPicture& picture) {
  const InterpretedSection section = MakeInterpretedSection(picture.models, kColumnShare, SectionDepth(picture.models));
  // Both forms put the smaller number first and leave the direction to the last flag. A section by
  // elevation might run from 60 up to 100, the same one by depth from 0 down to 40.
  const ChartAxis y = section.byElevation ? ChartAxis{section.bottom, section.top, false, false, "elevation (m)"}
                                          : ChartAxis{section.top, section.bottom, false, true, "depth (m)"};
  ChartLayout chart(ChartBox(box, fontPixels), fontPixels, DistanceAxis(picture.line), y);
  return {chart, ColourBarRect(chart, fontPixels)};
}

// The order of the tests is the order on the page. All with smooth models but no layered ones
// gives Pseudo and Smooth; Interpreted without models falls through to Pseudo, so the result is
// never empty.
std::vector<SectionPanel> SectionPanels(const SectionPicture& picture) {
  const SectionChoice c = picture.choice;
  std::vector<SectionPanel> panels;
  if (c == SectionChoice::Pseudo || c == SectionChoice::Both || c == SectionChoice::All)
    panels.push_back(SectionPanel::Pseudo);
  if (!picture.models.empty() && (c == SectionChoice::Interpreted || c == SectionChoice::Both || c == SectionChoice::All))
    panels.push_back(SectionPanel::Interpreted);
  if (!picture.smooth.empty() && (c == SectionChoice::Smooth || c == SectionChoice::All))
    panels.push_back(SectionPanel::Smooth);
  if (panels.empty()) panels.push_back(SectionPanel::Pseudo);
  return panels;
}

std::vector<QRectF> SectionBoxes(const QRectF& box, int count) {
  std::vector<QRectF> boxes;
  // The maximum avoids a division by zero; a count of 0 then returns no boxes.
  const double height = box.height() / std::max(1, count);
  for (int i = 0; i < count; ++i) boxes.emplace_back(box.left(), box.top() + i * height, box.width(), height);
  return boxes;
}

// Takes the smaller of the width and twice a panel's height, divided by 70. A box of 1200 by 700
// with two panels gives 700 / 70 = 10; with three the result is 6.7, which is raised to 9.
double SectionFontPixels(const QRectF& box, int count) {
  // The text height follows the picture, within what stays readable.
  return std::clamp(std::min(box.width(), 2.0 * box.height() / std::max(1, count)) / 70, 9.0, 16.0);
}

void PaintSections(QPainter& painter, const QRectF& box, const SectionPicture& picture) {
  // Worked out once for the whole picture, so equal resistivities have equal colours in the
  // panels.
  const LogColourScale scale = SectionColourScale(picture);
  const std::vector<SectionPanel> panels = SectionPanels(picture);
  const int count = static_cast<int>(panels.size());
  const std::vector<QRectF> boxes = SectionBoxes(box, count);
  const double f = SectionFontPixels(box, count);
  painter.save();
  // Without smoothing, the edges of neighbouring fills do not blend with the background. The save
  // and restore around the loop give the caller its own setting back.
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (std::size_t i = 0; i < panels.size(); ++i) {
    // A little room between one section's axis label and the next one's title.
    const QRectF panelBox = boxes[i].adjusted(0, i > 0 ? 0.5 * f : 0, 0, 0);
    if (panels[i] == SectionPanel::Pseudo) PaintPseudoSection(painter, panelBox, f, picture, scale);
    if (panels[i] == SectionPanel::Interpreted) PaintInterpretedSection(painter, panelBox, f, picture, scale);
    if (panels[i] == SectionPanel::Smooth) PaintSmoothSection(painter, panelBox, f, picture, scale);
  }
  painter.restore();
}

QImage SectionImage(const SectionPicture& picture, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  // A new QImage holds undefined pixels, and the sections leave their background unpainted.
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintSections(painter, QRectF(QPointF(0, 0), QSizeF(size)).adjusted(8, 8, -8, -8), picture);
  // The painter has to let go of the image before it is returned.
  painter.end();
  return image;
}

std::string WriteSectionPdf(QIODevice& device, const SectionPicture& picture) {
  QPdfWriter writer(&device);
  // At 72 dots per inch one device unit is a point, so the sizes and offsets below are in points.
  // Resolution and layout must be set before the painter begins, and before width and height are
  // read.
  writer.setResolution(72);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
  writer.setTitle(Text("Resistivity sections: " + picture.title));
  writer.setCreator(QString("Kestrava ") + ProgramVersion());
  QPainter painter;
  if (!painter.begin(&writer)) return "the PDF could not be started";
  // The layout has no margins of its own, so they are taken off here. An A4 landscape page of
  // about 842 by 595 leaves 770 by 535.
  const QRectF page = QRectF(0, 0, writer.width(), writer.height()).adjusted(36, 30, -36, -30);
  // The title block: the line's name large, then the client, the survey's
  // date and when the page was made on one row.
  const std::vector<std::string> block = SectionTitleBlock(picture);
  painter.setPen(Qt::black);
  painter.setFont(ChartFont(painter, 14, true));
  painter.drawText(QRectF(page.left(), page.top(), page.width(), 18), Qt::AlignLeft | Qt::AlignTop,
                   Text(block.front()));
  std::string details;
  // With nothing but the line's name in the block this stays empty, and its row is left blank; the
  // rule and the sections keep their places.
  for (std::size_t i = 1; i < block.size(); ++i) details += (i > 1 ? "      " : "") + block[i];
  painter.setFont(ChartFont(painter, kPageFont));
  painter.drawText(QRectF(page.left(), page.top() + 20, page.width(), 13), Qt::AlignLeft | Qt::AlignTop,
                   Text(details));
  painter.setPen(QPen(Qt::black, 0.5));
  painter.drawLine(QPointF(page.left(), page.top() + 37), QPointF(page.right(), page.top() + 37));
  // Starts 8 points below the rule. The 490 points of height left give two panels the smallest
  // font, 9, and a single panel 11.
  PaintSections(painter, page.adjusted(0, 45, 0, 0), picture);
  // Ending the painter completes the document, so a failure can still show up here after all the
  // drawing has gone through.
  if (!painter.end()) return "the PDF could not be finished";
  return {};
}

}  // namespace kestrava
