#include "cli/input_arguments.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <variant>

#include "cli/command_error.h"
#include "cli/help_texts.h"
#include "cli/input_text.h"
#include "data/number_text.h"
#include "data/sounding_file.h"
#include "data/value_bounds.h"
#include "files/project_file.h"
#include "files/project_line.h"
#include "profile/line_reading.h"
#include "inversion/data_error.h"

namespace kestrava {

namespace {

const char* ArrayName(ElectrodeArray array) { return ElectrodeArrayName(array); }

// The sounding of a project a command works on: the one --station names,
// or the only one. Choosing one of several silently could report the wrong
// station, so a project of several without --station is refused.
// `holder` names the file for the messages: a project, or a table of a line.
ProjectSounding ChosenSounding(Project project, const SoundingInputArguments& input,
                               const std::string& holder = "the project") {
  if (input.station.empty() && project.soundings.size() == 1) return std::move(project.soundings.front());
  if (!input.station.empty())
    if (const std::optional<std::size_t> found = FindProjectSounding(project, input.station)) {
      // Two soundings of one name: either could be the one meant.
      std::size_t named = 0;
      for (std::size_t i = 0; i < project.soundings.size(); ++i)
        named += ProjectSoundingName(project.soundings[i], i) == input.station ? 1 : 0;
      if (named > 1)
        throw CommandError(InputDisplayName(input.path) + ": " + holder + " holds " + std::to_string(named) +
                           " soundings named '" + input.station +
                           "': --station cannot tell them apart; give each sounding a name of its own");
      return std::move(project.soundings[*found]);
    }
  std::vector<std::string> names;
  for (std::size_t i = 0; i < project.soundings.size(); ++i) names.push_back(ProjectSoundingName(project.soundings[i], i));
  throw CommandError(InputDisplayName(input.path) + ": " +
                     (input.station.empty() ? holder + " holds " + std::to_string(project.soundings.size()) +
                                                  " soundings: choose one with --station NAME"
                                            : holder + " holds no sounding named '" + input.station + "'") +
                     " (stations: " + ListedNames(names) + ")");
}

SoundingInput ReadProject(std::string_view text, const SoundingInputArguments& input) {
  std::variant<Project, std::string> parsed = ParseProjectFile(text);
  if (const std::string* refusal = std::get_if<std::string>(&parsed))
    throw CommandError(InputDisplayName(input.path) + ": " + *refusal);
  // Where the sounding stands in the file, for the refusal below.
  std::string points = "data.ab2";
  if (const std::optional<std::size_t> found = FindProjectSounding(std::get<Project>(parsed), input.station);
      found && std::get<Project>(parsed).soundings.size() > 1)
    points = "soundings[" + std::to_string(*found) + "]." + points;
  ProjectSounding project = ChosenSounding(std::get<Project>(std::move(parsed)), input);
  // The window saves data of no points as it holds them (a Load of "0") and
  // opens them again, but no command has anything to work on in them: they
  // are refused as a sounding file of no points is.
  if (project.data.Count() < 1)
    throw CommandError(InputDisplayName(input.path) + ": " + points + ": expected at least one point");
  const std::optional<ElectrodeArray> asked = ArrayArgument(input.array);
  if (asked && *asked != project.data.Array())
    throw CommandError(InputDisplayName(input.path) + ": the project holds a " + ArrayName(project.data.Array()) +
                       " sounding; expected a " + ArrayName(*asked) + " sounding, as asked for");
  TSoundingData data = project.data;
  return {std::move(data), std::move(project)};
}

}  // namespace

void AddArrayOption(CLI::App& command, std::string& array, const std::string& help) {
  command.add_option("--array", array, help)
      ->transform(CLI::IsMember(
          {ElectrodeArrayKey(ElectrodeArray::Schlumberger), ElectrodeArrayKey(ElectrodeArray::Wenner),
           ElectrodeArrayKey(ElectrodeArray::DipoleDipole), ElectrodeArrayKey(ElectrodeArray::PoleDipole),
           ElectrodeArrayKey(ElectrodeArray::PolePole), ElectrodeArrayKey(ElectrodeArray::General)},
          CLI::ignore_case));
}

std::optional<ElectrodeArray> ArrayArgument(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return ElectrodeArrayWithKey(text);
}

void AddSoundingInputArguments(CLI::App& command, SoundingInputArguments& input) {
  AddArrayOption(command, input.array,
                 "The electrode array, for a data text, which cannot say: with wenner its first field is the "
                 "spacing a. A table or a project says it itself; --array must then agree. A table of a and n "
                 "needs dipole-dipole or pole-dipole; with pole-pole a table's a is the pole-pole spacing; a "
                 "table of distances AM, AN, BM, BN is general");
  command.add_option("--station", input.station,
                     "The sounding of a Kestrava project of several to work on, by its station name");
  command.add_option("--sheet", input.sheet, "The sheet of a workbook (.xlsx, .ods) to read, by its name; the first sheet when not given");
  command.add_option("FILE", input.path, kInputFileHelp)->required();
}

void AddErrorOption(CLI::App& command, SoundingInputArguments& input) {
  command.add_option("--error", input.errorPercent, kErrorOptionHelp)
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            const std::optional<double> value = TextToNumber(text);
            return value && !ErrorPercentExpectation(*value)
                       ? ""
                       : "\"" + text + "\" is not " + kErrorRangeText;
          },
          "PCT", "error"));
  AddDropOption(command, input);
}

