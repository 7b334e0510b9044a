#pragma once
// The whole input of a command, from a file or from standard input.
#include <istream>
#include <string>

namespace kestrava {

// "-" means standard input, as in most command-line tools.
inline constexpr const char* kStandardInputName = "-";

// The bytes of the file at path, or of stdin when path is "-". Throws
// CommandError when the file cannot be opened or read.
std::string ReadInputText(const std::string& path, std::istream& stdinStream);

// How messages name the input: the path, or "<stdin>".
std::string InputDisplayName(const std::string& path);

}  // namespace kestrava
