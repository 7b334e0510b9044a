#include "data/sounding_file.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "data/data_line.h"
#include "data/data_text.h"
#include "data/number_text.h"
#include "data/sounding_table.h"
#include "data/text_lines.h"
#include "data/wenner_spacing.h"

namespace kestrava {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

// lines[0] is the count line, at firstLineNumber in the file.
TSoundingData ReadDataText(std::span<const std::string> lines, int firstLineNumber) {
  DataTextParse parse = ParseDataText(lines);
  switch (parse.error) {
    case DataTextError::None:
      return std::move(parse.data);
    case DataTextError::NumberOfData:
      RefuseSoundingFile(firstLineNumber, 0, LoadMessage(parse.error));
    case DataTextError::LineCount:
      RefuseSoundingFile(firstLineNumber, 0,
                         LoadMessage(parse.error) + " (" + lines[0] + " announced, " +
                             std::to_string(lines.size() - 1) + " data lines follow)");
    default:
      RefuseSoundingFile(firstLineNumber + FirstLineWith(parse.error, lines), ColumnOf(parse.error),
                         LoadMessage(parse.error));
  }
}

// The data text read with the Wenner array: its first field is a.
TSoundingData AsWenner(const TSoundingData& read, std::span<const std::string> lines, int firstLineNumber) {
  std::vector<double> ab2{0.0};
  std::vector<double> measured{0.0};
  std::vector<double> mn2{0.0};
  for (int i = 1; i <= read.Count(); ++i) {
    const double a = read.AB2(i);
    if (const char* expected = WennerSpacingExpectation(a)) {
      const std::string& line = lines[static_cast<std::size_t>(i)];
      RefuseSoundingFile(firstLineNumber + i, 1,
                         "the a column holds " + QuotedValue(SplitDataLine(line).field[0]) + ", expected " + expected);
    }
    ab2.push_back(WennerAB2(a));
    measured.push_back(read.Measured(i));
    mn2.push_back(WennerMN2(a));
  }
  TSoundingData data(std::move(ab2), std::move(measured));
  data.SetMN2(std::move(mn2));
  data.SetArray(ElectrodeArray::Wenner);
  return data;
}

// The count line and the lines Load would read after it: at most as many as
// the count announces, and none after one that cannot be a data line (Load
// stops there). What follows is never looked at, so it costs nothing.
std::vector<std::string> DataTextLines(std::string_view countLine, TextLineCursor& cursor) {
  std::vector<std::string> lines{std::string(countLine)};
  const std::optional<int> count = TextToInteger(countLine);
  for (int i = 1; count && i <= *count; ++i) {
    const std::optional<std::string_view> line = cursor.Next();
    if (!line) break;
    lines.emplace_back(*line);
    if (SplitDataLine(*line).found < 3) break;
  }
  return lines;
}

TSoundingData ReadContents(std::string_view contents, std::optional<ElectrodeArray> array) {
  if (contents.starts_with(kByteOrderMark)) contents.remove_prefix(kByteOrderMark.size());
  TextLineCursor cursor(contents);
  std::optional<std::string_view> first = cursor.Next();
  while (first && IsSkippedLine(*first)) first = cursor.Next();
  // Trailing blanks are tolerated here only to pick the form: Load itself
  // refuses them on the count line, and so does ReadDataText.
  if (first && !TextToInteger(TrimBlanks(*first))) return ReadSoundingTable(*first, cursor.Number(), cursor, array);

  // The count line, or where it is missing, the line after the last.
  const int firstLineNumber = first ? cursor.Number() : cursor.Number() + 1;
  const std::vector<std::string> lines = first ? DataTextLines(*first, cursor) : std::vector<std::string>();
  const std::span<const std::string> text(lines);
  const TSoundingData read = ReadDataText(text, firstLineNumber);
  return array == ElectrodeArray::Wenner ? AsWenner(read, text, firstLineNumber) : read;
}

}  // namespace

SoundingFileParse ParseSoundingFile(std::string_view contents, std::optional<ElectrodeArray> array) {
  try {
    TSoundingData data = ReadContents(contents, array);
    data.SetStation(ReadStationComments(contents));
    return {std::move(data), std::nullopt};
  } catch (const SoundingFileRefused& refused) {
    return {TSoundingData(), refused.Refusal()};
  }
}

}  // namespace kestrava
