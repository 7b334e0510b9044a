#pragma once
// Reading a sounding from a file: the one reader behind the window's Open and
// every command of kestrava-cli, so both take the same files and refuse them
// with the same messages.
//
// The first line that is not blank or a '#' comment decides the form:
//  - an integer alone: the window's data text (data_text.h), read as Load
//    reads it and refused with Load's messages (without their leading
//    blank), such as "Error reading AB/2 data". What Load passes over
//    silently is refused here, as a file is not looked at line by line
//    before it is opened: a count of 0, a count below the data lines that
//    follow (naming both numbers), and values of 0 or below or beyond the
//    bounds of value_bounds.h (naming the point). A line whose fields blanks
//    or tabs separate and whose numbers have a decimal comma ("3<TAB>48,23<TAB>0",
//    which Load reads as 3 and 48) is read with the comma as the decimal
//    mark;
//  - anything else: a table with a header naming its columns, as
//    spreadsheets and field loggers write it: separated by commas,
//    semicolons, tabs or blanks, with a decimal comma where the separator is a
//    semicolon or a tab (sounding_table.h, table_header.h).
// In a table, a comment line "# array: dipole-dipole" (any of the words of
// ElectrodeArrayKey) names the array as `array` below does; where both are
// given they must agree. It is no station detail.
// Comment lines "# key: value" anywhere in the file give the sounding's
// station details (station_details.h: name, line, x, y, crs, latitude,
// longitude, elevation, date, operator, client, instrument, notes; other
// keys are kept as notes).
// A UTF-8 byte-order mark at the start is ignored, UTF-16 with a byte-order
// mark is read (text_encoding.h); lines end in LF, CR LF or CR. A file
// without a single point is refused.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/sounding_data.h"
#include "data/sounding_refusal.h"
#include "data/station_details.h"

namespace kestrava {

struct SoundingFileParse {
  TSoundingData data;  // what the file says; no points when refused
  std::optional<SoundingFileRefusal> refusal;  // the first thing that cannot be read
  // What the reader converted, for the status bar or the terminal to say:
  // "AB/2 read in feet, converted to metres". Empty when refused.
  std::vector<std::string> notes;
};

// Reads a whole file's contents. `array` is what the caller knows of the
// array, if anything (kestrava-cli's --array). A table says its own array (an
// a column is Wenner, an AB/2 column Schlumberger) and is refused where it
// disagrees with `array`. The data text cannot say: it is Schlumberger, or
// with `array` Wenner its first field is the spacing a, which must be above
// 0. Never throws for anything the contents hold.
SoundingFileParse ParseSoundingFile(std::string_view contents, std::optional<ElectrodeArray> array = std::nullopt);

// The array of a table whose contents (UTF-8) are given: the one its array
// comment names, else `array`. Throws SoundingFileRefused naming the
// comment's line where it names no array or disagrees with `array`.
std::optional<ElectrodeArray> TableArray(std::string_view contents, std::optional<ElectrodeArray> array);

// The station details of the file's comment lines (UTF-8), the array
// comment left out: the array is the data's, not the station's.
StationDetails SoundingFileStation(std::string_view contents);

}  // namespace kestrava
