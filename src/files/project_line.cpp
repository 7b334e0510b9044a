#include "files/project_line.h"

#include <utility>
#include <vector>

namespace kestrava {

SoundingLine LineOfProject(const Project& project, double spacing) {
  std::vector<LineStation> stations;
  std::size_t placed = 0;
  for (std::size_t i = 0; i < project.soundings.size(); ++i) {
    const ProjectSounding& sounding = project.soundings[i];
    LineStation station;
    station.name = ProjectSoundingName(sounding, i);
    station.data = sounding.data;
    // The line computes from the data as the sounding's page decided them.
    const InterpretationInputs& inputs = sounding.inputs;
    station.choices = PageChoices(inputs.dataErrorPercent, inputs.robust, inputs.shiftSegments,
                                  sounding.fit ? &sounding.fit->result : nullptr);
    station.file = sounding.sourceFile;
    if (sounding.x) {
      ++placed;
      station.x = *sounding.x;
    } else {
      station.x = spacing * static_cast<double>(i);
    }
    station.y = sounding.y;
    station.elevation = sounding.elevation;
    stations.push_back(std::move(station));
  }
  if (placed != 0 && placed != stations.size())
    throw LineRefused("some soundings of the project have an x and others not: give every sounding its x, or none");
  return MakeSoundingLine(std::move(stations));
}

std::vector<std::size_t> ProjectIndices(const Project& project, const SoundingLine& line) {
  std::vector<std::size_t> indices;
  // The line names each station as the project names its sounding, and a
  // line's names are its own.
  for (const LineStation& station : line.stations) indices.push_back(FindProjectSounding(project, station.name).value());
  return indices;
}

Project ProjectOfLine(const SoundingLine& line, const ProjectSounding& start) {
  Project project({}, 0);
  for (const LineStation& station : line.stations) {
    ProjectSounding sounding = start;
    sounding.data = station.data;
    if (sounding.data.Station().name.empty()) {
      StationDetails details = sounding.data.Station();
      details.name = station.name;
      sounding.data.SetStation(std::move(details));
    }
    const std::size_t slash = station.file.find_last_of("/\\");
    sounding.sourceFile = slash == std::string::npos ? station.file : station.file.substr(slash + 1);
    sounding.x = station.x;
    sounding.y = station.y;
    sounding.elevation = station.elevation;
    sounding.fit.reset();
    project.soundings.push_back(std::move(sounding));
  }
  return project;
}

}  // namespace kestrava
