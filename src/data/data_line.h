#pragma once
// One line of the sounding data text: AB/2, measured and calculated apparent
// resistivity.
#include <array>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace kestrava {

struct DataLineFields {
  int found = 0;  // 0 to 3
  // Views into the line given to SplitDataLine; fields not found are empty.
  std::array<std::string_view, 3> field;
};

// Splits a data line into its first three fields. Fields are separated by any
// run of blanks, commas and tabs, with leading and trailing separators
// allowed; every other character, control characters included, belongs to a
// field. Later fields are not looked at.
DataLineFields SplitDataLine(std::string_view line) noexcept;
// The fields view into the line, so a temporary string cannot be split.
template <typename T>
  requires std::same_as<std::remove_cvref_t<T>, std::string> && (!std::is_lvalue_reference_v<T>)
DataLineFields SplitDataLine(T&& line) = delete;

// "%9.1f %9.2f %9.2f ": the form Calculate and the start-up text write, with
// one blank at the end. AB/2 and the measured value get more decimals where
// one (two) would not read back to the value itself: 9.787 is written
// "    9.787", not "      9.8", so loading the text again changes no point.
std::string FormatDataLine(double ab2, double measured, double calculated);

// "%9.1f %9.2f %9.2f": the form Show example writes, with the same care for
// the digits. Both forms read back alike.
std::string FormatDataLineWithoutTrailingBlank(double ab2, double measured, double calculated);

}  // namespace kestrava
