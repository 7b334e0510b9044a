#pragma once
// Reading a sounding from a file: the one reader behind the window's Open and
// every command of kestrava-cli, so both take the same files and refuse them
// with the same messages.
//
// The first line that is not blank or a '#' comment decides the form:
//  - an integer alone: the window's data text (data_text.h), read exactly as
//    Load reads it and refused with Load's messages (without their leading
//    blank), such as "Error reading AB/2 data";
//  - anything else: a table with a header naming its columns, as
//    spreadsheets and field loggers write it: separated by commas,
//    semicolons, tabs or blanks, with a decimal comma where the separator is a
//    semicolon or a tab (sounding_table.h, table_header.h).
// Comment lines "# key: value" anywhere in the file give the sounding's
// station details (station_details.h: name, line, x, y, crs, latitude,
// longitude, elevation, date, operator, client, instrument, notes; other
// keys are kept as notes).
// A UTF-8 byte-order mark at the start is ignored; lines end in LF, CR LF or
// CR.
#include <optional>
#include <string_view>

#include "data/sounding_data.h"
#include "data/sounding_refusal.h"

namespace kestrava {

struct SoundingFileParse {
  TSoundingData data;  // what the file says; no points when refused
  std::optional<SoundingFileRefusal> refusal;  // the first thing that cannot be read
};

// Reads a whole file's contents. `array` is what the caller knows of the
// array, if anything (kestrava-cli's --array). A table says its own array (an
// a column is Wenner, an AB/2 column Schlumberger) and is refused where it
// disagrees with `array`. The data text cannot say: it is Schlumberger, or
// with `array` Wenner its first field is the spacing a, which must be above
// 0. Never throws for anything the contents hold.
SoundingFileParse ParseSoundingFile(std::string_view contents, std::optional<ElectrodeArray> array = std::nullopt);

}  // namespace kestrava
