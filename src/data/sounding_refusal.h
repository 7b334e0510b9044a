#pragma once
// Why a sounding file cannot be read, and where: the reader's parts throw it
// and ParseSoundingFile (sounding_file.h) hands it to its caller.
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace kestrava {

struct SoundingFileRefusal {
  // Counted from 1, as editors count lines.
  int line = 0;
  // The value's place on the line, counted from 1 as spreadsheets count
  // columns (the cells of a table, the fields of the data text); 0 where the
  // line as a whole is at fault.
  int column = 0;
  // What is wrong and what was expected, without the place:
  // "the rhoa column holds 'n/a', expected a number above 0".
  std::string message;

  // "line 7: " and the message.
  std::string Text() const { return "line " + std::to_string(line) + ": " + message; }

  friend bool operator==(const SoundingFileRefusal&, const SoundingFileRefusal&) = default;
};

class SoundingFileRefused : public std::runtime_error {
 public:
  explicit SoundingFileRefused(SoundingFileRefusal refusal)
      : std::runtime_error(refusal.message), refusal_(std::move(refusal)) {}
  const SoundingFileRefusal& Refusal() const noexcept { return refusal_; }

 private:
  SoundingFileRefusal refusal_;
};

[[noreturn]] inline void RefuseSoundingFile(int line, int column, std::string message) {
  throw SoundingFileRefused({line, column, std::move(message)});
}

// A value as a message quotes it: at most a few dozen bytes (cut where a UTF-8
// character starts), control characters shown as '?', so a stray binary file
// cannot fill the status bar or the terminal with garbage.
std::string QuotedValue(std::string_view value);

}  // namespace kestrava
