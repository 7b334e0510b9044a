// The whole path of a pasted data text: the text box's lines, the count and
// data lines, the field splitter, both number conversions, Load against a
// held data set, and the writer that Calculate uses.
//
// Invariants:
// - the line split is lossless for what it keeps: joined and split again it
//   gives the same lines, none holding a line break;
// - the integer and number readers agree with a plain reference reading of
//   their grammar (the C library converting), bit for bit;
// - Load succeeds exactly when every announced line passes, with the failure
//   the first failing check names, and the same numbers as the reference;
// - a failed Load changes nothing but the message; a successful one holds
//   exactly the points read, plots them in red and empties the blue layer;
// - what a success writes back ("%9.1f %9.2f %9.2f " as printf writes it,
//   with more decimals where AB/2 or the measured value need them) reads back
//   to the numbers written, which are the numbers loaded, and writing those
//   again gives the same text.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_line.h"
#include "data/data_text.h"
#include "commands/example_commands.h"
#include "commands/plot_layers.h"
#include "commands/load_command.h"
#include "data/number_text.h"
#include "data/text_lines.h"
#include "fake_window.h"
#include "fuzz_check.h"
#include "reference_format.h"

using namespace kestrava;

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

DataTextError Expected(reference::Outcome outcome) {
  switch (outcome) {
    case reference::Outcome::Loaded: return DataTextError::None;
    case reference::Outcome::NumberOfData: return DataTextError::NumberOfData;
    case reference::Outcome::LineCount: return DataTextError::LineCount;
    case reference::Outcome::Lines: return DataTextError::Lines;
    case reference::Outcome::AB2: return DataTextError::AB2;
    case reference::Outcome::RhoApp: return DataTextError::RhoApp;
  }
  return DataTextError::None;
}

void CheckConversions(std::string_view text) {
  const std::optional<int> integer = TextToInteger(text);
  const std::optional<int> integerReference = reference::Integer(text);
  FUZZ_CHECK(integer == integerReference, "TextToInteger(\"%.*s\")", static_cast<int>(text.size()), text.data());

  const std::optional<double> number = TextToNumber(text);
  const std::optional<double> numberReference = reference::Number(text);
  FUZZ_CHECK(number.has_value() == numberReference.has_value() &&
                 (!number || SameBits(*number, *numberReference)),
             "TextToNumber(\"%.*s\") = %a, reference %a", static_cast<int>(text.size()), text.data(),
             number.value_or(-1.0), numberReference.value_or(-1.0));
}

void CheckSplit(const std::string& line) {
  const DataLineFields fields = SplitDataLine(std::string_view(line));
  const std::vector<std::string> expected = reference::Fields(line);
  FUZZ_CHECK(fields.found == static_cast<int>(expected.size()), "SplitDataLine found %d, reference %zu",
             fields.found, expected.size());
  for (int i = 0; i < fields.found; ++i)
    FUZZ_CHECK(fields.field[static_cast<std::size_t>(i)] == expected[static_cast<std::size_t>(i)], "field %d", i + 1);
}

void CheckWriteBack(const TSoundingData& data) {
  const std::vector<std::string> written = FormatDataText(data);
  FUZZ_CHECK(written.size() == static_cast<std::size_t>(data.Count()) + 1, "line count written");
  for (int i = 1; i <= data.Count(); ++i)
    FUZZ_CHECK(written[static_cast<std::size_t>(i)] ==
                   reference::DataLine(data.AB2(i), data.Measured(i), data.Calculated(i)),
               "point %d written as \"%s\"", i, written[static_cast<std::size_t>(i)].c_str());

  const DataTextParse reread = ParseDataText(written);
  FUZZ_CHECK(reread.error == DataTextError::None, "written text does not read back");
  FUZZ_CHECK(reread.data.Count() == data.Count(), "count read back");
  for (int i = 1; i <= data.Count(); ++i) {
    const std::vector<std::string> fields = reference::Fields(written[static_cast<std::size_t>(i)]);
    FUZZ_CHECK(SameBits(reread.data.AB2(i), *reference::Number(fields[0])) &&
                   SameBits(reread.data.Measured(i), *reference::Number(fields[1])),
               "point %d reads back other numbers than written", i);
    FUZZ_CHECK(SameBits(reread.data.AB2(i), data.AB2(i)) && SameBits(reread.data.Measured(i), data.Measured(i)),
               "point %d reads back other numbers than it was loaded with", i);
  }
  // Load zeroes the calculated column; put it back to compare whole texts.
  TSoundingData again = reread.data;
  for (int i = 1; i <= data.Count(); ++i) again.SetCalculated(i, data.Calculated(i));
  FUZZ_CHECK(FormatDataText(again) == written, "writing the numbers read back changes the text");
}

