#pragma once
// A line of soundings: each measured at a station with a name, a place and
// perhaps an elevation, ordered by their distance along the line.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/sounding_data.h"
#include "inversion/data_view.h"

namespace kestrava {

struct LineStation {
  std::string name;
  // Where the station stands: x alone is already the distance along the
  // line; with y the line is the path through the stations in their order.
  double x = 0;
  std::optional<double> y;
  // Ground elevation (m) where known: the interpreted section can hang the
  // layers from it.
  std::optional<double> elevation;
  // Distance along the line (m), filled by MakeSoundingLine.
  double distance = 0;
  TSoundingData data;
  // What its interpretation decided beyond the data (a project's page: its
  // data error, its fit's robust weights and segment factors); none for a
  // sounding read from a file.
  DataChoices choices;
  // The file it was read from, as messages name it; empty where it came
  // from no file.
  std::string file;
};

struct SoundingLine {
  // In order of distance along the line.
  std::vector<LineStation> stations;

  int Count() const noexcept { return static_cast<int>(stations.size()); }
};

class LineRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The data of a station as every computation of the line takes them: the
// points in use, weighted and corrected as its choices say.
DataView StationView(const LineStation& station);

// Orders the stations and gives each its distance along the line. Where every
// station has a y, the stations are taken in the order given (a line need not
// be straight) and the distance is the path length from the first; otherwise
// they are sorted by x (stably, so repeats keep their order) and the distance
// is x itself. Throws LineRefused for no stations, for a y on some stations
// but not all, for stations sharing a name (naming every shared name), for a
// station without points, and for a line whose length is beyond the doubles.
SoundingLine MakeSoundingLine(std::vector<LineStation> stations);

// Names as a message lists them: all of a few ("A, B, C"), else the first
// three and how many more ("S1, S2, S3 and 99997 more"), so a line of
// thousands of stations still gets a message one can read.
std::string ListedNames(const std::vector<std::string>& names);

}  // namespace kestrava
