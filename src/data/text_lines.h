#pragma once
// The lines of a multi-line text box, by the usual text-list convention: a
// line break ends a line, so a text that ends in a line break has no extra
// empty last line, and an empty text has no lines at all.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrava {

// The lines of a text one after the other, as views into it. A file is read
// through this rather than as a list of lines: a list costs a string for
// every line, and a file of blank lines would take many times its size.
class TextLineCursor {
 public:
  explicit TextLineCursor(std::string_view text) noexcept : text_(text) {}
  // The next line, or nothing after the last one.
  std::optional<std::string_view> Next() noexcept;
  // The number of the line Next gave last, from 1.
  int Number() const noexcept { return number_; }

 private:
  std::string_view text_;
  std::size_t start_ = 0;
  int number_ = 0;
};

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