// Load in a window that holds the example, with a blue point to be emptied.
void CheckLoad(const std::vector<std::string>& lines, const reference::Parse& expected) {
  FakeWindow window;
  TSoundingData data;
  InstallExample(data, window);
  PlotExample(window);
  window.AddXY(5, 48.82L, kCalculatedColor, kCalculatedLayer);
  window.state.memo = lines;
  window.journal.clear();
  const FakeWindowState before = window.state;
  const TSoundingData dataBefore = data;

  RunLoad(window, window, window, data);

  if (expected.outcome != reference::Outcome::Loaded) {
    FakeWindowState changed = before;
    changed.status = DataTextMessage(Expected(expected.outcome));
    FUZZ_CHECK(window.state == changed, "a failed Load changed more than the message");
    FUZZ_CHECK(data == dataBefore, "a failed Load changed the data set");
    FUZZ_CHECK(window.journal.size() == 1, "a failed Load made %zu calls", window.journal.size());
    return;
  }
  // The only message a successful Load leaves here (the example holds ideal
  // Schlumberger points) counts the lines after the data it did not read.
  const auto unread = std::count_if(lines.begin() + static_cast<std::ptrdiff_t>(expected.ab2.size()) + 1, lines.end(),
                                    [](const std::string& line) { return !TrimBlanks(line).empty(); });
  FUZZ_CHECK(unread == 0 ? window.state.status.empty() : window.state.status.ends_with(" data not read"),
             "a successful Load left \"%s\" with %ld lines unread", window.state.status.c_str(), static_cast<long>(unread));
  FUZZ_CHECK(window.state.memo == lines, "Load rewrote the text");
  FUZZ_CHECK(window.Layer(kCalculatedLayer).empty(), "Load left blue points");
  const auto& red = window.Layer(kMeasuredLayer);
  FUZZ_CHECK(data.Count() == static_cast<int>(expected.ab2.size()) && red.size() == expected.ab2.size(),
             "Load holds %d points and plots %zu, expected %zu", data.Count(), red.size(), expected.ab2.size());
  for (int i = 1; i <= data.Count(); ++i) {
    const std::size_t k = static_cast<std::size_t>(i - 1);
    FUZZ_CHECK(SameBits(data.AB2(i), expected.ab2[k]) && SameBits(data.Measured(i), expected.measured[k]) &&
                   data.Calculated(i) == 0,
               "point %d held", i);
    FUZZ_CHECK(red[k] == (PlottedPoint{data.AB2(i), data.Measured(i), kMeasuredColor}), "point %d plotted", i);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);

  const std::vector<std::string> lines = SplitTextLines(text);
  for (const std::string& line : lines) FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos, "break in a line");
  FUZZ_CHECK(SplitTextLines(JoinTextLines(lines)) == lines, "join and split again");

  // The first few lines stand for single table cells and fields as well.
  for (std::size_t i = 0; i < lines.size() && i < 4; ++i) {
    CheckConversions(lines[i]);
    CheckSplit(lines[i]);
    for (const std::string& field : reference::Fields(lines[i])) CheckConversions(field);
  }

  const reference::Parse expected = reference::DataText(lines);
  const DataTextParse parsed = ParseDataText(lines);
  FUZZ_CHECK(parsed.error == Expected(expected.outcome), "ParseDataText gives error %d, reference %d",
             static_cast<int>(parsed.error), static_cast<int>(expected.outcome));
  if (parsed.error == DataTextError::None) {
    CheckWriteBack(parsed.data);
    // Any finite values in the calculated column too: the measured ones reversed.
    TSoundingData calculated = parsed.data;
    const int n = calculated.Count();
    for (int i = 1; i <= n; ++i) calculated.SetCalculated(i, calculated.Measured(n + 1 - i));
    CheckWriteBack(calculated);
  }
  CheckLoad(lines, expected);
  return 0;
}
