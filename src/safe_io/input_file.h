#pragma once
// Reading an input whole, within bounds: the window's Open takes regular
// files only (a FIFO would wait for a writer for good, a device such as
// /dev/zero never ends), and nobody reads more than any sounding could
// fill, so a wrong file costs a message instead of the machine's memory.
// Plain C++ on POSIX, for the window and kestrava-cli alike.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrava {

// Far beyond any sounding or project (a million points fit in a few
// dozen megabytes), and small enough that reading it is harmless.
inline constexpr std::size_t kLargestSoundingInput = std::size_t{64} << 20;

// Why path must not be replaced by a new file: "" when nothing is there or
// it is a regular file (symbolic links followed), else for example
// "full is not a regular file (a character device)". A name ending in a
// slash ("new.png/ names a folder, not a file") and a loop of symbolic
// links ("loop is a loop of symbolic links") are refused as well.
std::string NonRegularFileRefusal(const std::string& path);

// Why an input cannot be read as a whole: it holds size bytes, more than
// kLargestSoundingInput. Names the size in MiB.
std::string OversizeRefusal(std::size_t size);
// The same for an input whose size shows only while it is read (a pipe, a
// device): it went on past kLargestSoundingInput.
std::string UnendingInputRefusal();

// A sounding input's bytes, or why they were not read.
struct SoundingBytes {
  std::string text;                    // the file's bytes when read
  std::optional<std::string> refusal;  // why not, without the file's name
  std::string note;                    // a workbook's sheet or what of a general-array file was read (ReadSoundingText)
};

// The bytes of the regular file at path, at most kLargestSoundingInput of
// them. Returns at once for a FIFO, a device or a folder, refusing it; an
// error of the system is named as the system names it ("No such file or
// directory").
SoundingBytes ReadSoundingInput(const std::string& path);

// The same as the text readers take it: a workbook's sheet (the one named,
// or the first) as text (data/workbook.h) with note naming the sheet, the
// workbook's refusal naming its part or cell; any other file as its bytes.
SoundingBytes ReadSoundingText(const std::string& path, std::string_view sheet = {});

}  // namespace kestrava
