#pragma once
// What the sections of a line show, in the line's own units (metres along the
// line, AB/2 or depth in metres, ohm.m), before any pixel: the painter only
// maps these to the page.
#include <optional>
#include <string>
#include <vector>

#include "model/layer_model.h"
#include "profile/sounding_line.h"

namespace kestrava {

// The stretch of the line a station stands for: from half-way to the
// station before to half-way to the next; the first and last reach as far
// beyond themselves as to their neighbour's half-way point (a station alone
// kLoneStationHalfWidth each way).
struct StationSpan {
  double centre = 0;
  double left = 0;
  double right = 0;
  friend bool operator==(const StationSpan&, const StationSpan&) = default;
};
inline constexpr double kLoneStationHalfWidth = 10;
std::vector<StationSpan> StationSpans(const std::vector<double>& distances);

// Why no section can be drawn of the line, if none can: soundings at one
// distance along it (their stretches would have no width, their columns
// would stand one over the other), or stretches reaching beyond the doubles.
// Names the soundings.
std::optional<std::string> SectionPlaceProblem(const SoundingLine& line);

// One tile of the pseudo-section: a station's measured value at one AB/2,
// reaching up and down half-way (in log AB/2) to its neighbouring spacings;
// the first and last spacing as far beyond as to their neighbour. Points of
// one AB/2 measured twice (overlapping MN/2 segments) share a tile at the
// geometric mean of their values.
struct PseudoSectionCell {
  int station = 0;  // index in the line
  double left = 0;
  double right = 0;
  double ab2Top = 0;     // the smaller AB/2
  double ab2Bottom = 0;  // the larger
  double ab2 = 0;        // the point's own
  double rhoa = 0;
  friend bool operator==(const PseudoSectionCell&, const PseudoSectionCell&) = default;
};
std::vector<PseudoSectionCell> PseudoSectionCells(const SoundingLine& line);

// A station's layered model for the interpreted section.
struct StationModel {
  double distance = 0;
  std::optional<double> elevation;
  TLayerModel model{1};
};

// Levels are depths (m, growing downwards) or, where every station has an
// elevation, elevations (m, growing upwards): top is always the upper edge.
struct SectionBlock {
  int station = 0;
  int layer = 1;
  double left = 0;
  double right = 0;
  double top = 0;
  double bottom = 0;
  double resistivity = 0;
  friend bool operator==(const SectionBlock&, const SectionBlock&) = default;
};

// The layer between two neighbouring columns of the same layer count, its
// boundaries joined straight from one column's edge to the next, at the
// geometric mean of the two resistivities.
struct SectionBand {
  int fromStation = 0;
  int layer = 1;
  double left = 0;
  double right = 0;
  double topLeft = 0;
  double bottomLeft = 0;
  double topRight = 0;
  double bottomRight = 0;
  double resistivity = 0;
  friend bool operator==(const SectionBand&, const SectionBand&) = default;
};

struct InterpretedSection {
  bool byElevation = false;
  double top = 0;     // the highest level shown
  double bottom = 0;  // the lowest: where the half-spaces end
  std::vector<SectionBlock> blocks;
  std::vector<SectionBand> bands;
};

// The depth the section shows below the highest station: half as deep again
// as the deepest boundary of any model (at least 1 m).
double SectionDepth(const std::vector<StationModel>& stations);

// Columns columnShare (0 ... 1] as wide as their station's span, centred on
// it; depth how far the section reaches below the highest station.
InterpretedSection MakeInterpretedSection(const std::vector<StationModel>& stations, double columnShare,
                                          double depth);

// The smooth models as one continuous section: the resistivity at distance x
// and level (a depth, or where byElevation an elevation), each station's
// model read at that depth below its ground and interpolated linearly in log
// resistivity (and the ground in elevation) between the two stations around
// x; beyond the ends, the end station's. Nothing above the ground.
std::optional<double> ContinuousResistivity(const std::vector<StationModel>& stations, bool byElevation, double x,
                                            double level);

}  // namespace kestrava
