#include "cli/sounding_input.h"

#include <span>
#include <string>
#include <vector>

#include "cli/column_table.h"
#include "cli/input_line_error.h"
#include "cli/input_lines.h"
#include "data/data_text.h"
#include "data/number_text.h"
#include "data/text_lines.h"

namespace kestrava {

namespace {

std::string LoadMessage(DataTextError error) { return std::string(TrimBlanks(DataTextMessage(error))); }

// A data line is sound exactly when it loads as a one-point data text, so
// finding the line Load stopped at needs no second copy of Load's checks.
int FirstLineWith(DataTextError error, std::span<const std::string> lines) {
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string onePoint[] = {"1", lines[i]};
    if (ParseDataText(onePoint).error == error) return static_cast<int>(i);
  }
  return 0;  // not reached: ParseDataText met the error on one of these lines
}

// lines[0] is the count line, at firstLineNumber in the input.
TSoundingData ReadDataText(std::span<const std::string> lines, int firstLineNumber) {
  DataTextParse parse = ParseDataText(lines);
  switch (parse.error) {
    case DataTextError::None:
      return std::move(parse.data);
    case DataTextError::NumberOfData:
      throw InputLineError(firstLineNumber, LoadMessage(parse.error));
    case DataTextError::LineCount:
      throw InputLineError(firstLineNumber, LoadMessage(parse.error) + " (" + lines[0] + " announced, " +
                                                std::to_string(lines.size() - 1) + " data lines follow)");
    default:
      throw InputLineError(firstLineNumber + FirstLineWith(parse.error, lines), LoadMessage(parse.error));
  }
}

}  // namespace

TSoundingData ReadSounding(std::string_view text) {
  const std::vector<std::string> lines = SplitTextLines(text);
  std::size_t first = 0;
  while (first < lines.size() && IsSkippedLine(lines[first])) ++first;
  const std::span<const std::string> rest = std::span(lines).subspan(first);
  const int firstLineNumber = static_cast<int>(first) + 1;
  // Trailing blanks are tolerated here only to pick the form: Load itself
  // refuses them on the count line, and so does ReadDataText.
  if (rest.empty() || TextToInteger(TrimBlanks(rest[0]))) return ReadDataText(rest, firstLineNumber);
  return ReadColumnTable(rest, firstLineNumber);
}

}  // namespace kestrava
