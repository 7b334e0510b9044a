#include "data/data_text.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "data/data_line.h"
#include "data/number_text.h"

namespace kestrava {

const char* DataTextMessage(DataTextError error) noexcept {
  switch (error) {
    case DataTextError::None:
      return "";
    case DataTextError::NumberOfData:
      return " Error reading number of data";
    case DataTextError::LineCount:
      return " Number of lines different from number of data";
    case DataTextError::Lines:
      return " Error reading lines";
    case DataTextError::AB2:
      return " Error reading AB/2 data";
    case DataTextError::RhoApp:
      return " Error reading rho_app";
  }
  return "";
}

DataTextParse ParseDataText(std::span<const std::string> lines) {
  if (lines.empty()) return {DataTextError::NumberOfData, {}};
  const std::optional<int> count = TextToInteger(lines[0]);
  // A negative count has no meaning as a number of points.
  if (!count || *count < 0) return {DataTextError::NumberOfData, {}};

  const std::size_t n = static_cast<std::size_t>(*count);
  const std::size_t reserved = std::min(n, lines.size() - 1) + 1;
  std::vector<double> ab2;
  std::vector<double> measured;
  ab2.reserve(reserved);
  measured.reserve(reserved);
  ab2.push_back(0.0);
  measured.push_back(0.0);
  for (std::size_t i = 1; i <= n; ++i) {
    if (i >= lines.size()) return {DataTextError::LineCount, {}};
    const DataLineFields fields = SplitDataLine(lines[i]);
    if (fields.found < 3) return {DataTextError::Lines, {}};
    const std::optional<double> x = TextToNumber(fields.field[0]);
    if (!x) return {DataTextError::AB2, {}};
    const std::optional<double> y = TextToNumber(fields.field[1]);
    if (!y) return {DataTextError::RhoApp, {}};
    ab2.push_back(*x);
    measured.push_back(*y);
  }
  return {DataTextError::None, TSoundingData(std::move(ab2), std::move(measured))};
}

std::string DataCountLine(int count) {
  char buffer[16];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, count).ptr;
  return std::string(buffer, end);
}

std::vector<std::string> FormatDataText(const TSoundingData& data) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(data.Count()) + 1);
  lines.push_back(DataCountLine(data.Count()));
  for (int i = 1; i <= data.Count(); ++i)
    lines.push_back(FormatDataLine(data.AB2(i), data.Measured(i), data.Calculated(i)));
  return lines;
}

}  // namespace kestrava
