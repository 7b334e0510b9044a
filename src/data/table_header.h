#pragma once
// The header row of a sounding table: which column holds what.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/sounding_data.h"
#include "data/table_cells.h"

namespace kestrava {

// The columns a sounding table may have. A Schlumberger table has AB/2, a
// Wenner table the spacing a instead (its AB/2 is 1.5 a, its MN/2 0.5 a).
// A `use` column says, 1 or 0, whether each point takes part in fits.
// Other arrays: the spacing a with the separation n (dipole-dipole and
// pole-dipole; a alone is Wenner or pole-pole), or the electrode distances
// AM, AN, BM and BN of any array on a line (a column left out is an absent
// electrode; AM is needed). A chargeability column (time-domain IP) gives
// each point's apparent chargeability in mV/V.
enum class SoundingColumn { AB2, WennerA, Rhoa, MN2, ErrorPercent, Use, SeparationN, AM, AN, BM, BN, Chargeability };
inline constexpr std::size_t kSoundingColumnCount = 12;

// How messages name a column: "AB/2", "a", "rhoa", "MN/2", "err", "use",
// "n", "AM", "AN", "BM", "BN", "m".
const char* ColumnName(SoundingColumn column) noexcept;

// The column a header cell names, in the spellings spreadsheets and loggers
// use: letters compared without case, UTF-8 rho (ρ or Ρ) read as "rho", units
// in round or square brackets ignored, and so is everything but letters and
// digits. So "AB/2", "ab2", "AB2 (m)" and "ab/2 [m]" all name AB/2; "rhoa",
// "rho_a", "rho", "ra", "rho_app", "app_res", "apparent resistivity",
// "rhoa (ohm.m)" and "ρa" the apparent resistivity; "MN/2" and "mn2" MN/2; "err", "error" and "error %" the error;
// "a" the Wenner spacing; "use" and "used" the use column; "n" the
// separation; "am", "an", "bm", "bn" (and "AM (m)" ...) the distances; "m", "ma" and "chargeability"
// the chargeability. Empty for any other name.
std::optional<SoundingColumn> ColumnNamed(std::string_view cell);

struct TableLayout {
  CellSeparator separator = CellSeparator::Comma;
  std::size_t width = 0;  // the number of columns the header names
  // The cell index (from 0) of each column the table has, by SoundingColumn.
  std::array<std::optional<std::size_t>, kSoundingColumnCount> cell;
  ElectrodeArray array = ElectrodeArray::Schlumberger;
  // By SoundingColumn, what a value of the column is multiplied by to give
  // metres, ohm.m or percent: the unit the header gives in brackets.
  // Every column starts at 1, however many columns there are.
  std::array<double, kSoundingColumnCount> scale = [] {
    std::array<double, kSoundingColumnCount> ones;
    ones.fill(1);
    return ones;
  }();
  // One for each column given in another unit than the program's:
  // "AB/2 read in feet, converted to metres".
  std::vector<std::string> notes;

  const std::optional<std::size_t>& CellOf(SoundingColumn column) const noexcept {
    return cell[static_cast<std::size_t>(column)];
  }
};

// Reads the header at lineNumber. Other columns (a station name, the
// current, a calculated value) are allowed and ignored. With blanks as the
// separator a bracketed unit or a lone '%' after a name belongs to that
// name, so "AB/2 (m) rhoa (ohm.m)" has two columns. A unit in the first
// brackets of a column's name is honoured: m or ft (feet, foot) for AB/2, a
// and MN/2; ohm.m, ohm.ft or kohm.m for rhoa (with '.', '·', '-' or a blank
// between, Ω for ohm); % for err; mV/V or % (10 mV/V) for the chargeability, whose
// integral chargeability in ms is refused: it converts to mV/V only with the
// instrument's window, which the table does not give. A unit not among them is refused by name. `asked` is the array the
// caller was told the sounding has, if any. Throws SoundingFileRefused
// unless the header names a rhoa column and exactly one way of giving the
// geometry (AB/2 with or without MN/2; a; a and n; distances from AM on),
// each column at most once, and an array that agrees with `asked`. The
// columns decide the array but for a and n, which dipole-dipole and
// pole-dipole share (refused unless `asked` says which), and a alone, which
// is Wenner unless `asked` is pole-pole.
TableLayout ReadTableHeader(std::string_view header, int lineNumber, std::optional<ElectrodeArray> asked);

}  // namespace kestrava
