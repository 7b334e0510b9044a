#include "data/table_header.h"

#include <algorithm>
#include <utility>
#include <span>
#include <string>
#include <vector>

#include "data/sounding_refusal.h"
#include "data/text_lines.h"

namespace kestrava {

namespace {

struct Spelling {
  std::string_view key;  // as NameKey leaves it
  SoundingColumn column;
};

constexpr Spelling kSpellings[] = {
    {"ab2", SoundingColumn::AB2},
    {"a", SoundingColumn::WennerA},
    {"rhoa", SoundingColumn::Rhoa},
    {"rho", SoundingColumn::Rhoa},
    {"ra", SoundingColumn::Rhoa},
    {"rhoapp", SoundingColumn::Rhoa},
    {"appres", SoundingColumn::Rhoa},
    {"apparentresistivity", SoundingColumn::Rhoa},
    {"mn2", SoundingColumn::MN2},
    {"err", SoundingColumn::ErrorPercent},
    {"error", SoundingColumn::ErrorPercent},
    {"use", SoundingColumn::Use},
    {"used", SoundingColumn::Use},
    {"n", SoundingColumn::SeparationN},
    {"am", SoundingColumn::AM},
    {"an", SoundingColumn::AN},
    {"bm", SoundingColumn::BM},
    {"bn", SoundingColumn::BN},
    {"m", SoundingColumn::Chargeability},
    {"ma", SoundingColumn::Chargeability},
    {"chargeability", SoundingColumn::Chargeability},
};

// Any array's electrode columns will do, so the refusal names them all.
constexpr const char* kExpectedHeader =
    "expected the number of data, or a header naming the electrodes (AB/2 for Schlumberger; a for Wenner or "
    "pole-pole; a and n for dipole-dipole or pole-dipole; AM, AN, BM, BN for a general array) and rhoa columns";
// The names a refusal lists, so the user can rename the column.
constexpr const char* kSpacingNames = " (AB/2 is taken as AB/2, ab2 or AB_2, the spacing as a)";
constexpr const char* kRhoaNames =
    " (rhoa is taken as rhoa, rho_a, rho, ra, rho_app, app_res, apparent resistivity or \xCF\x81" "a)";

struct Unit {
  std::string_view key;  // as UnitKey leaves it
  double factor;         // to metres or ohm.m
  const char* read;      // how a note names it; nullptr for the unit the program uses
};

constexpr double kFoot = 0.3048;

constexpr Unit kLengthUnits[] = {
    {"m", 1, nullptr},      {"metre", 1, nullptr},  {"metres", 1, nullptr}, {"meter", 1, nullptr},
    {"meters", 1, nullptr}, {"ft", kFoot, "feet"},  {"feet", kFoot, "feet"}, {"foot", kFoot, "feet"},
};
// ohm.ft: rho = R * k with k in feet, so a value in ohm.ft is 0.3048 of one in ohm.m.
constexpr Unit kResistivityUnits[] = {
    {"ohmm", 1, nullptr},         {"ohmmetre", 1, nullptr},      {"ohmmeter", 1, nullptr},
    {"ohmmetres", 1, nullptr},    {"ohmmeters", 1, nullptr},
    {"ohmft", kFoot, "ohm.ft"},   {"ohmfeet", kFoot, "ohm.ft"},  {"ohmfoot", kFoot, "ohm.ft"},
    {"kohmm", 1000, "kohm.m"},    {"kiloohmm", 1000, "kohm.m"},
};
constexpr Unit kPercentUnits[] = {{"%", 1, nullptr}, {"percent", 1, nullptr}};
constexpr Unit kChargeabilityUnits[] = {{"mv/v", 1, nullptr}, {"%", 10, "%"}, {"percent", 10, "%"}};

struct UnitsOfColumn {
  std::span<const Unit> units;
  const char* expected;  // for a refusal
  const char* convertedTo;
};

UnitsOfColumn UnitsOf(SoundingColumn column) {
  switch (column) {
    case SoundingColumn::Rhoa: return {kResistivityUnits, "ohm.m, ohm.ft or kohm.m", "ohm.m"};
    case SoundingColumn::ErrorPercent: return {kPercentUnits, "%", ""};
    case SoundingColumn::Chargeability: return {kChargeabilityUnits, "mV/V or %", "mV/V"};
    case SoundingColumn::SeparationN: return {{}, "no unit (n is a number of spacings)", ""};
    default: return {kLengthUnits, "m or ft", "metres"};
  }
}

bool IsAsciiLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The letters and digits of a name outside brackets, in lower case.
std::string NameKey(std::string_view name) {
  std::string key;
  int depth = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '(' || c == '[') {
      ++depth;
    } else if (c == ')' || c == ']') {
      depth = std::max(0, depth - 1);
    } else if (depth > 0) {
      continue;
    } else if (name.substr(i, 2) == "\xCF\x81" || name.substr(i, 2) == "\xCE\xA1") {
      key += "rho";
      ++i;
    } else if (IsAsciiLetterOrDigit(c)) {
      key += AsciiLower(c);
    }
  }
  return key;
}

