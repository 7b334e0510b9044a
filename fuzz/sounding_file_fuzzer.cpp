// The sounding reader behind the window's Open and kestrava-cli, over any
// bytes. A first byte of 1 or 2 (then dropped) says the caller asked for the
// Schlumberger or the Wenner array, as --array does.
//
// Invariants:
// - the reader returns a data set or a refusal, never both, and nothing
//   escapes it;
// - a refusal names a line of the file (1 past the last for a file that ends
//   too early), a column of 0 or more and a message;
// - where the first real line is a count and the points it announces hold
//   no comma, a text Load refuses is refused with Load's message, and a text
//   read is the data set Load stores (a file may be refused where Load reads:
//   a count of 0, more lines than the count, values beyond bounds);
// - a data set read holds only sound values: AB/2, rhoa within
//   [1e-12, 1e12], MN/2 none or within them and below AB/2 (a Wenner
//   point's exactly AB/2 / 3), err none or within [0.001, 100], the array the
//   caller asked for;
// - what a table read holds, written again as a table in any of the layouts
//   the reader takes (comma, semicolon or tab with a decimal comma, blanks),
//   reads back to the same numbers bit for bit;
// - whatever electrodes a read data set holds, Calculate takes each point
//   with them: a value above 0 for every point, or a FloatingPointError
//   (spacings the filter cannot reach), never another failure; and the
//   measured curve draws one point per data point and joins only
//   neighbours of one MN/2.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/calculate_command.h"
#include "commands/measured_points.h"
#include "data/data_text.h"
#include "data/number_text.h"
#include "data/sounding_file.h"
#include "data/station_details.h"
#include "data/text_lines.h"
#include "fuzz_check.h"
#include "model/electrode_spacing.h"
#include "model/floating_point_check.h"

using namespace kestrava;

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string_view WithoutByteOrderMark(std::string_view text) {
  return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
}

// The lines from the first one that is not blank or a comment.
std::vector<std::string> FromFirstRealLine(std::string_view text, std::size_t& skipped) {
  std::vector<std::string> lines = SplitTextLines(WithoutByteOrderMark(text));
  skipped = 0;
  while (skipped < lines.size() && IsSkippedLine(lines[skipped])) ++skipped;
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(skipped));
  return lines;
}

bool IsDataText(const std::vector<std::string>& fromFirst) {
  return fromFirst.empty() || TextToInteger(TrimBlanks(fromFirst[0])).has_value();
}

// Whether a comma stands in the lines Load reads: the reader may take it as a
// decimal comma where Load splits the field.
bool CommaInCountedLines(const std::vector<std::string>& lines) {
  const std::optional<int> count = lines.empty() ? std::nullopt : TextToInteger(lines[0]);
  for (std::size_t i = 1; count && i < lines.size() && i <= static_cast<std::size_t>(*count); ++i)
    if (lines[i].find(',') != std::string::npos) return true;
  return false;
}

void CheckAgainstLoad(const SoundingFileParse& parse, const std::vector<std::string>& lines,
                      std::optional<ElectrodeArray> asked) {
  if (CommaInCountedLines(lines)) return;
  const DataTextParse load = ParseDataText(lines);
  if (load.error != DataTextError::None) {
    FUZZ_CHECK(parse.refusal.has_value(), "a data text Load refuses was read");
    // Text that looks like UTF-16 without its mark is refused as such before
    // any line is read: Load has no notion of encodings.
    if (parse.refusal->message.starts_with("the file looks like UTF-16")) return;
    FUZZ_CHECK(parse.refusal->message.starts_with(TrimBlanks(DataTextMessage(load.error))),
               "refused with \"%s\", Load with \"%s\"", parse.refusal->message.c_str(), DataTextMessage(load.error));
    return;
  }
  if (asked == ElectrodeArray::Wenner || parse.refusal) return;
  // Comment lines may carry station details, which Load has no notion of:
  // the points are what must agree.
  TSoundingData points = parse.data;
  points.SetStation(load.data.Station());
  FUZZ_CHECK(points == load.data, "the data text reads otherwise than Load reads it");
}

