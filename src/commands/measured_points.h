#pragma once
// The measured curve on the plot, drawn alike by every command that brings a
// data set in (Load, Open): every point of the data set in red, and
// where the points were measured with a finite MN/2, each segment's points
// joined by a thin line, so that the segments of a field sounding (and the
// steps between them) show as what they are.
#include <vector>

#include "commands/command_ports.h"
#include "data/sounding_data.h"

namespace kestrava {

// The segments of a sounding: the points that share one MN/2 above 0, as
// point numbers in order of AB/2 (points of equal AB/2 in data order).
// Segments come in order of MN/2; one of a single point is left out, so
// Wenner points (each with its own MN/2) and ideal data have none.
std::vector<std::vector<int>> MeasuredSegments(const TSoundingData& data);

// Adds the measured layer to plot, which the caller has emptied: first the
// joins of each segment (neighbours in AB/2 joined), then every point in
// data order, red on the measured layer. For data without MN/2 that is
// exactly one AddXY per point, as Load has always drawn.
void PlotMeasuredPoints(const TSoundingData& data, PlotPort& plot);

}  // namespace kestrava
