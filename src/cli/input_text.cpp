#include "cli/input_text.h"

#include <fstream>
#include <sstream>

#include "cli/command_error.h"

namespace kestrava {

namespace {

std::string ReadAll(std::istream& stream, const std::string& path) {
  std::ostringstream text;
  text << stream.rdbuf();
  // rdbuf() of an empty stream sets failbit on the target; only a bad stream
  // means the input could not be read.
  if (stream.bad()) throw CommandError(InputDisplayName(path) + ": cannot be read");
  return std::move(text).str();
}

}  // namespace

std::string ReadInputText(const std::string& path, std::istream& stdinStream) {
  if (path == kStandardInputName) return ReadAll(stdinStream, path);
  std::ifstream file(path, std::ios::binary);
  if (!file) throw CommandError(path + ": cannot be opened");
  return ReadAll(file, path);
}

std::string InputDisplayName(const std::string& path) {
  return path == kStandardInputName ? "<stdin>" : path;
}

}  // namespace kestrava