bool Within(double value) { return value >= 1e-12 && value <= 1e12; }

void CheckSound(const TSoundingData& data, std::optional<ElectrodeArray> asked) {
  if (asked) FUZZ_CHECK(data.Array() == *asked, "the array is not the one asked for");
  for (int i = 1; i <= data.Count(); ++i) {
    const double ab2 = data.AB2(i);
    const double mn2 = data.MN2(i);
    const double err = data.ErrorPercent(i);
    FUZZ_CHECK(Within(ab2) && Within(data.Measured(i)), "point %d: AB/2 %a, rhoa %a", i, ab2, data.Measured(i));
    FUZZ_CHECK(data.Calculated(i) == 0, "point %d has a calculated value", i);
    FUZZ_CHECK(!data.HasMN2() || (Within(mn2) && mn2 < ab2), "point %d: MN/2 %a, AB/2 %a", i, mn2, ab2);
    FUZZ_CHECK(data.Array() != ElectrodeArray::Wenner || SameBits(3 * mn2, ab2), "Wenner point %d: AB/2 %a, MN/2 %a", i,
               ab2, mn2);
    FUZZ_CHECK(!data.HasErrors() || (err >= 1e-3 && err <= 100), "point %d: err %a", i, err);
    if (IsFourElectrodeArray(data.Array())) {
      const ElectrodeSpacing spacing = data.Spacing(i);
      FUZZ_CHECK(spacing.ab2 == ab2 && !FourElectrodeProblem(spacing) && !data.HasMN2(),
                 "four-electrode point %d: abscissa %a of AB/2 %a, or electrodes that measure nothing", i, spacing.ab2,
                 ab2);
    }
  }
}

std::string Number(double value, bool decimalComma) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;  // shortest, exact
  std::string text(buffer, end);
  if (decimalComma)
    for (char& c : text) c = c == '.' ? ',' : c;
  return text;
}

struct Layout {
  const char* separator;
  bool decimalComma;
  const char* names[4];  // AB/2, MN/2, rhoa, err
};

constexpr Layout kLayouts[] = {
    {",", false, {"ab2", "mn2", "rhoa", "err"}},
    {";", true, {"AB/2 (m)", "MN/2 [m]", "rho_a (ohm.m)", "error %"}},
    {"\t", true, {"ab/2", "mn/2", "\xCF\x81" "a", "err"}},
    {"   ", false, {"AB2 (m)", "mn2", "app_res [ohm m]", "err %"}},
};

// What was read, as a Schlumberger table with every column it has.
std::string AsTable(const TSoundingData& data, const Layout& layout) {
  const std::string separator = layout.separator;
  // The station goes first as comment lines, as the CSV exports write it.
  std::string text = "\xEF\xBB\xBF" + StationCommentLines(data.Station()) + layout.names[0] + separator + layout.names[2];
  if (data.HasMN2()) text += separator + layout.names[1];
  if (data.HasErrors()) text += separator + layout.names[3];
  if (data.HasChargeability()) text += separator + "m (mV/V)";
  if (data.HasUnused()) text += separator + "use";
  text += "\r\n# written again\r\n";
  for (int i = 1; i <= data.Count(); ++i) {
    text += Number(data.AB2(i), layout.decimalComma) + separator + Number(data.Measured(i), layout.decimalComma);
    if (data.HasMN2()) text += separator + Number(data.MN2(i), layout.decimalComma);
    if (data.HasErrors()) text += separator + Number(data.ErrorPercent(i), layout.decimalComma);
    if (data.HasChargeability()) text += separator + Number(data.Chargeability(i), layout.decimalComma);
    if (data.HasUnused()) text += separator + (data.Used(i) ? "1" : "0");
    text += "\r\n";
  }
  return text;
}

void CheckWrittenAgain(const TSoundingData& data) {
  // Written as AB/2 tables: the four-electrode arrays have no such form.
  if (IsFourElectrodeArray(data.Array())) return;
  TSoundingData asSchlumberger = data;
  asSchlumberger.SetArray(ElectrodeArray::Schlumberger);
  for (const Layout& layout : kLayouts) {
    const SoundingFileParse again = ParseSoundingFile(AsTable(data, layout), ElectrodeArray::Schlumberger);
    FUZZ_CHECK(!again.refusal, "written again with '%s' it is refused: %s", layout.separator,
               again.refusal->Text().c_str());
    FUZZ_CHECK(again.data == asSchlumberger, "written again with '%s' it reads other numbers", layout.separator);
  }
}

