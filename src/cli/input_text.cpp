#include "cli/input_text.h"

#include <fstream>

#include "cli/command_error.h"
#include "data/res2dinv_text.h"
#include "data/workbook.h"
#include "safe_io/input_file.h"

namespace kestrava {

namespace {

// Pipes and devices are read too, as tools read them, but never beyond what
// any sounding could fill: /dev/zero is refused instead of eating memory.
std::string ReadAll(std::istream& stream, const std::string& path) {
  std::string text;
  char chunk[1 << 16];
  while (stream.read(chunk, sizeof chunk) || stream.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(stream.gcount()));
    if (text.size() > kLargestSoundingInput)
      throw CommandError(InputDisplayName(path) + ": cannot be read: " + UnendingInputRefusal());
  }
  // read() at the end sets failbit as well; only a bad stream means the
  // input could not be read.
  if (stream.bad()) throw CommandError(InputDisplayName(path) + ": cannot be read");
  return text;
}

}  // namespace

std::string ReadInputText(const std::string& path, std::istream& stdinStream) {
  if (path == kStandardInputName) return ReadAll(stdinStream, path);
  std::ifstream file(path, std::ios::binary);
  if (!file) throw CommandError(path + ": cannot be opened");
  return ReadAll(file, path);
}

std::string ReadSoundingText(const std::string& path, std::istream& stdinStream, const std::string& sheet,
                             std::ostream& err) {
  std::string bytes = ReadInputText(path, stdinStream);
  std::string note;
  try {
    std::string text = SoundingTextOf(std::move(bytes), sheet, note);
    if (!note.empty()) err << "kestrava-cli: " << InputDisplayName(path) << ": read the " << note << '\n';
    return text;
  } catch (const WorkbookRefused& refused) {
    throw CommandError(InputDisplayName(path) + ": " + refused.what());
  } catch (const Res2DInvRefused& refused) {
    throw CommandError(InputDisplayName(path) + ": " + refused.what());
  }
}

std::string InputDisplayName(const std::string& path) {
  return path == kStandardInputName ? "<stdin>" : path;
}

}  // namespace kestrava
