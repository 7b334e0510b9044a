#include "cli/line_input.h"

#include <filesystem>
#include <optional>

#include "cli/command_error.h"
#include "cli/help_texts.h"
#include "cli/input_text.h"
#include "data/number_text.h"
#include "data/sounding_refusal.h"
#include "inversion/data_error.h"
#include "profile/line_reading.h"

namespace kestrava {

void AddLineInputArguments(CLI::App& command, LineInputArguments& input) {
  command
      .add_option("--array", input.array,
                  "The electrode array of data texts, which cannot say it (a table says it by its header)")
      ->transform(CLI::IsMember({"schlumberger", "wenner"}, CLI::ignore_case));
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
      ->default_str("100");
  command
      .add_option("FILES", input.paths,
                  "Sounding files: one sounding each (named by the file), or a table with a station column, an x "
                  "column (distance along the line, m) and optionally y and z (elevation) besides the sounding's "
                  "columns; - reads standard input")
      ->required();
}

SoundingLine ReadLineFiles(const LineInputArguments& input, const CommandStreams& streams) {
  std::optional<ElectrodeArray> array;
  if (!input.array.empty()) array = input.array == "wenner" ? ElectrodeArray::Wenner : ElectrodeArray::Schlumberger;
  std::vector<LineStation> stations;
  std::optional<bool> placed;
  std::string firstPath;
  for (const std::string& path : input.paths) {
    const std::string text = ReadInputText(path, streams.in);
    const std::string name =
        path == kStandardInputName ? "stdin" : std::filesystem::path(path).stem().string();
    LineFileStations read;
    try {
      read = ReadLineStations(text, name, array);
    } catch (const SoundingFileRefused& refused) {
      throw CommandError(InputDisplayName(path) + ":" + std::to_string(refused.Refusal().line) + ": " +
                         refused.Refusal().message);
    }
    for (const std::string& note : read.notes)
      streams.err << "kestrava-cli: " << InputDisplayName(path) << ": " << note << '\n';
    if (placed && *placed != read.placed)
      throw CommandError(InputDisplayName(read.placed ? path : firstPath) + ": has an x column while " +
                         InputDisplayName(read.placed ? firstPath : path) +
                         " has none: give every sounding its x, or none (then --spacing places them)");
    if (!placed) firstPath = path;
    placed = read.placed;
    for (LineStation& station : read.stations) stations.push_back(std::move(station));
  }
  if (!*placed)
    for (std::size_t i = 0; i < stations.size(); ++i) stations[i].x = input.spacing * static_cast<double>(i);
  if (!input.errorPercent.empty())
    for (LineStation& station : stations)
      station.data = WithErrorPercent(std::move(station.data), *TextToNumber(input.errorPercent));
  try {
    return MakeSoundingLine(std::move(stations));
  } catch (const LineRefused& refused) {
    throw CommandError(refused.what());
  }
}

}  // namespace kestrava
