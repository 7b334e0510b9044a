#pragma once
// Which forward model computes an apparent resistivity.
//
// Filter70 is the short Schlumberger filter the Calculate command has always
// used: exact to its own table, but a few 1e-4 off a homogeneous earth and
// percent-level wrong (even negative) at strong contrasts. Accurate is the
// long-filter engine with the top resistivity taken out analytically (see
// model/accurate_apparent_resistivity.h): within 1e-7 of the exact two-layer
// image series for contrasts 1e-6 ... 1e6. Interpretation uses Accurate
// unless the user asks for the short filter to compare with it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrava {

enum class ForwardEngine { Accurate, Filter70 };

// What an interpretation computes with unless the user asks otherwise.
inline constexpr ForwardEngine kDefaultForwardEngine = ForwardEngine::Accurate;

// "accurate" or "filter70": the word the JSON output, the project file and
// the tables use.
std::string_view ForwardEngineName(ForwardEngine engine) noexcept;

// "accurate", "filter70" or "70" (case-insensitive); nothing otherwise.
std::optional<ForwardEngine> ParseForwardEngine(std::string_view text) noexcept;

// The words ParseForwardEngine takes, for a command line's list of choices:
// "70", "filter70", "accurate".
std::vector<std::string> ForwardEngineWords();

}  // namespace kestrava
