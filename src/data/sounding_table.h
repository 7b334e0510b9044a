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
// Every value is checked where it stands: AB/2 and rhoa above 0, MN/2 above
// 0 and below its point's AB/2, err a percentage above 0 and at most 100, a
// Wenner spacing a above 0 and within the range of wenner_spacing.h.
#include <optional>
#include <string_view>

#include "data/sounding_data.h"
#include "data/text_lines.h"

namespace kestrava {

// header is the header row, line headerNumber of the file; rows gives the
// lines after it, numbered as in the file. Stores what the table says: AB/2 (1.5 a for
// Wenner), rhoa, MN/2 where the table has it (0.5 a for Wenner), err where the
// table has it, and the array. Throws SoundingFileRefused at the first value
// that cannot be read, naming its line and column.
TSoundingData ReadSoundingTable(std::string_view header, int headerNumber, TextLineCursor& rows,
                                std::optional<ElectrodeArray> asked);

}  // namespace kestrava
