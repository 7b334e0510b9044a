#include "data/text_lines.h"

namespace kestrava {

std::optional<std::string_view> TextLineCursor::Next() noexcept {
  if (start_ >= text_.size()) return std::nullopt;
  ++number_;
  const std::size_t lineBreak = text_.find_first_of("\r\n", start_);
  if (lineBreak == std::string_view::npos) {
    const std::string_view line = text_.substr(start_);
    start_ = text_.size();
    return line;
  }
  const std::string_view line = text_.substr(start_, lineBreak - start_);
  start_ = lineBreak + 1;
  if (text_[lineBreak] == '\r' && start_ < text_.size() && text_[start_] == '\n') ++start_;
  return line;
}

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  TextLineCursor cursor(text);
  while (const std::optional<std::string_view> line = cursor.Next()) lines.emplace_back(*line);
  return lines;
}

std::string JoinTextLines(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 1;
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

std::string_view TrimBlanks(std::string_view text) noexcept {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool IsSkippedLine(std::string_view line) noexcept {
  const std::string_view trimmed = TrimBlanks(line);
  return trimmed.empty() || trimmed.front() == '#';
}

}  // namespace kestrava
