#pragma once
// A project's soundings as a line and a line's soundings as a project: the
// window opens several files (or one long table) as a project, and the line
// commands and the profile view take a project in place of its files.
#include <cstddef>
#include <string>
#include <vector>

#include "files/project.h"
#include "profile/sounding_line.h"

namespace kestrava {

// The soundings of the project as a line, each named as the project names
// it (ProjectSoundingName) and placed where it says; where no sounding says
// its x they stand `spacing` metres apart in the project's order, as the
// files of a line do. Throws LineRefused, as MakeSoundingLine does, and for
// a project whose soundings are placed only in part.
SoundingLine LineOfProject(const Project& project, double spacing);

// For each station of a line made of the project (LineOfProject), which
// stands in order of distance, the index of its sounding in the project.
std::vector<std::size_t> ProjectIndices(const Project& project, const SoundingLine& line);

// The project's line results (one entry per sounding, in the project's
// order) in the line's order, as the profile view shows them, and back.
template <typename T>
std::vector<T> InLineOrder(const std::vector<T>& byProject, const std::vector<std::size_t>& indices) {
  std::vector<T> byLine;
  for (const std::size_t index : indices) byLine.push_back(byProject.at(index));
  return byLine;
}
template <typename T>
std::vector<T> InProjectOrder(const std::vector<T>& byLine, const std::vector<std::size_t>& indices) {
  // Of the same length (and T may have no default value): each entry is
  // then overwritten.
  std::vector<T> byProject = byLine;
  for (std::size_t i = 0; i < indices.size(); ++i) byProject.at(indices[i]) = byLine.at(i);
  return byProject;
}

// Each station of the line as a sounding with its place, its file (named
// without its folders) and its name (the file's own station name where it
// gives one, else the line's), and `start` for the rest: the layer table,
// the model and the Interpretation page's inputs they start from.
Project ProjectOfLine(const SoundingLine& line, const ProjectSounding& start);

}  // namespace kestrava
