#include "profile/line_reading.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <unordered_map>

#include "data/number_text.h"
#include "data/sounding_file.h"
#include "data/sounding_refusal.h"
#include "data/sounding_table.h"
#include "data/station_details.h"
#include "data/table_cells.h"
#include "data/text_lines.h"

namespace kestrava {

namespace {

enum class PlaceColumn { Station, X, Y, Z };
constexpr std::size_t kPlaceColumns = 4;
constexpr std::array<const char*, kPlaceColumns> kPlaceColumnNames = {"station", "x", "y", "z"};

// A header cell as the place columns are named: letters and digits alone,
// lower case, a unit in brackets dropped ("X (m)" is x).
std::string NameKey(std::string_view cell) {
  std::string key;
  int depth = 0;
  for (const char c : cell) {
    if (c == '(' || c == '[') ++depth;
    else if ((c == ')' || c == ']') && depth > 0) --depth;
    else if (depth == 0 && std::isalnum(static_cast<unsigned char>(c)))
      key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return key;
}

std::optional<PlaceColumn> PlaceColumnNamed(std::string_view cell) {
  static const std::map<std::string, PlaceColumn, std::less<>> names = {
      {"station", PlaceColumn::Station}, {"stn", PlaceColumn::Station},     {"sounding", PlaceColumn::Station},
      {"ves", PlaceColumn::Station},     {"x", PlaceColumn::X},             {"distance", PlaceColumn::X},
      {"position", PlaceColumn::X},      {"y", PlaceColumn::Y},             {"z", PlaceColumn::Z},
      {"elevation", PlaceColumn::Z},     {"elev", PlaceColumn::Z}};
  const auto found = names.find(NameKey(cell));
  return found == names.end() ? std::nullopt : std::optional(found->second);
}

// With blanks as the separator a unit in brackets or a lone '%' after a name
// is a cell of its own in the header but no column of the rows.
bool IsUnitCell(std::string_view cell) {
  return cell == "%" || (!cell.empty() && (cell.front() == '(' || cell.front() == '['));
}

struct PlaceLayout {
  CellSeparator separator = CellSeparator::Comma;
  std::array<std::optional<std::size_t>, kPlaceColumns> cell;
  const std::optional<std::size_t>& Of(PlaceColumn column) const { return cell[static_cast<std::size_t>(column)]; }
};

PlaceLayout ReadPlaceLayout(std::string_view header, int lineNumber) {
  PlaceLayout layout;
  layout.separator = SeparatorOf(header);
  std::size_t index = 0;
  for (const std::string_view cell : SplitCells(header, layout.separator, lineNumber)) {
    if (layout.separator == CellSeparator::Blanks && IsUnitCell(cell)) continue;
    if (const std::optional<PlaceColumn> column = PlaceColumnNamed(cell)) {
      std::optional<std::size_t>& place = layout.cell[static_cast<std::size_t>(*column)];
      if (place)
        RefuseSoundingFile(lineNumber, static_cast<int>(index) + 1,
                           std::string("the header names the ") + kPlaceColumnNames[static_cast<std::size_t>(*column)] +
                               " column twice");
      place = index;
    }
    ++index;
  }
  if (layout.Of(PlaceColumn::Y) && !layout.Of(PlaceColumn::X))
    RefuseSoundingFile(lineNumber, static_cast<int>(*layout.Of(PlaceColumn::Y)) + 1,
                       "the header has a y column but no x column");
  return layout;
}

// A station as its rows give it: the rows, and the place of its first row.
struct StationRows {
  std::string name;
  std::vector<NumberedRow> rows;
  std::array<std::optional<double>, kPlaceColumns> place;
  std::array<std::string, kPlaceColumns> placeText;
  int firstLine = 0;
};

class PlaceReader {
 public:
  explicit PlaceReader(const PlaceLayout& layout) : layout_(layout) {}

  std::string_view Cell(const std::vector<std::string_view>& cells, PlaceColumn column) const {
    const std::size_t index = *layout_.Of(column);
    return index < cells.size() ? cells[index] : std::string_view();
  }

  double Number(std::string_view cell, PlaceColumn column, int lineNumber) const {
    const int place = static_cast<int>(*layout_.Of(column)) + 1;
    const std::string name = std::string("the ") + kPlaceColumnNames[static_cast<std::size_t>(column)] + " column";
    if (cell.empty()) RefuseSoundingFile(lineNumber, place, name + " is empty, expected a number");
    std::string text(cell);
    if (layout_.separator == CellSeparator::Semicolon || layout_.separator == CellSeparator::Tab)
      std::ranges::replace(text, ',', '.');
    const std::optional<double> value = TextToNumber(text);
    if (!value) RefuseSoundingFile(lineNumber, place, name + " holds " + QuotedValue(cell) + ", expected a number");
    return *value;
  }

 private:
  const PlaceLayout& layout_;
};

LineFileStations OneStation(std::string_view contents, const std::string& name, std::optional<ElectrodeArray> array) {
  SoundingFileParse parse = ParseSoundingFile(contents, array);
  if (parse.refusal) throw SoundingFileRefused(*parse.refusal);
  LineStation station;
  station.name = name;
  station.data = std::move(parse.data);
  return {{std::move(station)}, false, std::move(parse.notes)};
}

}  // namespace

LineFileStations ReadLineStations(std::string_view contents, const std::string& defaultName,
                                  std::optional<ElectrodeArray> array) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string_view text = contents;
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  // Line by line, keeping only the rows: blank and comment lines cost nothing.
  TextLineCursor lines(text);
  std::optional<std::string_view> header = lines.Next();
  while (header && IsSkippedLine(*header)) header = lines.Next();
  // The data text (a count alone on its first line) has no columns to place it.
  if (!header || TextToInteger(TrimBlanks(*header))) return OneStation(contents, defaultName, array);
  const std::size_t headerIndex = static_cast<std::size_t>(lines.Number()) - 1;
  const PlaceLayout layout = ReadPlaceLayout(*header, static_cast<int>(headerIndex) + 1);
  if (!layout.Of(PlaceColumn::Station) && !layout.Of(PlaceColumn::X) && !layout.Of(PlaceColumn::Z))
    return OneStation(contents, defaultName, array);

