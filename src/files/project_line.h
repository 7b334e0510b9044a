#pragma once
// A project's soundings as a line and a line's soundings as a project: the
// window opens several files (or one long table) as a project, and the line
// commands and the profile view take a project in place of its files.
#include <cstddef>
#include <string>

#include "files/project.h"
#include "profile/sounding_line.h"

namespace kestrava {

// The soundings of the project as a line, each named as the project names
// it (ProjectSoundingName) and placed where it says; where no sounding says
// its x they stand `spacing` metres apart in the project's order, as the
// files of a line do. Throws LineRefused, as MakeSoundingLine does, and for
// a project whose soundings are placed only in part.
SoundingLine LineOfProject(const Project& project, double spacing);

// Each station of the line as a sounding with its place, its file (named
// without its folders) and its name (the file's own station name where it
// gives one, else the line's), and `start` for the rest: the layer table,
// the model and the Interpretation page's inputs they start from.
Project ProjectOfLine(const SoundingLine& line, const ProjectSounding& start);

}  // namespace kestrava
