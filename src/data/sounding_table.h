#pragma once
// A sounding as a table: a header row naming the columns (table_header.h),
// then one row per point. Rows may hold other columns too; blank lines, '#'
// comments and rows of empty cells (a spreadsheet's empty rows) are skipped
// anywhere.
//
// Numbers are those of the data text, except that a table separated by
// semicolons or tabs (the export of a spreadsheet in a decimal-comma locale)
// may write them with a decimal comma. The file decides, never the single
// number: the first value of a read column that holds a comma or a point sets
// the decimal mark of the whole table, and a value with the other mark is
// refused. In tables separated by commas or blanks the mark is the point.
//
// Every value is checked where it stands, after the conversion of the unit
// its column's header gives: AB/2, rhoa, MN/2 and a Wenner spacing a within
// the range of value_bounds.h, MN/2 below its point's AB/2, err a percentage
// from 0.001 to 100. A table without a single row of values is refused.
#include <optional>
#include <span>
#include <string>
#include <vector>
#include <string_view>

#include "data/sounding_data.h"
#include "data/text_lines.h"

namespace kestrava {

// header is the header row, line headerNumber of the file; rows gives the
// lines after it, numbered as in the file. Stores what the table says: AB/2 (1.5 a for
// Wenner), rhoa, MN/2 where the table has it (0.5 a for Wenner), err where the
// table has it, and the array, in metres and ohm.m; adds to notes a line
// for each column converted from another unit. Throws SoundingFileRefused at
// the first value that cannot be read, naming its line and column, and where
// no row of values follows the header.
TSoundingData ReadSoundingTable(std::string_view header, int headerNumber, TextLineCursor& rows,
                                std::optional<ElectrodeArray> asked, std::vector<std::string>& notes);

// A row picked out of a file, with the number of its line there.
struct NumberedRow {
  std::string_view text;
  int number = 0;
};

// The same for rows picked out of a file (one station's rows of a long
// table), each named in messages by its own line's number.
TSoundingData ReadSoundingTable(std::string_view header, int headerNumber, std::span<const NumberedRow> rows,
                                std::optional<ElectrodeArray> asked, std::vector<std::string>& notes);

}  // namespace kestrava
