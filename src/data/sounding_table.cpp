#include "data/sounding_table.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/number_text.h"
#include "data/sounding_refusal.h"
#include "data/table_cells.h"
#include "data/table_header.h"
#include "data/text_lines.h"
#include "data/value_bounds.h"
#include "data/wenner_spacing.h"
#include "model/electrode_spacing.h"

namespace kestrava {

namespace {

bool Holds(std::string_view cell, char c) { return cell.find(c) != std::string_view::npos; }

// The decimal mark of one table: the point, or in a table separated by
// semicolons or tabs the mark of the first value that shows one.
class DecimalMark {
 public:
  explicit DecimalMark(CellSeparator separator)
      : commaAllowed_(separator == CellSeparator::Semicolon || separator == CellSeparator::Tab) {}

  // The number the cell holds written with this table's mark; empty if none.
  std::optional<double> Read(std::string_view cell, int lineNumber) {
    const bool comma = Holds(cell, ',');
    const bool point = Holds(cell, '.');
    if (comma && point) return std::nullopt;  // a thousands separator is never read
    if (comma && (!commaAllowed_ || mark_ == '.')) return std::nullopt;
    if (point && mark_ == ',') return std::nullopt;
    std::string text(cell);
    std::ranges::replace(text, ',', '.');
    const std::optional<double> value = TextToNumber(text);
    if (value && commaAllowed_ && mark_ == 0 && (comma || point)) {
      mark_ = comma ? ',' : '.';
      decidedOn_ = lineNumber;
    }
    return value;
  }

  // Why a cell Read refused may have been meant as a number: its mark.
  std::string Note(std::string_view cell) const {
    const std::string asOn = ", as on line " + std::to_string(decidedOn_);
    if (Holds(cell, ',') && !commaAllowed_) return " (a decimal comma is read only in tables separated by semicolons or tabs)";
    if (Holds(cell, ',') && mark_ == '.') return " with a decimal point" + asOn;
    if (Holds(cell, '.') && mark_ == ',') return " with a decimal comma" + asOn;
    return "";
  }

 private:
  bool commaAllowed_;
  char mark_ = 0;  // ',' or '.' once a value has shown one
  int decidedOn_ = 0;
};

const char* Expectation(SoundingColumn column) {
  if (column == SoundingColumn::Use) return "1 (used) or 0 (left out of fits)";
  if (column == SoundingColumn::Chargeability) return kChargeabilityRangeText;
  return column == SoundingColumn::ErrorPercent ? kErrorRangeText : "a number above 0";
}

// What a message expects of a value out of its column's range (in the
// program's units); nullptr for a value within it.
const char* RangeExpectation(SoundingColumn column, double value, ElectrodeArray array) {
  if (column == SoundingColumn::ErrorPercent) return ErrorPercentExpectation(value);
  if (column == SoundingColumn::WennerA && array == ElectrodeArray::Wenner) return WennerSpacingExpectation(value);
  if (column == SoundingColumn::Use) return value == 0 || value == 1 ? nullptr : Expectation(column);
  if (column == SoundingColumn::Chargeability)
    return value >= 0 && value <= kLargestChargeability ? nullptr : Expectation(column);
  return ValueExpectation(value);
}

class TableReader {
 public:
  explicit TableReader(const TableLayout& layout) : layout_(layout), mark_(layout.separator) {
    for (std::size_t column = 0; column < kSoundingColumnCount; ++column)
      if (layout.cell[column]) order_.emplace_back(*layout.cell[column], static_cast<SoundingColumn>(column));
    std::ranges::sort(order_);
    for (std::vector<double>& values : values_) values.push_back(0.0);  // element 0 carries no data
  }

