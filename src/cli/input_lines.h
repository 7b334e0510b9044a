#pragma once
// Small rules about input lines that both input forms share.
#include <string_view>

namespace kestrava {

// Without leading and trailing blanks and tabs.
std::string_view TrimBlanks(std::string_view text) noexcept;

// A blank line or a '#' comment: notes a user keeps beside the numbers.
bool IsSkippedLine(std::string_view line) noexcept;

}  // namespace kestrava
