#include "model/forward_engine.h"

#include <algorithm>
#include <cctype>

namespace kestrava {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) noexcept {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::string_view ForwardEngineName(ForwardEngine engine) noexcept {
  return engine == ForwardEngine::Filter70 ? "filter70" : "accurate";
}

std::optional<ForwardEngine> ParseForwardEngine(std::string_view text) noexcept {
  if (EqualsIgnoringCase(text, "accurate")) return ForwardEngine::Accurate;
  if (EqualsIgnoringCase(text, "filter70") || text == "70") return ForwardEngine::Filter70;
  return std::nullopt;
}

}  // namespace kestrava
