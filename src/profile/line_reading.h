#pragma once
// Reading the soundings of a line from files: one sounding file per station,
// or one long table whose `station` column says which sounding each row
// belongs to, with the station's place in `x` (and optional `y`) and its
// elevation in `z`.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/sounding_line.h"

namespace kestrava {

struct LineFileStations {
  // In the order they first appear in the file.
  std::vector<LineStation> stations;
  // Whether the file gave the stations a place (an x column).
  bool placed = false;
  // One line for each column converted from another unit.
  std::vector<std::string> notes;
};

// Reads one file's contents (a UTF-8 byte-order mark and any line ends are
// fine). A table with a station column gives one station per name, each
// read from its own rows with the sounding table reader, so every message
// names the line of the file. A table without one, or the data text, is one
// station called defaultName. Where the table has an x column (names taken:
// x, distance, position), y, and z (z, elevation, elev), each station's
// values must agree on all its rows; a decimal comma is read where the
// table's separator allows one. A table's array comment ("# array:
// dipole-dipole", as a sounding file's) gives every station its array, and
// must agree with `array`. Throws SoundingFileRefused at the first value
// that cannot be read.
LineFileStations ReadLineStations(std::string_view contents, const std::string& defaultName,
                                  std::optional<ElectrodeArray> array = std::nullopt);

// A file of a line as ReadLineFiles takes it.
struct LineFile {
  std::string name;  // as messages name it: its path, or "<stdin>"
  std::string stem;  // the name of its sounding where it holds one without a station column
  std::string contents;
};

struct LineFilesRead {
  SoundingLine line;
  // Each conversion of a unit, with the file's name first.
  std::vector<std::string> notes;
};

// Metres between soundings whose files give no place, in the order chosen,
// unless the user says otherwise.
inline constexpr double kDefaultStationSpacing = 100;

// Reads the files of a line in the order given, each station noting its
// file's name (LineStation::file). Where no file gives an x, the soundings
// stand `spacing` metres apart in that order; a mix of files with an x and
// without is refused, as a line half placed is no line. Throws LineRefused
// naming the file and line ("line.csv:7: the x column holds ...").
LineFilesRead ReadLineFiles(const std::vector<LineFile>& files, std::optional<ElectrodeArray> array, double spacing);

}  // namespace kestrava