// The text of a name's first bracket: "ft" of "AB/2 (ft)"; empty if none.
std::string_view UnitText(std::string_view name) {
  const std::size_t open = name.find_first_of("([");
  if (open == std::string_view::npos) return {};
  const std::size_t close = name.find_first_of(")]", open);
  return name.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
}

// A unit as written in lower case, without blanks, dots, middle dots, hyphens
// and asterisks, an ohm sign read as "ohm": "Ohm·m", "ohm-m", "Ωm" and
// "ohm.m" are one unit.
std::string UnitKey(std::string_view unit) {
  std::string key;
  for (std::size_t i = 0; i < unit.size(); ++i) {
    const std::string_view rest = unit.substr(i);
    if (rest.starts_with("\xCE\xA9") || rest.starts_with("\xC2\xB7")) {  // Ω, ·
      if (rest[0] == '\xCE') key += "ohm";
      ++i;
    } else if (rest.starts_with("\xE2\x84\xA6") || rest.starts_with("\xE2\x8B\x85")) {  // Ω (ohm sign), ⋅
      if (rest[2] == '\xA6') key += "ohm";
      i += 2;
    } else if (unit[i] != ' ' && unit[i] != '.' && unit[i] != '-' && unit[i] != '*' && unit[i] != '\t') {
      key += AsciiLower(unit[i]);
    }
  }
  return key;
}

int OpenBrackets(std::string_view text) {
  int depth = 0;
  for (const char c : text) {
    if (c == '(' || c == '[') ++depth;
    if (c == ')' || c == ']') depth = std::max(0, depth - 1);
  }
  return depth;
}

// With blanks between the names, "AB/2 (m)" comes as two cells and "rhoa
// (ohm m)" as three: a cell that opens a bracket, continues an open one or is
// a lone '%' belongs to the name before it.
std::vector<std::string_view> HeaderNames(std::string_view header, CellSeparator separator, int lineNumber) {
  std::vector<std::string_view> cells = SplitCells(header, separator, lineNumber);
  if (separator != CellSeparator::Blanks) return cells;
  std::vector<std::string_view> names;
  for (const std::string_view cell : cells) {
    const bool unit = cell.front() == '(' || cell.front() == '[' || cell == "%";
    if (names.empty() || !(unit || OpenBrackets(names.back()) > 0)) {
      names.push_back(cell);
      continue;
    }
    const char* first = names.back().data();
    names.back() = std::string_view(first, static_cast<std::size_t>(cell.data() + cell.size() - first));
  }
  return names;
}

const char* ArrayName(ElectrodeArray array) { return ElectrodeArrayName(array); }

std::string Column(std::size_t cell) { return "column " + std::to_string(cell + 1); }

