#pragma once
// The project file (.kestrava): a Project as JSON, versioned; a project of
// one sounding is written as that sounding alone, as it always was, one of
// several as a list. docs/file-formats.md documents the format. Numbers are written with every digit they hold, so
// a project read back is the project written, bit for bit.
#include <string>
#include <string_view>
#include <variant>

#include "files/project.h"

namespace kestrava {

inline constexpr const char* kProjectFormat = "kestrava-project";
inline constexpr int kProjectVersion = 5;
inline constexpr const char* kProjectSuffix = "kestrava";

// The project as the text of its file.
std::string ProjectFileText(const Project& project);

// The project a file's text holds, or why it cannot be read ("not a Kestrava
// project", "soundings[2].data.ab2[3]: expected a number", "written by a
// newer Kestrava: format version 6"). A project from an older version of
// the format reads as it was meant: a project of one sounding. Never throws for anything the text holds.
std::variant<Project, std::string> ParseProjectFile(std::string_view text);

// Whether contents are meant as a project rather than a sounding table: the
// first character that is not a blank (after a UTF-8 byte-order mark) is '{',
// which starts no sounding file.
bool LooksLikeProject(std::string_view contents);

// Whether a file is to be read as a project: its name ends in .kestrava (in
// any case), or its contents look like one. A damaged project then says it is
// a damaged project instead of failing as a sounding table would.
bool IsProjectFile(std::string_view path, std::string_view contents);

}  // namespace kestrava
