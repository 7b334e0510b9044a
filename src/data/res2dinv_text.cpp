#include "data/res2dinv_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>
#include <numbers>
#include <optional>
#include <vector>

namespace kestrava {

// Named rather than anonymous: a unity build joins this file with the other
// readers, whose helpers have the same short names.
namespace general_array {

// The file's lines, ending in LF, CR LF or CR, without their ends.
std::vector<std::string_view> FileLines(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n' && bytes[i] != '\r') continue;
    lines.push_back(bytes.substr(start, i - start));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// The fields of a line, which blanks, tabs or commas separate.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  const auto separator = [](char c) { return c == ' ' || c == '\t' || c == ','; };
  while (i < line.size()) {
    while (i < line.size() && separator(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !separator(line[i])) ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

std::optional<double> Number(std::string_view field) {
  if (field.starts_with('+')) field.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || end != field.data() + field.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The line's one number, if it holds a number alone.
std::optional<double> LoneNumber(const std::vector<std::string_view>& lines, std::size_t index) {
  if (index >= lines.size()) return std::nullopt;
  const std::vector<std::string_view> fields = Fields(lines[index]);
  if (fields.size() != 1) return std::nullopt;
  return Number(fields[0]);
}

bool IsInteger(std::optional<double> value) { return value && std::floor(*value) == *value; }

[[noreturn]] void Refuse(std::size_t index, const std::string& why) {
  throw Res2DInvRefused("line " + std::to_string(index + 1) + ": " + why);
}

// The header line's number, which must be one of the integers from..to.
int HeaderInteger(const std::vector<std::string_view>& lines, std::size_t index, int from, int to, const char* what) {
  const std::optional<double> value = LoneNumber(lines, index);
  if (!IsInteger(value) || *value < from || *value > to)
    Refuse(index, std::string("expected ") + what);
  return static_cast<int>(*value);
}

std::string Text(std::string_view text) { return std::string(text); }

std::string Formatted(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

}  // namespace general_array

using namespace general_array;

bool IsRes2DInvGeneralArray(std::string_view bytes) {
  // Only the first lines matter; a large file is not split whole for them.
  const std::vector<std::string_view> lines = FileLines(bytes.substr(0, 4096));
  if (lines.size() < 4) return false;
  const std::optional<double> arrayType = LoneNumber(lines, 2);
  return LoneNumber(lines, 1) && arrayType && *arrayType == 11 && IsInteger(LoneNumber(lines, 3));
}

std::string Res2DInvSoundingText(std::string_view bytes, std::string& note) {
  note.clear();
  const std::vector<std::string_view> lines = FileLines(bytes);
  const std::optional<double> spacing = LoneNumber(lines, 1);
  if (!spacing || *spacing <= 0) Refuse(1, "expected the unit electrode spacing, a number above 0");
  HeaderInteger(lines, 2, 11, 11, "11, the general array");
  HeaderInteger(lines, 3, -1000000, 1000000, "the sub-array type, an integer");
  const bool resistance = HeaderInteger(lines, 5, 0, 1, "0 (apparent resistivity) or 1 (resistance)") == 1;
  const int count = HeaderInteger(lines, 6, 1, 10000000, "the number of readings, an integer above 0");
  HeaderInteger(lines, 7, 0, 2, "the type of x-location, 0, 1 or 2");
  const bool chargeability = HeaderInteger(lines, 8, 0, 1, "0 or 1 for chargeability") == 1;
  std::size_t first = 9;
  if (chargeability) {
    if (lines.size() <= 9 || Fields(lines[9]).empty()) Refuse(9, "expected \"Chargeability\"");
    const std::vector<std::string_view> unit = Fields(lines.size() > 10 ? lines[10] : std::string_view());
    std::string key;
    for (const std::string_view field : unit)
      for (const char c : field) key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // An integral chargeability (ms) is the apparent chargeability times
    // the window's length, and which window the readings integrate is the
    // instrument's business: the table reader refuses it alike.
    if (key == "msec" || key == "ms")
      Refuse(10, "chargeability in msec is an integral chargeability, which this program takes only in mV/V; "
                 "expected mV/V");
    if (key != "mv/v") Refuse(10, "expected the chargeability's unit, mV/V");
    first = 12;  // the delay and integration times are not needed for mV/V
  }

  // The table: its header on the line before the first reading, every line
  // above it a blank comment, so that line numbers stay the file's.
  std::string text;
  for (std::size_t i = 0; i + 1 < first; ++i) text += "#\n";
  // Each midpoint is a station of the line the readings make, placed at its
  // midpoint: the line readers take such a table as a line, the sounding
  // readers a table of one station as a sounding.
  text += chargeability ? "station,x,AM,AN,BM,BN,rhoa,m (mV/V)\n" : "station,x,AM,AN,BM,BN,rhoa\n";

  // The stations' midpoints, each the first of its readings gave; sorted,
  // so that a 2-D survey's thousands of midpoints are found at once.
  std::set<double> midpoints;
  const std::size_t expected = chargeability ? 11 : 10;
  for (std::size_t index = first; index < first + static_cast<std::size_t>(count); ++index) {
    if (index >= lines.size())
      Refuse(index, "the file ends after " + std::to_string(index - first) + " of the " + std::to_string(count) +
                        " readings line 7 declares");
    const std::vector<std::string_view> fields = Fields(lines[index]);
    if (fields.empty())
      Refuse(index, "expected a reading, found an empty line");
    const std::optional<double> electrodes = Number(fields[0]);
    if (!electrodes || *electrodes != 4)
      Refuse(index, "expected 4 electrodes (C1, C2, P1, P2), found " + Text(fields[0]));
    if (fields.size() < expected)
      Refuse(index, "expected " + std::to_string(expected) + " numbers (4, x and z of C1, C2, P1, P2, the value" +
                        (chargeability ? ", the chargeability)" : ")") + ", found " + std::to_string(fields.size()));
    std::vector<double> values;
    for (std::size_t f = 0; f < expected; ++f) {
      const std::optional<double> value = Number(fields[f]);
      if (!value) Refuse(index, "field " + std::to_string(f + 1) + " (" + Text(fields[f]) + ") is not a number");
      values.push_back(*value);
    }
    const double c1 = values[1], c2 = values[3], p1 = values[5], p2 = values[7];
    const double am = std::abs(p1 - c1), an = std::abs(p2 - c1), bm = std::abs(p1 - c2), bn = std::abs(p2 - c2);
    if (am == 0 || an == 0 || bm == 0 || bn == 0)
      Refuse(index, "a current and a potential electrode stand at one x, where no geometric factor exists");
    const double k = 2 * std::numbers::pi / (1 / am - 1 / bm - 1 / an + 1 / bn);
    if (!std::isfinite(k) || k == 0)
      Refuse(index, "the four positions have no finite geometric factor (the potential electrodes stand where the "
                    "current's potential is equal)");
    const double rhoa = resistance ? values[9] * k : values[9];
    if (!std::isfinite(rhoa)) Refuse(index, "the resistance times the geometric factor overflows");

    // Midpoints within a thousandth of the unit spacing are one sounding's.
    const double midpoint = (c1 + c2) / 2;
    const double tolerance = 1e-3 * *spacing;
    auto near = midpoints.lower_bound(midpoint - tolerance);
    if (near == midpoints.end() || *near > midpoint + tolerance)
      near = midpoints.insert(midpoint).first;

    // Every row of a station gives the place its first reading gave.
    text += "x=" + Formatted(*near) + ',' + Formatted(*near) + ',';
    text += Formatted(am) + ',' + Formatted(an) + ',' + Formatted(bm) + ',' + Formatted(bn) + ',' + Formatted(rhoa);
    if (chargeability) text += ',' + Formatted(values[10]);
    text += '\n';
  }
  note = "Res2DInv general array, " + std::to_string(count) + (count == 1 ? " reading" : " readings") +
         ", " + std::to_string(midpoints.size()) +
         (midpoints.size() == 1 ? " sounding" : " soundings") + ", chargeability: " + (chargeability ? "yes" : "no");
  return text;
}

}  // namespace kestrava
