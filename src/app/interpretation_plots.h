#pragma once
// The two plots of the Interpretation page: the model profile (resistivity
// against depth, depth growing downward) and the misfit of each layer count
// as bars. The geometry is plain and tested apart; the panels only draw it.

#include "commands/curve_colours.h"
#include "inversion/layer_scan.h"
#include "model/layer_model.h"
#include "plotpanel/plot_panel.h"
#include "report/model_profile.h"

#include <QRect>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrava {

inline constexpr int kStartProfileLayer = 1;
inline constexpr int kFittedProfileLayer = 2;
inline constexpr int kSmoothProfileLayer = 3;
// Below the smooth model's depth of investigation and above the bottom of
// its poorly resolved zone at the top the profile is shaded:
// lines of this grey across the plot, one to half a pixel row, beneath every
// model line.
inline constexpr int kDoiShadeLayer = 0;
inline constexpr int kScanBarLayer = 1;
inline constexpr int kSuggestedBarLayer = 2;

// Decades of resistivity up to this are marked in digits on the profile,
// larger ones as 1E4 and up.
inline constexpr long double kLargestPlainProfileDecade = 1000;

// A mark of an axis as written: its rank (a decade's exponent), the pixel
// it is centred on, its text and the text's width in pixels.
struct AxisLabel {
  int rank = 0;
  int position = 0;
  std::string text;
  int width = 0;
};

// The marks to write of `marks`: those whose rank is a multiple of the
// smallest step at which neighbouring texts, each centred on its position,
// stay at least `gap` pixels apart. In position order.
std::vector<AxisLabel> SpacedLabels(std::vector<AxisLabel> marks, int gap);

// Creates the panels on `owner`, configured but empty.
TPlotPanel* CreateProfilePlot(QWidget* owner, const QRect& bounds);
TPlotPanel* CreateScanPlot(QWidget* owner, const QRect& bounds);

// Empties them and gives them back the axes they were created with.
void ClearProfiles(TPlotPanel& panel);
void ClearScan(TPlotPanel& panel);

// Redraws the profile with the start model, the fitted one and the smooth
// one (each may be null), on a logarithmic resistivity axis of the whole
// decades that hold every layer (DecadesHolding). The depth axis is that of
// the layered models where there are any: the smooth model's thin layers
// reach to the largest spacing and would squeeze them; it is cut there.
// doi: the smooth model's depth of investigation, shaded below, where known;
// nearSurface: the bottom of its poorly resolved zone at the top (0: none),
// shaded above.
void ShowProfiles(TPlotPanel& panel, const TLayerModel* start, const TLayerModel* fitted,
                  const TLayerModel* smooth = nullptr, std::optional<double> doi = std::nullopt,
                  double nearSurface = 0);
// One bar of RMS % per layer count on a logarithmic scale, the suggested
// count's in its own colour.
void ShowScan(TPlotPanel& panel, const LayerScan& scan);

}  // namespace kestrava