// The factor to the program's unit of the unit a column's name gives in
// brackets, noting a conversion; refuses a unit it does not know.
void ReadUnit(TableLayout& layout, SoundingColumn column, std::string_view name, int lineNumber, std::size_t cell) {
  const std::string_view written = UnitText(name);
  const std::string key = UnitKey(written);
  if (key.empty()) return;
  // An integral chargeability (the decay's area over the instrument's window,
  // in ms) is the apparent chargeability times the window's length: without
  // the window, which a table does not give, it cannot be converted.
  if (column == SoundingColumn::Chargeability && key == "ms")
    RefuseSoundingFile(lineNumber, static_cast<int>(cell) + 1,
                       "the header gives m in ms, an integral chargeability that converts to mV/V only with the "
                       "instrument's window; expected mV/V (ms divided by the window's length in s) or %");
  const UnitsOfColumn units = UnitsOf(column);
  for (const Unit& unit : units.units) {
    if (unit.key != key) continue;
    layout.scale[static_cast<std::size_t>(column)] = unit.factor;
    if (unit.read)
      layout.notes.push_back(std::string(ColumnName(column)) + " read in " + unit.read + ", converted to " +
                             units.convertedTo);
    return;
  }
  RefuseSoundingFile(lineNumber, static_cast<int>(cell) + 1,
                     std::string("the header gives ") + ColumnName(column) + " in " + QuotedValue(TrimBlanks(written)) +
                         ", a unit not known here; expected " + units.expected);
}

constexpr SoundingColumn kDistanceColumns[] = {SoundingColumn::AM, SoundingColumn::AN, SoundingColumn::BM,
                                               SoundingColumn::BN};

// The array the columns give, and the column that says so (for a message).
// Refuses geometry columns of two kinds, and the separation n or distances
// that lack their partner.
std::pair<ElectrodeArray, SoundingColumn> ArrayOfColumns(const TableLayout& layout, int lineNumber,
                                                          std::optional<ElectrodeArray> asked) {
  std::optional<SoundingColumn> distance;
  for (const SoundingColumn column : kDistanceColumns)
    if (layout.CellOf(column)) distance = distance ? distance : column;
  const auto& n = layout.CellOf(SoundingColumn::SeparationN);
  if (distance) {
    for (const SoundingColumn other : {SoundingColumn::AB2, SoundingColumn::WennerA, SoundingColumn::MN2,
                                       SoundingColumn::SeparationN})
      if (const auto& cell = layout.CellOf(other))
        RefuseSoundingFile(lineNumber, static_cast<int>(*cell) + 1,
                           std::string("the header names ") + ColumnName(other) + " beside the electrode distance " +
                               ColumnName(*distance) + "; expected one way of giving the electrodes: AB/2 (and MN/2), "
                               "a (and n), or the distances AM, AN, BM, BN");
    if (!layout.CellOf(SoundingColumn::AM))
      RefuseSoundingFile(lineNumber, static_cast<int>(*layout.CellOf(*distance)) + 1,
                         "the header names the distance " + std::string(ColumnName(*distance)) +
                             " but no AM column; expected AM, the distance from A to M, which every array has "
                             "(leave out the columns of absent electrodes)");
    return {ElectrodeArray::General, SoundingColumn::AM};
  }
  if (n) {
    if (!layout.CellOf(SoundingColumn::WennerA))
      RefuseSoundingFile(lineNumber, static_cast<int>(*n) + 1,
                         "the header names the separation n but no spacing a; expected a and n for a dipole-dipole or "
                         "pole-dipole sounding");
    if (const auto& ab2 = layout.CellOf(SoundingColumn::AB2); ab2 || layout.CellOf(SoundingColumn::MN2)) {
      const SoundingColumn other = ab2 ? SoundingColumn::AB2 : SoundingColumn::MN2;
      RefuseSoundingFile(lineNumber, static_cast<int>(*layout.CellOf(other)) + 1,
                         std::string("the header names ") + ColumnName(other) +
                             " beside a and n; expected a and n alone for a dipole-dipole or pole-dipole sounding");
    }
    if (asked == ElectrodeArray::DipoleDipole || asked == ElectrodeArray::PoleDipole)
      return {*asked, SoundingColumn::SeparationN};
    if (!asked)
      RefuseSoundingFile(lineNumber, static_cast<int>(*n) + 1,
                         "the header names a and n, which a dipole-dipole and a pole-dipole sounding share; expected "
                         "the array to be named (kestrava-cli's --array dipole-dipole or --array pole-dipole)");
    return {ElectrodeArray::DipoleDipole, SoundingColumn::SeparationN};  // refused below as not asked for
  }
  if (layout.CellOf(SoundingColumn::WennerA))
    return {asked == ElectrodeArray::PolePole ? ElectrodeArray::PolePole : ElectrodeArray::Wenner,
            SoundingColumn::WennerA};
  return {ElectrodeArray::Schlumberger, SoundingColumn::AB2};
}

