#include "inversion/parameters.h"

#include <cctype>
#include <charconv>

namespace kestrava {

std::string ParameterName(ParameterId id) {
  return (id.kind == ParameterKind::Resistivity ? "rho" : "h") + std::to_string(id.layer);
}

std::optional<ParameterId> ParseParameterName(std::string_view text) {
  auto startsWith = [&text](std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
  };
  ParameterId id;
  std::string_view digits;
  if (startsWith("rho")) {
    id.kind = ParameterKind::Resistivity;
    digits = text.substr(3);
  } else if (startsWith("h")) {
    id.kind = ParameterKind::Thickness;
    digits = text.substr(1);
  } else {
    return std::nullopt;
  }
  // Plain digits only: no sign, blank or leading zero, so each name has one spelling.
  if (digits.empty() || digits.size() > 2 || digits[0] < '1' || digits[0] > '9') return std::nullopt;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id.layer);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return id;
}

std::vector<ParameterId> ModelParameters(int layerCount) {
  std::vector<ParameterId> parameters;
  for (int i = 1; i <= layerCount; ++i) parameters.push_back({ParameterKind::Resistivity, i});
  for (int i = 1; i < layerCount; ++i) parameters.push_back({ParameterKind::Thickness, i});
  return parameters;
}

}  // namespace kestrava
