#include "data/sounding_file.h"

#include <cctype>

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "data/data_line.h"
#include "data/data_text.h"
#include "data/number_text.h"
#include "data/sounding_table.h"
#include "data/text_encoding.h"
#include "data/text_lines.h"
#include "data/value_bounds.h"
#include "data/wenner_spacing.h"

namespace kestrava {

namespace {

bool IsArrayKey(std::string_view key) {
  if (key.size() != 5) return false;
  for (std::size_t i = 0; i < 5; ++i)
    if (std::tolower(static_cast<unsigned char>(key[i])) != "array"[i]) return false;
  return true;
}

// Without its leading blank: the place comes first in these messages.
std::string LoadMessage(DataTextError error) { return std::string(TrimBlanks(DataTextMessage(error))); }

int ColumnOf(DataTextError error) {
  if (error == DataTextError::AB2) return 1;
  if (error == DataTextError::RhoApp) return 2;
  return 0;
}

// A data line is sound exactly when it loads as a one-point data text, so
// finding the line Load stopped at needs no second copy of Load's checks.
int FirstLineWith(DataTextError error, std::span<const std::string> lines) {
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string onePoint[] = {"1", lines[i]};
    if (ParseDataText(onePoint).error == error) return static_cast<int>(i);
  }
  return 0;  // not reached: ParseDataText met the error on one of these lines
}

// Load splits "3<TAB>48,23<TAB>0" at the comma into 3, 48 and 23: a comma
// between digits on a line whose fields blanks or tabs already separate is a
// decimal comma, as a spreadsheet in such a locale writes it.
bool HasDecimalComma(std::string_view line) {
  const std::string_view trimmed = TrimBlanks(line);
  if (trimmed.find_first_of(" \t") == std::string_view::npos) return false;
  for (std::size_t i = 1; i + 1 < trimmed.size(); ++i)
    if (trimmed[i] == ',' && IsDigit(trimmed[i - 1]) && IsDigit(trimmed[i + 1])) return true;
  return false;
}

// The data lines of a text written with decimal commas, with decimal points
// for Load's reading; empty for a text without. A file with one mark in one
// line and the other in the next says neither clearly, and is refused as
// tables are.
std::vector<std::string> WithDecimalPoints(std::span<const std::string> lines, std::size_t count, int firstLineNumber) {
  std::size_t decidedOn = 0;
  for (std::size_t i = 1; i <= count && i < lines.size(); ++i)
    if (HasDecimalComma(lines[i])) {
      decidedOn = i;
      break;
    }
  if (decidedOn == 0) return {};
  std::vector<std::string> converted(lines.begin(), lines.end());
  for (std::size_t i = 1; i <= count && i < lines.size(); ++i) {
    std::string& line = converted[i];
    if (line.find('.') != std::string::npos)
      RefuseSoundingFile(firstLineNumber + static_cast<int>(i), 0,
                         "the line holds a decimal point, expected decimal commas, as on line " +
                             std::to_string(firstLineNumber + static_cast<int>(decidedOn)));
    std::ranges::replace(line, ',', '.');
  }
  return converted;
}

// What Load takes, a spacing of 0 or a resistivity of 1e308, is refused
// here naming the point, rather than left for the calculation to fail on.
void CheckPoints(const TSoundingData& read, std::span<const std::string> lines, int firstLineNumber,
                 const char* spacingName) {
  for (int i = 1; i <= read.Count(); ++i) {
    const double values[] = {read.AB2(i), read.Measured(i)};
    for (std::size_t field = 0; field < 2; ++field) {
      // A Wenner spacing a must keep its AB/2 (1.5 a) within the bounds too.
      const bool wennerSpacing = field == 0 && std::string_view(spacingName) == "a";
      const char* expected = wennerSpacing ? WennerSpacingExpectation(values[field]) : ValueExpectation(values[field]);
      if (!expected) continue;
      const DataLineFields fields = SplitDataLine(lines[static_cast<std::size_t>(i)]);
      RefuseSoundingFile(firstLineNumber + i, static_cast<int>(field) + 1,
                         "point " + std::to_string(i) + ": the " + (field == 0 ? spacingName : "rhoa") +
                             " column holds " + QuotedValue(fields.field[field]) + ", expected " + expected);
    }
  }
}

// lines[0] is the count line, at firstLineNumber in the file.
// beyond is the number of lines after those Load reads that are neither
// blank nor comments: a count that says fewer points than the text holds.
TSoundingData ReadDataText(std::span<const std::string> lines, int firstLineNumber, const char* spacingName,
                           std::size_t beyond) {
  const std::optional<int> count = TextToInteger(lines[0]);
  if (count == 0)
    RefuseSoundingFile(firstLineNumber, 1, "the number of data is 0, expected at least one point");
  const std::size_t n = count && *count > 0 ? static_cast<std::size_t>(*count) : 0;
  const std::vector<std::string> withPoints = WithDecimalPoints(lines, n, firstLineNumber);
  const std::span<const std::string> text = withPoints.empty() ? lines : std::span<const std::string>(withPoints);
  DataTextParse parse = ParseDataText(text);
  switch (parse.error) {
    case DataTextError::None:
      break;
    case DataTextError::NumberOfData:
      RefuseSoundingFile(firstLineNumber, 0, LoadMessage(parse.error));
    case DataTextError::LineCount:
      RefuseSoundingFile(firstLineNumber, 0,
                         LoadMessage(parse.error) + " (" + lines[0] + " announced, " +
                             std::to_string(lines.size() - 1) + " data lines follow)");
    default:
      RefuseSoundingFile(firstLineNumber + FirstLineWith(parse.error, text), ColumnOf(parse.error),
                         LoadMessage(parse.error));
  }
  if (beyond > 0)
    RefuseSoundingFile(firstLineNumber, 0,
                       LoadMessage(DataTextError::LineCount) + " (" + lines[0] + " announced, " +
                           std::to_string(n + beyond) + " data lines follow)");
  CheckPoints(parse.data, text, firstLineNumber, spacingName);
  return std::move(parse.data);
}

// The data text read with the Wenner array: its first field is a.
TSoundingData AsWenner(const TSoundingData& read) {
  std::vector<double> ab2{0.0};
  std::vector<double> measured{0.0};
  std::vector<double> mn2{0.0};
  for (int i = 1; i <= read.Count(); ++i) {
    ab2.push_back(WennerAB2(read.AB2(i)));
    measured.push_back(read.Measured(i));
    mn2.push_back(WennerMN2(read.AB2(i)));
  }
  TSoundingData data(std::move(ab2), std::move(measured));
  data.SetMN2(std::move(mn2));
  data.SetArray(ElectrodeArray::Wenner);
  return data;
}

// The count line and the lines Load would read after it: at most as many as
// the count announces, and none after one that cannot be a data line (Load
// stops there). The lines after those are only counted, never kept, so a
// file of blank lines costs nothing beside itself.
std::vector<std::string> DataTextLines(std::string_view countLine, TextLineCursor& cursor, std::size_t& beyond) {
  std::vector<std::string> lines{std::string(countLine)};
  const std::optional<int> count = TextToInteger(countLine);
  for (int i = 1; count && i <= *count; ++i) {
    const std::optional<std::string_view> line = cursor.Next();
    if (!line) break;
    lines.emplace_back(*line);
    if (SplitDataLine(*line).found < 3) break;
  }
  beyond = 0;
  while (const std::optional<std::string_view> line = cursor.Next())
    if (!IsSkippedLine(*line)) ++beyond;
  return lines;
}

// A "# array: dipole-dipole" comment line names the array as kestrava-cli's
// --array does, so that a table of a and n opens in the window too.
struct NamedArray {
  ElectrodeArray array;
  int line;
};

std::optional<NamedArray> ArrayComment(std::string_view contents) {
  TextLineCursor cursor(contents);
  while (const std::optional<std::string_view> line = cursor.Next()) {
    std::string_view text = TrimBlanks(*line);
    if (!text.starts_with('#')) continue;
    text.remove_prefix(1);
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || !IsArrayKey(TrimBlanks(text.substr(0, colon)))) continue;
    std::string value(TrimBlanks(text.substr(colon + 1)));
    for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::optional<ElectrodeArray> array = ElectrodeArrayWithKey(value);
    if (!array)
      RefuseSoundingFile(cursor.Number(), 0,
                         "the array comment names " + QuotedValue(value) +
                             "; expected schlumberger, wenner, dipole-dipole, pole-dipole, pole-pole or general");
    return NamedArray{*array, cursor.Number()};
  }
  return std::nullopt;
}

