#pragma once
// The two sections of a line on paper and in pictures: the pseudo-section
// (the measured apparent resistivity over the station's place and AB/2,
// growing downward on a log scale) and the interpreted section (each
// sounding's layered model as a column to its depth, neighbours of the same
// layer count joined), both on one log colour scale with its colour bar.
#include <QIODevice>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <optional>
#include <string>
#include <vector>

#include "profile/colour_map.h"
#include "profile/section_geometry.h"
#include "profile/sounding_line.h"
#include "report/chart.h"

namespace kestrava {

// Both: the pseudo-section and the interpreted section; All: the smooth
// section below them too.
enum class SectionChoice { Pseudo, Interpreted, Smooth, Both, All };

struct SectionPicture {
  SoundingLine line;
  // One per station, in the line's order; empty: no interpreted section.
  std::vector<StationModel> models;
  // The smooth models, likewise; empty: no smooth section.
  std::vector<StationModel> smooth;
  // The depth of investigation of each smooth model (by station, as
  // smooth), below which the smooth section is blank; empty, or nothing for
  // a station: not known there.
  std::vector<std::optional<double>> smoothDepths;
  std::string title;  // the line: "line.csv, 12 soundings"
  std::string fit;    // how the models were fitted, after the interpreted section's title
  SectionChoice choice = SectionChoice::Both;
  // For the page's title block: the files the line was read from
  // ("line.csv", "12 files"), named where the line's details name no line,
  // and when the page was made ("2026-12-18 09:30"); empty: left out.
  std::string source;
  std::string date;
};

// The title block of a section page, line by line: "Line: " and the line's
// name (from a station's line detail, else the source), then "Client: "
// and "Survey date: " where a station names them, then when the page was
// made and with which program.
std::vector<std::string> SectionTitleBlock(const SectionPicture& picture);

// The smooth section's resistivity at distance x and level (a depth, or
// where byElevation an elevation): each smooth model read at that depth
// below its ground, interpolated in log resistivity between the middles of
// its thin layers (so the section has no steps at their boundaries), then
// between the two stations around x as the ground is. Nothing above the
// ground, and nothing below the depth of investigation where both stations
// around x have one (interpolated between them, as the ground).
std::optional<double> SmoothSectionResistivity(const std::vector<StationModel>& smooth,
                                               const std::vector<std::optional<double>>& depths, bool byElevation,
                                               double x, double level);

// The colour scale both sections share: around every measured value and
// every model resistivity.
LogColourScale SectionColourScale(const SectionPicture& picture);

// Where each part of a panel lands in box: the chart (plot rectangle, axes)
// and the colour bar beside it.
struct SectionPanelLayout {
  ChartLayout chart;
  QRectF colourBar;
};
SectionPanelLayout PseudoSectionLayout(const QRectF& box, double fontPixels, const SectionPicture& picture);
SectionPanelLayout InterpretedSectionLayout(const QRectF& box, double fontPixels, const SectionPicture& picture);

// The sections a picture shows, top to bottom: those chosen that it has the
// models for (the pseudo-section where it has none).
enum class SectionPanel { Pseudo, Interpreted, Smooth };
std::vector<SectionPanel> SectionPanels(const SectionPicture& picture);

// count boxes of equal height within box, top to bottom.
std::vector<QRectF> SectionBoxes(const QRectF& box, int count);
// The text height of the sections in box.
double SectionFontPixels(const QRectF& box, int count);

void PaintSections(QPainter& painter, const QRectF& box, const SectionPicture& picture);

// On a white picture of size pixels.
QImage SectionImage(const SectionPicture& picture, QSize size);
// The sections on one A4 landscape page; empty, or why not.
std::string WriteSectionPdf(QIODevice& device, const SectionPicture& picture);

}  // namespace kestrava
