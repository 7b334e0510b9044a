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
// table's separator allows one. Throws SoundingFileRefused at the first value
// that cannot be read.
LineFileStations ReadLineStations(std::string_view contents, const std::string& defaultName,
                                  std::optional<ElectrodeArray> array = std::nullopt);

}  // namespace kestrava
