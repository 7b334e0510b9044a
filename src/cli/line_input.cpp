#include "cli/line_input.h"

#include <filesystem>
#include <optional>
#include <variant>

#include "cli/command_error.h"
#include "cli/help_texts.h"
#include "cli/input_arguments.h"
#include "cli/input_text.h"
#include "data/number_format.h"
#include "data/number_text.h"
#include "data/sounding_refusal.h"
#include "inversion/data_error.h"
#include "files/project_file.h"
#include "files/project_line.h"
#include "profile/line_reading.h"

namespace kestrava {

void AddLineInputArguments(CLI::App& command, LineInputArguments& input) {
  AddArrayOption(command, input.array,
                 "The electrode array, for data texts, which cannot say: with wenner their first field is the "
                 "spacing a. A table says it by its columns or a comment line '# array: NAME', a project by its "
                 "soundings; --array must then agree. A table of a and n needs dipole-dipole or pole-dipole; with "
                 "pole-pole a table's a is the pole-pole spacing; a table of distances AM, AN, BM, BN is general");
  command.add_option("--error", input.errorPercent, kErrorOptionHelp)
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            const std::optional<double> value = TextToNumber(text);
            return value && *value > 0 && *value <= 100 ? "" : "\"" + text + "\" is not a percentage above 0 and at most 100";
          },
          "PCT", "error"));
  command
      .add_option("--spacing", input.spacing,
                  "Metres between soundings whose files give no x column, placed in the order given")
      ->check(CLI::PositiveNumber)
      ->default_str(FormatAllDigits(kDefaultStationSpacing));
  command.add_option("--sheet", input.sheet,
                     "The sheet of each workbook (.xlsx, .ods) to read, by its name; the first sheet when not given");
  command
      .add_option("FILES", input.paths,
                  "Sounding files: one sounding each (named by the file), or a table with a station column, an x "
                  "column (distance along the line, m) and optionally y and z (elevation) besides the sounding's "
                  "columns; or one Kestrava project holding the line's soundings; - reads standard input")
      ->required();
}

namespace {

// A project's soundings as the line, placed as the project places them or
// --spacing apart in its order.
SoundingLine ReadProjectLine(const std::string& path, const std::string& text, const LineInputArguments& input,
                             std::optional<ElectrodeArray> array) {
  if (input.paths.size() > 1)
    throw CommandError(InputDisplayName(path) + ": is a Kestrava project, which holds its line itself: give it alone");
  std::variant<Project, std::string> parsed = ParseProjectFile(text);
  if (const std::string* refusal = std::get_if<std::string>(&parsed))
    throw CommandError(InputDisplayName(path) + ": " + *refusal);
  const Project& project = std::get<Project>(parsed);
  for (std::size_t i = 0; i < project.soundings.size(); ++i)
    if (array && project.soundings[i].data.Array() != *array)
      throw CommandError(InputDisplayName(path) + ": sounding " + ProjectSoundingName(project.soundings[i], i) +
                         " is not of the --array asked for");
  try {
    return LineOfProject(project, input.spacing);
  } catch (const LineRefused& refused) {
    throw CommandError(InputDisplayName(path) + ": " + refused.what());
  }
}

}  // namespace

SoundingLine ReadLineFiles(const LineInputArguments& input, const CommandStreams& streams) {
  const std::optional<ElectrodeArray> array = ArrayArgument(input.array);
  std::vector<LineFile> files;
  for (const std::string& path : input.paths) {
    std::string text = ReadSoundingText(path, streams.in, input.sheet, streams.err);
    if (IsProjectFile(path, text)) {
      files.clear();
      SoundingLine line = ReadProjectLine(path, text, input, array);
      // --error stands in place of every page's data error.
      if (!input.errorPercent.empty())
        for (LineStation& station : line.stations) {
          station.data = WithErrorPercent(std::move(station.data), *TextToNumber(input.errorPercent));
          station.choices.errorPercent = 0;
        }
      return line;
    }
    const std::string stem = path == kStandardInputName ? "stdin" : std::filesystem::path(path).stem().string();
    files.push_back({InputDisplayName(path), stem, std::move(text)});
  }
  LineFilesRead read;
  try {
    read = ReadLineFiles(files, array, input.spacing);
  } catch (const LineRefused& refused) {
    throw CommandError(refused.what());
  }
  for (const std::string& note : read.notes) streams.err << "kestrava-cli: " << note << '\n';
  if (!input.errorPercent.empty())
    for (LineStation& station : read.line.stations)
      station.data = WithErrorPercent(std::move(station.data), *TextToNumber(input.errorPercent));
  return std::move(read.line);
}

}  // namespace kestrava
