#pragma once
// The plot panel's small picture: 23 × 23 pixels in five colours (a black
// frame with open corners around a white field, a silver cross through the
// middle and a red sounding-like curve), as XPM text. It is registered at
// program start in the resource list as "tplotpanel" of type "XPM"; the main
// window uses it as its icon.

#include <string_view>

namespace kestrava {

inline constexpr std::string_view kPlotPanelResourceName = "tplotpanel";
inline constexpr std::string_view kPlotPanelResourceType = "XPM";

// The picture as the text of an XPM file.
std::string_view PlotPanelPictureXpm();

// Adds the picture to lcl::LazarusResources() unless an entry of its name is
// already there. Runs on its own at program start; calling it again is harmless.
void RegisterPlotPanelPicture();

}  // namespace kestrava
