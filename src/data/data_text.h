#pragma once
// The sounding data text: line 0 the number of points n, lines 1 ... n one
// point each (AB/2, measured, calculated), anything after line n ignored.
#include <span>
#include <string>
#include <vector>

#include "data/sounding_data.h"

namespace kestrava {

// The failures of reading a data text, in the order the checks are made.
enum class DataTextError {
  None,
  NumberOfData,  // line 0 missing, not an integer, or negative
  LineCount,     // fewer than n data lines
  Lines,         // a data line with fewer than three fields
  AB2,           // field 1 not a number
  RhoApp,        // field 2 not a number
};

// The status bar message for an error, leading blank included; empty for None.
const char* DataTextMessage(DataTextError error) noexcept;

struct DataTextParse {
  DataTextError error = DataTextError::None;
  TSoundingData data;  // the points read; empty unless error is None
};

// Reads the count line and then the data lines one by one, stopping at the
// first failure, so an early bad line is reported even when a later one is bad
// in another way. Field 3 must be present but is not read: every calculated
// value is 0. Only lines that exist are ever reserved for, so a count far
// beyond the text fails on the first missing line without a large allocation.
DataTextParse ParseDataText(std::span<const std::string> lines);

// The count as written on line 0: a plain integer without blanks.
std::string DataCountLine(int count);

// The count line and one FormatDataLine line per point.
std::vector<std::string> FormatDataText(const TSoundingData& data);

}  // namespace kestrava