  void ReadRow(std::string_view line, int lineNumber) {
    const std::vector<std::string_view> cells = SplitCells(line, layout_.separator, lineNumber);
    // A spreadsheet's empty rows come out as a line of separators.
    if (std::ranges::all_of(cells, [](std::string_view cell) { return cell.empty(); })) return;
    for (std::size_t i = layout_.width; i < cells.size(); ++i)
      if (!cells[i].empty())
        RefuseSoundingFile(lineNumber, static_cast<int>(i) + 1,
                           "column " + std::to_string(i + 1) + " holds " + QuotedValue(cells[i]) +
                               ", expected nothing after the " + std::to_string(layout_.width) +
                               " columns the header names");
    for (const auto& [cell, column] : order_)
      Values(column).push_back(ReadValue(column, cell < cells.size() ? cells[cell] : std::string_view(), lineNumber));
    CheckMN2(cells, lineNumber);
    if (IsFourElectrodeArray(layout_.array)) AddFourElectrodePoint(lineNumber);
  }

  bool Empty() { return Values(SoundingColumn::Rhoa).size() == 1; }

  TSoundingData Data() && {
    if (layout_.array == ElectrodeArray::Wenner) {
      std::vector<double> ab2 = Values(SoundingColumn::WennerA);
      std::vector<double> mn2 = Values(SoundingColumn::WennerA);
      for (double& value : ab2) value = WennerAB2(value);
      for (double& value : mn2) value = WennerMN2(value);
      Values(SoundingColumn::AB2) = std::move(ab2);
      Values(SoundingColumn::MN2) = std::move(mn2);
    }
    if (IsFourElectrodeArray(layout_.array)) {
      std::vector<double>& ab2 = Values(SoundingColumn::AB2);
      ab2.clear();
      for (const ElectrodeSpacing& spacing : spacing_) ab2.push_back(spacing.ab2);
    }
    TSoundingData data(std::move(Values(SoundingColumn::AB2)), std::move(Values(SoundingColumn::Rhoa)));
    if (IsFourElectrodeArray(layout_.array)) {
      const bool byA = layout_.array != ElectrodeArray::General;
      data.SetFourElectrodeGeometry(layout_.array, std::move(spacing_),
                                    byA ? Values(SoundingColumn::WennerA) : std::vector<double>{},
                                    layout_.CellOf(SoundingColumn::SeparationN) ? Values(SoundingColumn::SeparationN)
                                                                               : std::vector<double>{});
    }
    if (Values(SoundingColumn::MN2).size() > 1) data.SetMN2(std::move(Values(SoundingColumn::MN2)));
    if (layout_.CellOf(SoundingColumn::ErrorPercent)) data.SetErrorPercent(std::move(Values(SoundingColumn::ErrorPercent)));
    if (layout_.CellOf(SoundingColumn::Chargeability))
      data.SetChargeability(std::move(Values(SoundingColumn::Chargeability)));
    if (!IsFourElectrodeArray(layout_.array)) data.SetArray(layout_.array);
    if (layout_.CellOf(SoundingColumn::Use)) {
      const std::vector<double>& use = Values(SoundingColumn::Use);
      for (int point = 1; point <= data.Count(); ++point) data.SetUsed(point, use[static_cast<std::size_t>(point)] != 0);
    }
    return data;
  }

 private:
  std::vector<double>& Values(SoundingColumn column) { return values_[static_cast<std::size_t>(column)]; }

  double ReadValue(SoundingColumn column, std::string_view cell, int lineNumber) {
    const int place = static_cast<int>(*layout_.CellOf(column)) + 1;
    const std::string name = std::string("the ") + ColumnName(column) + " column";
    const std::string expected = Expectation(column);
    if (cell.empty()) RefuseSoundingFile(lineNumber, place, name + " is empty, expected " + expected);
    const std::string holds = name + " holds " + QuotedValue(cell) + ", expected ";
    const std::optional<double> read = mark_.Read(cell, lineNumber);
    if (!read) RefuseSoundingFile(lineNumber, place, holds + expected + mark_.Note(cell));
    const double value = *read * layout_.scale[static_cast<std::size_t>(column)];
    if (const char* range = RangeExpectation(column, value, layout_.array))
      RefuseSoundingFile(lineNumber, place, holds + range + (value != *read ? " after the conversion of its unit" : ""));
    return value;
  }

