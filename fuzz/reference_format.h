#pragma once
// A second, deliberately plain reading of the data text format, written from
// its rules and sharing no code with src/data: the fuzz targets compare the
// program's fast readers against it. Slow is fine here; obvious is the point.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reference {

// Blanks or tabs, an optional sign, at least one digit, nothing after; the
// value must fit 32 bits.
std::optional<int> Integer(std::string_view text);

// Blanks around it ignored; an optional sign, digits with at most one point
// (at least one digit), an optional exponent; converted by the C library.
// Empty when the grammar fails or the magnitude overflows a double.
std::optional<double> Number(std::string_view text);

// The field splitter step by step: one blank on each side, commas and tabs
// turned into blanks, a field ends where a non-blank meets a blank; at most
// three fields.
std::vector<std::string> Fields(std::string_view line);

enum class Outcome { Loaded, NumberOfData, LineCount, Lines, AB2, RhoApp };

struct Parse {
  Outcome outcome = Outcome::NumberOfData;
  std::vector<double> ab2;  // the points, from point 1, when Loaded
  std::vector<double> measured;
};

// Load's checks in their order; a negative count is refused like a bad one.
Parse DataText(const std::vector<std::string>& lines);

// What printf("%9.1f %9.2f %9.2f ") writes, in the C locale, except that AB/2
// and the measured value get one more decimal at a time until they read back.
std::string DataLine(double ab2, double measured, double calculated);

}  // namespace reference
