#pragma once
// The lines of a multi-line text box, by the usual text-list convention: a
// line break ends a line, so a text that ends in a line break has no extra
// empty last line, and an empty text has no lines at all.
#include <string>
#include <string_view>
#include <vector>

namespace kestrava {

// Breaks are LF, CR LF or a lone CR (pasted text comes with any of them).
std::vector<std::string> SplitTextLines(std::string_view text);

// Every line followed by LF, so SplitTextLines gives the same lines back.
std::string JoinTextLines(const std::vector<std::string>& lines);

// Without leading and trailing blanks and tabs.
std::string_view TrimBlanks(std::string_view text) noexcept;

// A blank line or a '#' comment: notes a user keeps beside the numbers of a
// file.
bool IsSkippedLine(std::string_view line) noexcept;

}  // namespace kestrava
