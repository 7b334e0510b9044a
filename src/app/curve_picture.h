#pragma once
// The Interpretation page's curve view as a picture: the measured points on
// log-log axes with their error bars, the fitted model's curve and the
// smooth model's on dense spacings, and each point's misfit in a strip
// underneath. Three steps, each usable without a window: what to draw
// (CurveContentOf, from the data and the results), where it goes in a given
// size (LayOutCurve, plain pixel values a test can read), and the painting
// itself (PaintCurve, onto any QPainter).

#include "data/sounding_data.h"
#include "commands/curve_colours.h"
#include "report/qcolor_of.h"
#include "inversion/fit_result.h"
#include "inversion/smooth_model.h"

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

namespace kestrava {

// One measured point as the view shows it.
struct CurvePoint {
  int number = 0;      // 1-based, as the tables number the points
  double spacing = 0;  // the abscissa: AB/2, or the Wenner spacing a
  double measured = 0;
  double errorPercent = 0;  // 0: no error bar
  bool used = true;         // a point left out of the fits is drawn hollow
  bool outlier = false;
  // The measured value divided by its segment's factor, where the fit
  // shifted the segment by other than 1: what the fit compared.
  std::optional<double> corrected;
  // 100 (f calc - meas) / meas against the fit shown, as the data tab gives it.
  std::optional<double> misfitPercent;
};

// A curve on dense spacings: (abscissa, apparent resistivity) pairs.
using CurveLine = std::vector<QPointF>;

struct CurveContent {
  std::vector<CurvePoint> points;
  // One line per MN/2 segment: a finite dipole's curve depends on it.
  std::vector<CurveLine> fitted;
  std::vector<CurveLine> smooth;
  QString abscissaName = QStringLiteral("AB/2, m");
};

// What `data` and the results shown for it draw. `result` and `smooth` may
// be null; a result whose calculated values do not match the data's points
// is not drawn (it belongs to other data). The fitted curve is computed with
// the forward engine the fit used; a curve that cannot be computed is left
// out rather than drawn wrong.
CurveContent CurveContentOf(const TSoundingData& data, const FitResult* result, const SmoothModel* smooth);

// The spacings (AB/2, MN/2) a segment's dense curve is evaluated at: from its
// smallest to its largest AB/2, 24 per decade, both ends included.
std::vector<double> DenseAbscissae(double first, double last);

// Where each part of the picture goes in a picture of a given size.
struct CurveMark {
  int number = 0;
  QPointF centre;
  bool hollow = false;
  bool outlier = false;
  std::optional<QPointF> corrected;
  // The error bar's ends (rows), where the point carries an error.
  std::optional<std::pair<double, double>> errorBar;
  // The misfit bar in the strip, from its zero line; nothing without a fit.
  std::optional<QRectF> misfitBar;
};

struct CurveTick {
  double position = 0;  // column (abscissa) or row (ordinate)
  QString label;        // empty for a tick without a label
};

struct CurveGeometry {
  QSize size;
  QRectF plot;
  // Empty where no fit is shown: there is no misfit to draw.
  QRectF misfitStrip;
  double misfitScalePercent = 0;  // the misfit at the strip's edge
  // log10 of the corners' values.
  double logXMin = 0, logXMax = 1, logYMin = 0, logYMax = 1;
  std::vector<CurveMark> marks;
  std::vector<QPolygonF> fitted;
  std::vector<QPolygonF> smooth;
  std::vector<CurveTick> xTicks, yTicks;
  bool legend = false;  // drawn where the picture is tall enough
};

CurveGeometry LayOutCurve(const CurveContent& content, QSize size);

// The point (1-based) whose mark is nearest to `position` within a few
// pixels; nothing elsewhere.
std::optional<int> CurvePointAt(const CurveGeometry& geometry, QPointF position);

// The colours, as tests find them on the picture.
inline const QColor kCurveBackground{255, 255, 255};
inline const QColor kCurveMeasuredColour = QColorOf(kMeasuredColor);
inline const QColor kCurveFittedColour = QColorOf(kCalculatedColor);
inline const QColor kCurveSmoothColour = QColorOf(kSmoothModelColor);
inline const QColor kCurveCorrectedColour = QColorOf(kCorrectedPointColor);
inline const QColor kCurveOutlierColour = QColorOf(kOutlierColor);
inline const QColor kCurveMisfitColour = QColorOf(kMisfitBarColor);

void PaintCurve(QPainter& painter, const CurveContent& content, const CurveGeometry& geometry);

}  // namespace kestrava