  void CheckMN2(const std::vector<std::string_view>& cells, int lineNumber) {
    const std::optional<std::size_t>& cell = layout_.CellOf(SoundingColumn::MN2);
    if (!cell || Values(SoundingColumn::MN2).back() < Values(SoundingColumn::AB2).back()) return;
    RefuseSoundingFile(lineNumber, static_cast<int>(*cell) + 1,
                       "the MN/2 column holds " + QuotedValue(cells[*cell]) + ", expected a number below AB/2 (" +
                           QuotedValue(cells[*layout_.CellOf(SoundingColumn::AB2)]) + " on this line)");
  }

  // The point just read, as its array places the electrodes; refused where
  // they measure nothing (M and N on one equipotential of A and B).
  void AddFourElectrodePoint(int lineNumber) {
    const auto last = [this](SoundingColumn column) {
      return layout_.CellOf(column) ? Values(column).back() : 0.0;
    };
    const double a = last(SoundingColumn::WennerA);
    ElectrodeSpacing spacing;
    switch (layout_.array) {
      case ElectrodeArray::DipoleDipole: spacing = DipoleDipoleSpacing(a, last(SoundingColumn::SeparationN)); break;
      case ElectrodeArray::PoleDipole: spacing = PoleDipoleSpacing(a, last(SoundingColumn::SeparationN)); break;
      case ElectrodeArray::PolePole: spacing = PolePoleSpacing(a); break;
      default:
        spacing = FourElectrodeSpacing(last(SoundingColumn::AM), last(SoundingColumn::AN), last(SoundingColumn::BM),
                                       last(SoundingColumn::BN));
    }
    const char* problem = FourElectrodeProblem(spacing);
    if (!problem) problem = ValueExpectation(spacing.ab2) ? "a mean electrode distance from 1e-12 to 1e12" : nullptr;
    if (problem)
      RefuseSoundingFile(lineNumber, 0,
                         std::string("the point's electrodes cannot measure a resistivity; expected ") + problem);
    spacing_.push_back(spacing);
  }

  const TableLayout& layout_;
  std::vector<ElectrodeSpacing> spacing_{ElectrodeSpacing{}};  // element 0 carries no data
  DecimalMark mark_;
  std::vector<std::pair<std::size_t, SoundingColumn>> order_;  // the columns read, left to right
  std::array<std::vector<double>, kSoundingColumnCount> values_;
};

// The table of the header and the rows eachRow hands to the reader it is
// given, whichever way the rows come.
template <class EachRow>
TSoundingData ReadRows(std::string_view header, int headerNumber, std::optional<ElectrodeArray> asked,
                       std::vector<std::string>& notes, EachRow eachRow) {
  const TableLayout layout = ReadTableHeader(header, headerNumber, asked);
  notes.insert(notes.end(), layout.notes.begin(), layout.notes.end());
  TableReader reader(layout);
  eachRow([&reader](std::string_view row, int number) {
    if (!IsSkippedLine(row)) reader.ReadRow(row, number);
  });
  // No points is not a sounding: opening it would wipe the one in hand.
  if (reader.Empty())
    RefuseSoundingFile(headerNumber, 0,
                       "the header names the columns, but no row of values follows; expected at least one point");
  return std::move(reader).Data();
}

}  // namespace

TSoundingData ReadSoundingTable(std::string_view header, int headerNumber, TextLineCursor& rows,
                                std::optional<ElectrodeArray> asked, std::vector<std::string>& notes) {
  return ReadRows(header, headerNumber, asked, notes, [&rows](const auto& read) {
    while (const std::optional<std::string_view> row = rows.Next()) read(*row, rows.Number());
  });
}

TSoundingData ReadSoundingTable(std::string_view header, int headerNumber, std::span<const NumberedRow> rows,
                                std::optional<ElectrodeArray> asked, std::vector<std::string>& notes) {
  return ReadRows(header, headerNumber, asked, notes, [rows](const auto& read) {
    for (const NumberedRow& row : rows) read(row.text, row.number);
  });
}

}  // namespace kestrava
