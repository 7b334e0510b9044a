#include "cli/calculated_text.h"

#include <stdexcept>
#include <vector>

#include "cli/command_error.h"
#include "commands/calculate_command.h"
#include "data/number_format.h"
#include "data/text_lines.h"
#include "model/floating_point_check.h"

namespace kestrava {

std::string CalculatedDataText(const TLayerModel& model, const TSoundingData& data, ForwardEngine engine,
                               int* replaced) {
  if (FirstImpossibleValue(model)) throw std::invalid_argument("the model has a value that is not above 0");
  TSoundingData calculated = data;
  std::vector<std::string> lines;
  try {
    const int count = WriteCalculatedLines(model, calculated, lines, engine);
    if (replaced != nullptr) *replaced = count;
  } catch (const FloatingPointError& fault) {
    // The count line and the lines of the points before the failing one are
    // written, so their number tells which point failed.
    const int point = static_cast<int>(lines.size());
    throw CommandError(std::string(fault.what()) + " while calculating point " + std::to_string(point) +
                       " (AB/2 = " + FormatAllDigits(data.AB2(point)) + ")");
  }
  return JoinTextLines(lines);
}

}  // namespace kestrava
