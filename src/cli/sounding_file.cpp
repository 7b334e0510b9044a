/*
 * Declares the options that describe a command's input and turns them, once parsed, into the
 * sounding to work on. The checks attached to the options run first, and the reader leans on them:
 * it compares array names by exact text and dereferences the error number without testing it.
 */
#include "cli/sounding_file.h"

#include <optional>
#include <utility>

#include "cli/command_error.h"
#include "cli/help_texts.h"
#include "cli/input_text.h"
#include "data/number_text.h"
#include "data/sounding_file.h"
#include "inversion/data_error.h"

namespace kestrava {

namespace {

constexpr const char* kSchlumberger = "schlumberger";
constexpr const char* kWenner = "wenner";

// An empty text leaves the array to the parser. The transform on --array has already turned
// "WENNER" into "wenner".
std::optional<ElectrodeArray> ArrayArgument(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text == kWenner ? ElectrodeArray::Wenner : ElectrodeArray::Schlumberger;
}

}  // namespace

void AddSoundingInputArguments(CLI::App& command, SoundingInputArguments& input) {
  command
      .add_option("--array", input.array,
                  "The electrode array, for a data text, which cannot say: with wenner its first field is the "
                  "spacing a. A table says it by its header (AB/2 or a); --array must then agree")
      ->transform(CLI::IsMember({kSchlumberger, kWenner}, CLI::ignore_case));
  command.add_option("FILE", input.path, kInputFileHelp)->required();
}

void AddErrorOption(CLI::App& command, SoundingInputArguments& input) {
  command.add_option("--error", input.errorPercent, kErrorOptionHelp)
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            const std::optional<double> value = TextToNumber(text);
            // An empty string tells CLI11 the value is valid: 100 passes, 0 does not.
            return value && *value > 0 && *value <= 100 ? "" : "\"" + text + "\" is not a percentage above 0 and at most 100";
          },
          "PCT", "error"));
  // A command that calls this must not call AddDropOption as well, since CLI11 throws when an
  // option name is added twice.
  AddDropOption(command, input);
}

void AddDropOption(CLI::App& command, SoundingInputArguments& input) {
  // Each --drop takes one argument, split at commas; otherwise "--drop 3 data.txt" would take the
  // file name as another point.
  command
      .add_option("--drop", input.drop,
                  "Points left out of the fit, e.g. --drop 3,7 (numbered from 1 as the tables number them): "
                  "they stay listed and calculated but count in no RMS or chi^2")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->check(CLI::PositiveNumber);
}

TSoundingData ReadSoundingFile(const SoundingInputArguments& input, std::istream& stdinStream) {
  const std::string text = ReadInputText(input.path, stdinStream);
  SoundingFileParse parse = ParseSoundingFile(text, ArrayArgument(input.array));
  if (parse.refusal)
    throw CommandError(InputDisplayName(input.path) + ":" + std::to_string(parse.refusal->line) + ": " +
                       parse.refusal->message);
  TSoundingData data = std::move(parse.data);
  for (const int point : input.drop) {
    // Only the upper bound is tested, as PositiveNumber has refused 0 and below. Dropping only
    // clears a flag, so a repeated number is harmless.
    if (point > data.Count())
      throw CommandError("--drop: there is no point " + std::to_string(point) + " in " + InputDisplayName(input.path) +
                         " (" + std::to_string(data.Count()) + " points)");
    data.SetUsed(point, false);
  }
  if (input.errorPercent.empty()) return data;
  return WithErrorPercent(std::move(data), *TextToNumber(input.errorPercent));
}

}  // namespace kestrava
