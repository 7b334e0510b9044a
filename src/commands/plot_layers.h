#pragma once
// Where the commands put their points on the plot: the measured curve in red
// on layer 1, the calculated one in blue on layer 2, drawn over it.
#include <cstdint>

namespace kestrava {

inline constexpr int kMeasuredLayer = 1;
inline constexpr int kCalculatedLayer = 2;
inline constexpr std::uint32_t kMeasuredColor = 0x0000FF;    // red, $BBGGRR
inline constexpr std::uint32_t kCalculatedColor = 0xFF0000;  // blue, $BBGGRR

}  // namespace kestrava