// Counts what the measured curve draws.
class CountingPlot final : public PlotPort {
 public:
  int points = 0;
  int joins = 0;
  bool joinsOneMN2 = true;
  void ClearData(int) override {}
  void AddXY(long double, long double, std::uint32_t, int) override { ++points; }
  void JoinXY(long double x1, long double, long double x2, long double, std::uint32_t, int) override {
    ++joins;
    joinsOneMN2 = joinsOneMN2 && x1 <= x2;
  }
};

void CheckCalculation(const TSoundingData& data) {
  TSoundingData calculated = data;
  std::vector<std::string> lines;
  try {
    // The short filter has no four-electrode points (Calculate and calc
    // refuse those soundings before): they take the accurate engine.
    WriteCalculatedLines(DefaultLayerModel(), calculated, lines,
                         IsFourElectrodeArray(data.Array()) ? ForwardEngine::Accurate : ForwardEngine::Filter70);
    for (int i = 1; i <= calculated.Count(); ++i)
      FUZZ_CHECK(calculated.Calculated(i) > 0 && std::isfinite(calculated.Calculated(i)), "point %d calculates %a", i,
                 calculated.Calculated(i));
  } catch (const FloatingPointError&) {
    // Spacings beyond the filter's reach; the point is named by the lines.
  }
  CountingPlot plot;
  PlotMeasuredPoints(data, plot);
  int expectedJoins = 0;
  for (const std::vector<int>& segment : MeasuredSegments(data)) {
    for (std::size_t k = 1; k < segment.size(); ++k)
      FUZZ_CHECK(data.MN2(segment[k]) == data.MN2(segment[0]) && data.AB2(segment[k - 1]) <= data.AB2(segment[k]),
                 "a segment mixes MN/2 or runs back");
    expectedJoins += static_cast<int>(segment.size()) - 1;
  }
  FUZZ_CHECK(plot.points == data.Count() && plot.joins == expectedJoins && plot.joinsOneMN2,
             "%d points and %d joins drawn for %d points and %d joins", plot.points, plot.joins, data.Count(),
             expectedJoins);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(bytes), size);
  std::optional<ElectrodeArray> asked;
  if (!text.empty() && (text[0] == '\x01' || text[0] == '\x02')) {
    asked = text[0] == '\x01' ? ElectrodeArray::Schlumberger : ElectrodeArray::Wenner;
    text.remove_prefix(1);
  }

  const SoundingFileParse parse = ParseSoundingFile(text, asked);
  const std::size_t lineCount = SplitTextLines(WithoutByteOrderMark(text)).size();
  if (parse.refusal) {
    const SoundingFileRefusal& refusal = *parse.refusal;
    FUZZ_CHECK(refusal.line >= 1 && static_cast<std::size_t>(refusal.line) <= lineCount + 1, "refused at line %d of %zu",
               refusal.line, lineCount);
    FUZZ_CHECK(refusal.column >= 0 && !refusal.message.empty(), "refused at column %d with \"%s\"", refusal.column,
               refusal.message.c_str());
    FUZZ_CHECK(parse.data.Count() == 0, "a refusal with data");
  }

  std::size_t skipped = 0;
  const std::vector<std::string> fromFirst = FromFirstRealLine(text, skipped);
  if (IsDataText(fromFirst)) {
    CheckAgainstLoad(parse, fromFirst, asked);
    if (!parse.refusal) {
      CheckSound(parse.data, asked);
      CheckCalculation(parse.data);
    }
    return 0;
  }
  if (parse.refusal) return 0;
  FUZZ_CHECK(parse.data.Count() > 0, "a table without points was read");
  CheckSound(parse.data, asked);
  CheckWrittenAgain(parse.data);
  CheckCalculation(parse.data);
  return 0;
}
