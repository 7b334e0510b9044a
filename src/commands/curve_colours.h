#pragma once
// The colours of the curves, profiles and bars, each named for what it
// shows, so the window, the report and the command line's pictures draw the
// same thing in the same colour. Values are $BBGGRR, as the plot panel takes
// them; QColorOf (report/qcolor_of.h) gives them to a QPainter.
#include <cstdint>

namespace kestrava {

// The measured apparent resistivities (red).
inline constexpr std::uint32_t kMeasuredColor = 0x0000FF;
// The model in hand: its calculated curve, its profile, the curve plot's pen (blue).
inline constexpr std::uint32_t kCalculatedColor = 0xFF0000;
// The fitted model's profile (green).
inline constexpr std::uint32_t kFittedProfileColor = 0x008000;
// The smooth model, as curve and as profile (orange).
inline constexpr std::uint32_t kSmoothModelColor = 0x0080FF;
// Measured values divided by their segment's factor (green).
inline constexpr std::uint32_t kCorrectedPointColor = 0x008000;
// The mark around a point the fit found an outlier (purple).
inline constexpr std::uint32_t kOutlierColor = 0xA000A0;
// A point's misfit bar in the curve view (dark grey).
inline constexpr std::uint32_t kMisfitBarColor = 0x606060;
// The depth of investigation line on a profile (dark grey).
inline constexpr std::uint32_t kDepthOfInvestigationColor = 0x606060;
// The shade below the depth of investigation on the window's profile (light grey).
inline constexpr std::uint32_t kDoiShadeColor = 0xE0E0E0;
// The misfit of each layer count (blue), and of the suggested count (green).
inline constexpr std::uint32_t kScanBarColor = 0xFF0000;
inline constexpr std::uint32_t kSuggestedBarColor = 0x008000;

}  // namespace kestrava
