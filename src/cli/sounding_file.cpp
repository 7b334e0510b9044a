#include "cli/sounding_file.h"

#include "cli/command_error.h"
#include "cli/input_line_error.h"
#include "cli/input_text.h"
#include "cli/sounding_input.h"

namespace kestrava {

TSoundingData ReadSoundingFile(const std::string& path, std::istream& stdinStream) {
  const std::string text = ReadInputText(path, stdinStream);
  try {
    return ReadSounding(text);
  } catch (const InputLineError& error) {
    throw CommandError(InputDisplayName(path) + ":" + std::to_string(error.LineNumber()) + ": " + error.what());
  }
}

}  // namespace kestrava