TSoundingData ReadContents(std::string_view contents, std::optional<ElectrodeArray> array,
                           std::vector<std::string>& notes) {
  TextLineCursor cursor(contents);
  std::optional<std::string_view> first = cursor.Next();
  while (first && IsSkippedLine(*first)) first = cursor.Next();
  // Trailing blanks are tolerated here only to pick the form: Load itself
  // refuses them on the count line, and so does ReadDataText.
  if (first && !TextToInteger(TrimBlanks(*first))) {
    // A table may name its array in a comment; the data text keeps Load's
    // reading whatever its comments say.
    const int headerNumber = cursor.Number();
    return ReadSoundingTable(*first, headerNumber, cursor, TableArray(contents, array), notes);
  }

  if (!first) RefuseSoundingFile(cursor.Number() + 1, 0, LoadMessage(DataTextError::NumberOfData));
  const int firstLineNumber = cursor.Number();
  std::size_t beyond = 0;
  const std::vector<std::string> lines = DataTextLines(*first, cursor, beyond);
  const bool wenner = array == ElectrodeArray::Wenner;
  const TSoundingData read = ReadDataText(lines, firstLineNumber, wenner ? "a" : "AB/2", beyond);
  return wenner ? AsWenner(read) : read;
}

}  // namespace

std::optional<ElectrodeArray> TableArray(std::string_view contents, std::optional<ElectrodeArray> array) {
  const std::optional<NamedArray> named = ArrayComment(contents);
  if (!named) return array;
  if (array && named->array != *array)
    RefuseSoundingFile(named->line, 0,
                       std::string("the array comment names a ") + ElectrodeArrayName(named->array) +
                           " sounding; expected a " + ElectrodeArrayName(*array) + " sounding, as asked for");
  return named->array;
}

StationDetails SoundingFileStation(std::string_view contents) {
  StationDetails station = ReadStationComments(contents);
  std::erase_if(station.other, [](const auto& entry) { return IsArrayKey(entry.first); });
  return station;
}

SoundingFileParse ParseSoundingFile(std::string_view contents, std::optional<ElectrodeArray> array) {
  std::vector<std::string> notes;
  try {
    std::string converted;
    const std::string_view text = Utf8Text(contents, converted);
    TSoundingData data = ReadContents(text, array, notes);
    data.SetStation(SoundingFileStation(text));
    return {std::move(data), std::nullopt, std::move(notes)};
  } catch (const SoundingFileRefused& refused) {
    return {TSoundingData(), refused.Refusal(), {}};
  }
}

}  // namespace kestrava