void CheckColumns(const TableLayout& layout, int lineNumber) {
  const auto& ab2 = layout.CellOf(SoundingColumn::AB2);
  const auto& a = layout.CellOf(SoundingColumn::WennerA);
  const auto& mn2 = layout.CellOf(SoundingColumn::MN2);
  if (layout.CellOf(SoundingColumn::AM) || layout.CellOf(SoundingColumn::SeparationN)) {
    if (!layout.CellOf(SoundingColumn::Rhoa))
      RefuseSoundingFile(lineNumber, 0, std::string("the header names no rhoa column; ") + kExpectedHeader + kRhoaNames);
    return;
  }
  if (ab2 && a)
    RefuseSoundingFile(lineNumber, static_cast<int>(std::max(*ab2, *a)) + 1,
                       "the header names both AB/2 (" + Column(*ab2) + ") and a (" + Column(*a) +
                           "); expected one of them: AB/2 for a Schlumberger sounding, a for a Wenner sounding");
  if (!ab2 && !a)
    RefuseSoundingFile(lineNumber, 0, std::string("the header names no AB/2 column; ") + kExpectedHeader + kSpacingNames);
  if (!layout.CellOf(SoundingColumn::Rhoa))
    RefuseSoundingFile(lineNumber, 0, std::string("the header names no rhoa column; ") + kExpectedHeader + kRhoaNames);
  if (a && mn2)
    RefuseSoundingFile(lineNumber, static_cast<int>(*mn2) + 1,
                       "the header names MN/2 beside the Wenner spacing a; expected no MN/2 column in a Wenner "
                       "table (its MN/2 is a / 2)");
}

}  // namespace

const char* ColumnName(SoundingColumn column) noexcept {
  switch (column) {
    case SoundingColumn::AB2: return "AB/2";
    case SoundingColumn::WennerA: return "a";
    case SoundingColumn::Rhoa: return "rhoa";
    case SoundingColumn::MN2: return "MN/2";
    case SoundingColumn::ErrorPercent: return "err";
    case SoundingColumn::Use: return "use";
    case SoundingColumn::SeparationN: return "n";
    case SoundingColumn::AM: return "AM";
    case SoundingColumn::AN: return "AN";
    case SoundingColumn::BM: return "BM";
    case SoundingColumn::BN: return "BN";
    case SoundingColumn::Chargeability: return "m";
  }
  return "";
}

std::optional<SoundingColumn> ColumnNamed(std::string_view cell) {
  const std::string key = NameKey(cell);
  for (const Spelling& spelling : kSpellings)
    if (key == spelling.key) return spelling.column;
  return std::nullopt;
}

TableLayout ReadTableHeader(std::string_view header, int lineNumber, std::optional<ElectrodeArray> asked) {
  TableLayout layout;
  layout.separator = SeparatorOf(header);
  const std::vector<std::string_view> names = HeaderNames(header, layout.separator, lineNumber);
  layout.width = names.size();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::optional<SoundingColumn> column = ColumnNamed(names[i]);
    if (!column) continue;
    std::optional<std::size_t>& cell = layout.cell[static_cast<std::size_t>(*column)];
    if (cell)
      RefuseSoundingFile(lineNumber, static_cast<int>(i) + 1,
                         std::string("the header names ") + ColumnName(*column) + " twice, in " + Column(*cell) +
                             " and " + Column(i) + "; expected each column once");
    cell = i;
    ReadUnit(layout, *column, names[i], lineNumber, i);
  }
  const auto [array, spacing] = ArrayOfColumns(layout, lineNumber, asked);
  CheckColumns(layout, lineNumber);

  layout.array = array;
  if (asked && *asked != layout.array) {
    RefuseSoundingFile(lineNumber, static_cast<int>(*layout.CellOf(spacing)) + 1,
                       std::string("the ") + ColumnName(spacing) + " column makes this a " + ArrayName(layout.array) +
                           " sounding; expected a " + ArrayName(*asked) + " sounding, as asked for");
  }
  return layout;
}

}  // namespace kestrava
