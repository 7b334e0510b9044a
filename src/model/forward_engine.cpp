#include "model/forward_engine.h"

#include <algorithm>
#include <cctype>

namespace kestrava {

namespace {

constexpr std::string_view kAccurateWord = "accurate";
constexpr std::string_view kFilter70Word = "filter70";
// The filter's length alone, as the Calculate command has always been asked.
constexpr std::string_view kFilter70ShortWord = "70";

bool EqualsIgnoringCase(std::string_view a, std::string_view b) noexcept {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::string_view ForwardEngineName(ForwardEngine engine) noexcept {
  return engine == ForwardEngine::Filter70 ? kFilter70Word : kAccurateWord;
}

std::optional<ForwardEngine> ParseForwardEngine(std::string_view text) noexcept {
  if (EqualsIgnoringCase(text, kAccurateWord)) return ForwardEngine::Accurate;
  if (EqualsIgnoringCase(text, kFilter70Word) || text == kFilter70ShortWord) return ForwardEngine::Filter70;
  return std::nullopt;
}

std::vector<std::string> ForwardEngineWords() {
  return {std::string(kFilter70ShortWord), std::string(kFilter70Word), std::string(kAccurateWord)};
}

}  // namespace kestrava
