#pragma once
// The sounding curve on paper and in pictures: the measured points in red
// and the model's curve as a blue line on log-log axes of whole decades;
// points left out of the fits hollow, a fit's outliers in purple squares and
// the values its segment factors corrected as green diamonds, as the curve
// view shows them.
#include <QImage>
#include <QPainter>
#include <optional>
#include <string>
#include <vector>

#include "commands/curve_colours.h"
#include "data/sounding_data.h"
#include "inversion/fit_result.h"
#include "report/chart.h"
#include "report/model_curve.h"
#include "report/qcolor_of.h"

namespace kestrava {

inline const QColor kMeasuredPointColour = QColorOf(kMeasuredColor);
inline const QColor kModelCurveColour = QColorOf(kCalculatedColor);
inline const QColor kCorrectedPointColour = QColorOf(kCorrectedPointColor);
inline const QColor kOutlierMarkColour = QColorOf(kOutlierColor);

// The chart of the data and curves in box: axes of the whole decades that
// hold every point and curve value a logarithmic axis can show.
ChartLayout SoundingChartLayout(const QRectF& box, double fontUnits, const TSoundingData& data,
                                const std::vector<std::vector<CurvePoint>>& curves);

// The frame with title and legend, the curves, then the points above them:
// filled where used, hollow where left out (data.Used). Of a fit (where
// given), each outlier framed by a square, and where it shifted segments
// each point's value divided by its segment's factor (other than 1) beside
// the point as measured.
void PaintSoundingCurve(QPainter& painter, const ChartLayout& layout, const TSoundingData& data,
                        const std::vector<std::vector<CurvePoint>>& curves, const std::string& title,
                        const FitResult* fit = nullptr);

// The same on a white picture of size pixels (the plot of kestrava-cli).
QImage SoundingCurveImage(const TSoundingData& data, const std::vector<std::vector<CurvePoint>>& curves,
                          const std::string& title, QSize size);
// Where SoundingCurveImage puts its chart.
ChartLayout SoundingCurveImageLayout(const TSoundingData& data, const std::vector<std::vector<CurvePoint>>& curves,
                                     QSize size);

inline const QColor kSmoothProfileColour = QColorOf(kSmoothModelColor);

// A model's profile in green: resistivity against depth, depth downward to
// ProfileBottom. A smooth model, where given, is drawn over it in orange,
// its resistivities on the axis too, its depth cut where the layered
// model's profile ends (its thin layers reach much deeper). A depth of
// investigation, where given, is a dashed line across the chart, labelled
// "DOI", the depth axis reaching below it.
ChartLayout ProfileChartLayout(const QRectF& box, double fontUnits, const TLayerModel& model,
                               const TLayerModel* smooth = nullptr,
                               std::optional<double> depthOfInvestigation = std::nullopt);
void PaintProfile(QPainter& painter, const ChartLayout& layout, const TLayerModel& model, const std::string& title,
                  const TLayerModel* smooth = nullptr, std::optional<double> depthOfInvestigation = std::nullopt);

inline const QColor kDepthOfInvestigationColour = QColorOf(kDepthOfInvestigationColor);

}  // namespace kestrava
