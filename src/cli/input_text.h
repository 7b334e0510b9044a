#pragma once
// The whole input of a command, from a file or from standard input.
#include <istream>
#include <ostream>
#include <string>

namespace kestrava {

// "-" means standard input, as in most command-line tools.
inline constexpr const char* kStandardInputName = "-";

// The bytes of the file at path, or of stdin when path is "-". Throws
// CommandError when the file cannot be opened or read.
std::string ReadInputText(const std::string& path, std::istream& stdinStream);

// The same as the sounding readers take it: a workbook's sheet (the one
// sheet names, or the first) as text (data/workbook.h), said on err as
// "kestrava-cli: FILE: read the Excel workbook (.xlsx), sheet 'Data' (1 of
// 2)"; any other input as its bytes. Throws CommandError naming the
// workbook's part or cell where it cannot be read.
std::string ReadSoundingText(const std::string& path, std::istream& stdinStream, const std::string& sheet,
                             std::ostream& err);

// How messages name the input: the path, or "<stdin>".
std::string InputDisplayName(const std::string& path);

}  // namespace kestrava