void AddDropOption(CLI::App& command, SoundingInputArguments& input) {
  command
      .add_option("--drop", input.drop,
                  "Points left out of the fit, e.g. --drop 3,7 (numbered from 1 as the tables number them): "
                  "they stay listed and calculated but count in no RMS or chi^2")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->check(CLI::PositiveNumber);
}

SoundingInput ReadSoundingInput(const SoundingInputArguments& input, const CommandStreams& streams) {
  const std::string text = ReadSoundingText(input.path, streams.in, input.sheet, streams.err);
  SoundingInput read;
  if (IsProjectFile(input.path, text)) {
    read = ReadProject(text, input);
  } else {
    SoundingFileParse parse = ParseSoundingFile(text, ArrayArgument(input.array));
    if (parse.refusal)
      throw CommandError(InputDisplayName(input.path) + ":" + std::to_string(parse.refusal->line) + ": " +
                         parse.refusal->message);
    for (const std::string& note : parse.notes)
      streams.err << "kestrava-cli: " << InputDisplayName(input.path) << ": " << note << '\n';
    read.data = std::move(parse.data);
    // A long table of a line holds several soundings in its station column:
    // the command works on the one --station names, never on all of them
    // read as one curve. A station column the line cannot be read from is
    // refused as the line commands refuse it.
    LineFileStations line;
    try {
      line = ReadLineStations(text, InputDisplayName(input.path), ArrayArgument(input.array));
    } catch (const SoundingFileRefused& refused) {
      throw CommandError(InputDisplayName(input.path) + ":" + std::to_string(refused.Refusal().line) + ": " +
                         refused.Refusal().message);
    }
    if (line.stations.size() > 1) {
      // Of a line of thousands only the station asked for becomes a sounding;
      // all of them only for the message that lists them.
      SoundingLine soundings;
      const auto named = std::ranges::find(line.stations, input.station, &LineStation::name);
      if (named != line.stations.end()) soundings.stations.push_back(std::move(*named));
      else soundings.stations = std::move(line.stations);
      read.data = ChosenSounding(ProjectOfLine(soundings, ProjectSounding{}), input, "the table").data;
    } else if (!input.station.empty()) {
      // A sounding file is a project of one: --station must name its sounding.
      ProjectSounding one;
      one.data = read.data;
      if (input.path != kStandardInputName) one.sourceFile = input.path;
      ChosenSounding(Project(std::move(one)), input);
    }
  }
  for (const int point : input.drop) {
    if (point > read.data.Count())
      throw CommandError("--drop: there is no point " + std::to_string(point) + " in " + InputDisplayName(input.path) +
                         " (" + std::to_string(read.data.Count()) + " points)");
    read.data.SetUsed(point, false);
  }
  if (!input.errorPercent.empty()) read.data = WithErrorPercent(std::move(read.data), *TextToNumber(input.errorPercent));
  return read;
}

TSoundingData ReadSoundingFile(const SoundingInputArguments& input, const CommandStreams& streams) {
  return ReadSoundingInput(input, streams).data;
}

DataView InputView(const SoundingInput& read, const SoundingInputArguments& input) {
  if (!read.project) return MakeDataView(read.data, {});
  const ProjectSounding& project = *read.project;
  // --error is already in the data, in place of the page's.
  const double errorPercent = input.errorPercent.empty() ? project.inputs.dataErrorPercent : 0;
  const FitResult* shown = project.fit ? &project.fit->result : nullptr;
  return MakeDataView(read.data, PageChoices(errorPercent, project.inputs.robust, project.inputs.shiftSegments, shown));
}

TSoundingData FitInputData(const SoundingInput& read, const SoundingInputArguments& input) {
  // --error is already in the data, in place of the page's.
  const double errorPercent = read.project && input.errorPercent.empty() ? read.project->inputs.dataErrorPercent : 0;
  return MakeDataView(read.data, DataChoices{errorPercent, {}, {}}).all;
}

}  // namespace kestrava