  // Every station is of the array the file names, as a sounding file's is.
  const std::optional<ElectrodeArray> fileArray = TableArray(text, array);

  const PlaceReader reader(layout);
  std::vector<StationRows> rows;
  // A long line has many stations: each row finds its own at once.
  std::unordered_map<std::string, std::size_t> stationOf;
  while (const std::optional<std::string_view> line = lines.Next()) {
    if (IsSkippedLine(*line)) continue;
    const int lineNumber = lines.Number();
    const std::vector<std::string_view> cells = SplitCells(*line, layout.separator, lineNumber);
    if (std::ranges::all_of(cells, [](std::string_view cell) { return cell.empty(); })) continue;
    std::string name = defaultName;
    if (layout.Of(PlaceColumn::Station)) {
      name = std::string(reader.Cell(cells, PlaceColumn::Station));
      if (name.empty())
        RefuseSoundingFile(lineNumber, static_cast<int>(*layout.Of(PlaceColumn::Station)) + 1,
                           "the station column is empty, expected the sounding's name");
    }
    const auto [known, added] = stationOf.try_emplace(name, rows.size());
    if (added) rows.push_back({std::move(name), {}, {}, {}, lineNumber});
    StationRows* const station = &rows[known->second];
    station->rows.push_back({*line, lineNumber});
    for (const PlaceColumn column : {PlaceColumn::X, PlaceColumn::Y, PlaceColumn::Z}) {
      if (!layout.Of(column)) continue;
      const std::size_t c = static_cast<std::size_t>(column);
      const std::string_view cell = reader.Cell(cells, column);
      const double value = reader.Number(cell, column, lineNumber);
      if (!station->place[c]) {
        station->place[c] = value;
        station->placeText[c] = std::string(cell);
      } else if (*station->place[c] != value) {
        RefuseSoundingFile(lineNumber, static_cast<int>(*layout.Of(column)) + 1,
                           std::string("the ") + kPlaceColumnNames[c] + " column holds " + QuotedValue(cell) +
                               ", expected " + QuotedValue(station->placeText[c]) + " as on line " +
                               std::to_string(station->firstLine) + " for station " + QuotedValue(station->name));
      }
    }
  }
  if (rows.empty()) RefuseSoundingFile(static_cast<int>(headerIndex) + 1, 0, "the table has no rows");

  LineFileStations result;
  result.placed = layout.Of(PlaceColumn::X).has_value();
  // The file's "# key: value" lines describe every station it holds (the
  // line, the crew, the date); where a station column names the stations,
  // a name among them would name them all alike, so it names none.
  StationDetails details = SoundingFileStation(text);
  if (layout.Of(PlaceColumn::Station)) details.name.clear();
  result.stations.reserve(rows.size());
  for (const StationRows& station : rows) {
    LineStation read;
    read.name = station.name;
    std::vector<std::string> notes;
    read.data = ReadSoundingTable(*header, static_cast<int>(headerIndex) + 1, station.rows, fileArray, notes);
    read.data.SetStation(details);
    // Every station shares the header, so its conversions are said once.
    for (std::string& note : notes)
      if (std::find(result.notes.begin(), result.notes.end(), note) == result.notes.end())
        result.notes.push_back(std::move(note));
    if (station.place[1]) read.x = *station.place[1];
    read.y = station.place[2];
    read.elevation = station.place[3];
    result.stations.push_back(std::move(read));
  }
  return result;
}

LineFilesRead ReadLineFiles(const std::vector<LineFile>& files, std::optional<ElectrodeArray> array, double spacing) {
  LineFilesRead result;
  std::vector<LineStation> stations;
  std::optional<bool> placed;
  const LineFile* first = nullptr;
  for (const LineFile& file : files) {
    LineFileStations read;
    try {
      read = ReadLineStations(file.contents, file.stem, array);
    } catch (const SoundingFileRefused& refused) {
      throw LineRefused(file.name + ":" + std::to_string(refused.Refusal().line) + ": " + refused.Refusal().message);
    }
    for (const std::string& note : read.notes) result.notes.push_back(file.name + ": " + note);
    if (placed && *placed != read.placed)
      throw LineRefused((read.placed ? file.name : first->name) + ": has an x column while " +
                        (read.placed ? first->name : file.name) +
                        " has none: give every sounding its x, or none (then they stand evenly spaced in the order given)");
    if (!placed) first = &file;
    placed = read.placed;
    for (LineStation& station : read.stations) {
      station.file = file.name;
      stations.push_back(std::move(station));
    }
  }
  if (placed && !*placed)
    for (std::size_t i = 0; i < stations.size(); ++i) stations[i].x = spacing * static_cast<double>(i);
  result.line = MakeSoundingLine(std::move(stations));
  return result;
}

}  // namespace kestrava
